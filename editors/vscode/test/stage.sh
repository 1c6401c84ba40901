#!/bin/sh
# Stages the extension in the build folder SRC -> OUT and installs its npm packages there, so
# the source tree holds no packages; then compiles it. Without Node.js there is nothing to do.
set -e
src=$1 out=$2
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  echo "Node.js and npm are not installed: the extension is not staged"
  exit 0
fi
mkdir -p "$out"
rm -rf "$out/src" "$out/media" "$out/test" "$out/out"
cp -r "$src/src" "$src/media" "$src/test" "$out/"
cp "$src/package.json" "$src/package-lock.json" "$src/tsconfig.json" \
   "$src/language-configuration.json" "$src/README.md" "$src/.vscodeignore" "$out/"
cp "$src/../../LICENSE" "$out/LICENSE"
# The packages are installed again only when the lockfile changed.
if ! cmp -s "$src/package-lock.json" "$out/node_modules/.staged-lock"; then
  (cd "$out" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
  cp "$src/package-lock.json" "$out/node_modules/.staged-lock"
fi
cd "$out" && node node_modules/typescript/bin/tsc -p . --outDir out
