// zscript lsp through the protocol layer of vscode-languageclient.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const cp = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { startServer, proto } = require('./lsp_client');

const script = 'CLR\nPC=FF8000 PM=00 XX\nRPT\nV0/00 WT=5 LV0\nPM=22\n';
const uri = 'file:///tmp/problems.sc';

// What zscript check prints for the same text: LINE:COLUMN: MESSAGE.
function checkerProblems(text) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zs-lsp-'));
  const file = path.join(dir, 's.sc');
  fs.writeFileSync(file, text);
  const r = cp.spawnSync(process.env.ZSCRIPT, ['check', file], { encoding: 'utf8' });
  fs.rmSync(dir, { recursive: true });
  return r.stdout
    .split('\n')
    .filter(Boolean)
    .map((l) => l.slice(file.length + 1).replace(': warning: ', ': '));
}

test('diagnostics are the problems zscript check finds, and follow edits', async () => {
  const s = await startServer();
  assert.equal(s.init.capabilities.textDocumentSync.change, proto.TextDocumentSyncKind.Incremental);
  s.open(uri, script);
  const d = await s.diagnosticsOf(uri, 1);
  const got = d.diagnostics.map(
    (x) => `${x.range.start.line + 1}:${x.range.start.character + 1}: ${x.message}`,
  );
  assert.deepEqual(got, checkerProblems(script));
  assert.ok(d.diagnostics.length >= 4);
  // An edit in the middle of a line: XX becomes NEG.
  s.connection.sendNotification(proto.DidChangeTextDocumentNotification.type, {
    textDocument: { uri, version: 2 },
    contentChanges: [{ range: { start: { line: 1, character: 16 }, end: { line: 1, character: 18 } }, text: 'NEG' }],
  });
  const d2 = await s.diagnosticsOf(uri, 2);
  assert.deepEqual(
    d2.diagnostics.map((x) => x.message),
    checkerProblems(script.replace('XX', 'NEG')).map((l) => l.replace(/^\d+:\d+: /, '')),
  );
  assert.equal(await s.stop(), 0);
});

test('completion, hover and colours', async () => {
  const s = await startServer();
  s.open(uri, 'PC=FF8000 GC=RDRDRD\n\n');
  await s.diagnosticsOf(uri, 1);
  const doc = { uri };
  const list = await s.connection.sendRequest(proto.CompletionRequest.type, {
    textDocument: doc,
    position: { line: 1, character: 0 },
  });
  assert.equal(list.items.length, 48);
  assert.equal(list.items[0].label, 'CLR');
  assert.equal(list.items[47].label, 'WT=');
  assert.match(list.items[47].detail, /wait/);
  const hover = await s.connection.sendRequest(proto.HoverRequest.type, {
    textDocument: doc,
    position: { line: 0, character: 5 },
  });
  assert.equal(hover.contents.value, 'colour FF8000: red 255, green 128, blue 0');
  const colours = await s.connection.sendRequest(proto.DocumentColorRequest.type, { textDocument: doc });
  assert.equal(colours.length, 1); // a random colour is none an editor can show
  assert.deepEqual(colours[0].range, { start: { line: 0, character: 3 }, end: { line: 0, character: 9 } });
  const shown = await s.connection.sendRequest(proto.ColorPresentationRequest.type, {
    textDocument: doc,
    color: { red: 0, green: 1, blue: 0.2, alpha: 1 },
    range: colours[0].range,
  });
  assert.equal(shown[0].label, '00FF33');
  assert.equal(await s.stop(), 0);
});

test('bad input gets errors and the server goes on', async () => {
  const s = await startServer();
  // Not JSON, framed; then a frame without a length.
  s.child.stdin.write('Content-Length: 9\r\n\r\n{"broken"');
  s.child.stdin.write('Content-Type: nothing\r\n\r\n');
  await assert.rejects(
    s.connection.sendRequest('zscript/noSuchMethod', {}),
    (e) => e.code === proto.ErrorCodes.MethodNotFound,
  );
  await assert.rejects(
    s.connection.sendRequest(proto.HoverRequest.type, { textDocument: { uri } }),
    (e) => e.code === proto.ErrorCodes.InvalidParams,
  );
  s.open(uri, 'XX\n\n');
  assert.equal((await s.diagnosticsOf(uri, 1)).diagnostics.length, 1);
  assert.equal(s.stderr(), '');
  assert.equal(await s.stop(), 0);
});
