-- Neovim's own language client on zscript lsp: diagnostics where zscript check puts them
-- (Neovim turns the server's UTF-16 columns into bytes of its buffer), completion, hover and
-- document colours. Ends Neovim with status 0 when all hold, 1 otherwise.
local zscript, dir = os.getenv('ZSCRIPT'), os.getenv('ZS_TMP')
local file = dir .. '/problems.sc'

local function run()
  local f = assert(io.open(file, 'wb'))
  -- A two-byte letter and a byte that is not UTF-8 before the problems of their lines.
  f:write('CLR\n\195\169 XX\n\255 YY PC=FF8000\nRPT\nWT=5\n')
  f:close()
  -- Taken as UTF-8 with the bad byte kept as it is, not as Latin-1.
  vim.cmd('edit ++enc=utf-8 ++bad=keep ' .. file)
  local buf = vim.api.nvim_get_current_buf()
  local id = vim.lsp.start_client({ name = 'zscript', cmd = { zscript, 'lsp' }, root_dir = dir })
  assert(id, 'the client did not start')
  vim.lsp.buf_attach_client(buf, id)
  assert(vim.wait(10000, function() return #vim.diagnostic.get(buf) > 0 end, 20), 'no diagnostics')

  local expected = {}
  for line in vim.fn.system({ zscript, 'check', file }):gmatch('[^\n]+') do
    local l, c, m = line:match(':(%d+):(%d+): warning: (.*)$')
    table.insert(expected, string.format('%s:%s: %s', l, c, m))
  end
  local got = {}
  local diagnostics = vim.diagnostic.get(buf)
  table.sort(diagnostics, function(a, b)
    return a.lnum < b.lnum or (a.lnum == b.lnum and a.col < b.col)
  end)
  for _, d in ipairs(diagnostics) do
    -- The messages quote the byte that is not UTF-8 as U+FFFD; check prints the byte.
    local m = d.message:gsub('\239\191\189', '\255')
    table.insert(got, string.format('%d:%d: %s', d.lnum + 1, d.col + 1, m))
  end
  assert(vim.deep_equal(got, expected),
    'diagnostics\n' .. table.concat(got, '\n') .. '\nexpected\n' .. table.concat(expected, '\n'))

  local client = vim.lsp.get_client_by_id(id)
  local doc = { uri = vim.uri_from_bufnr(buf) }
  local r = client.request_sync('textDocument/completion',
    { textDocument = doc, position = { line = 0, character = 0 } }, 5000, buf)
  assert(r and r.result and #r.result.items == 48, 'completion')
  assert(r.result.items[1].label == 'CLR' and r.result.items[1].detail:match('^reset'), 'CLR hint')
  r = client.request_sync('textDocument/hover',
    { textDocument = doc, position = { line = 2, character = 9 } }, 5000, buf)
  assert(r and r.result and r.result.contents.value == 'colour FF8000: red 255, green 128, blue 0',
    'hover: ' .. vim.inspect(r))
  r = client.request_sync('textDocument/documentColor', { textDocument = doc }, 5000, buf)
  assert(r and r.result and #r.result == 1 and r.result[1].range.start.character == 8,
    'colours: ' .. vim.inspect(r))

  vim.lsp.stop_client(id)
  assert(vim.wait(5000, function() return vim.lsp.get_client_by_id(id) == nil end, 20),
    'the server did not stop')
end

local ok, err = pcall(run)
if not ok then
  io.stderr:write(tostring(err) .. '\n')
  vim.cmd('cquit 1')
end
vim.cmd('qall!')
