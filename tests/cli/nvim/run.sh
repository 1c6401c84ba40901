#!/bin/sh
# Runs lsp_test.lua in a headless Neovim of its own, or skips (77) when Neovim is missing.
if ! command -v nvim >/dev/null 2>&1; then
  echo "skipped: Neovim is not installed"
  exit 77
fi
ZS_TMP=$(mktemp -d) || exit 1
export ZS_TMP
trap 'rm -rf "$ZS_TMP"' EXIT
# No user configuration, no shada, no swap file: only the built-in client.
HOME=$ZS_TMP XDG_CONFIG_HOME=$ZS_TMP XDG_DATA_HOME=$ZS_TMP XDG_STATE_HOME=$ZS_TMP \
  nvim --headless --clean -n -i NONE -c "luafile $(dirname "$0")/lsp_test.lua" </dev/null
