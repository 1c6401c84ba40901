// The TextMate grammar colours every example as the grammar classifies it: each character's
// scope stands for the class the semantic tokens of zscript lsp give it.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const vsctm = require('vscode-textmate');
const oniguruma = require('vscode-oniguruma');
const { startServer, proto } = require('./lsp_client');

const grammarFile = path.join(__dirname, '..', 'syntaxes', 'zscript.tmLanguage.json');

async function loadGrammar() {
  const wasm = fs.readFileSync(require.resolve('vscode-oniguruma/release/onig.wasm'));
  await oniguruma.loadWASM(wasm.buffer);
  const registry = new vsctm.Registry({
    onigLib: Promise.resolve({
      createOnigScanner: (patterns) => new oniguruma.OnigScanner(patterns),
      createOnigString: (s) => new oniguruma.OnigString(s),
    }),
    loadGrammar: async () => vsctm.parseRawGrammar(fs.readFileSync(grammarFile, 'utf8'), grammarFile),
  });
  return registry.loadGrammar('source.zscript');
}

// Per line, the class of each character (-1: none) by the semantic tokens.
function classesFromTokens(lines, data, legend) {
  const out = lines.map((l) => new Array(l.length).fill(-1));
  let line = 0, start = 0;
  for (let i = 0; i < data.length; i += 5) {
    line += data[i];
    start = data[i] === 0 ? start + data[i + 1] : data[i + 1];
    for (let c = start; c < start + data[i + 2]; c++) out[line][c] = data[i + 3];
  }
  return { out, legend };
}

// The token types of the legend, in order, as the scopes that stand for them.
const scopeOfType = {
  function: 'support.function.command.zscript',
  keyword: 'keyword.control.loop.zscript',
  number: 'constant.numeric.operand.zscript',
  comment: 'comment.passed-over.zscript',
};

const extraLines = [
  'LV 0 PM=00', 'V0/00 V1%00 V2/01', 'PM=0001FFx PM=', 'PC=RDRDR GC=V1V2V3', 'LV3<zz NEG',
  'VG=05 Vf=01 REVERSE', 'RPT NEG LV0!05 INF', '  PNTPNT\tWT=0G', 'LVa>TP',
  // Blanks that are no separators: trimmed before a token and at the end of the line only.
  'CLR\x01', 'CLR\x01 NEG', 'PM=00\x02X \x03', '\x01\x02REV', 'NEG \x01', 'XY\x05 \x05', 'LV\x01 PNT\x02', '',
];

test('every example line is coloured as the grammar classifies it', async () => {
  const grammar = await loadGrammar();
  const dir = process.env.ZS_EXAMPLES;
  const texts = fs.readdirSync(dir).filter((f) => f.endsWith('.sc')).map((f) => [f, fs.readFileSync(path.join(dir, f), 'latin1')]);
  texts.push(['extra', extraLines.join('\n') + '\n']);
  assert.ok(texts.length > 5);
  const s = await startServer();
  const legend = s.init.capabilities.semanticTokensProvider.legend.tokenTypes;
  const scopes = legend.map((t) => scopeOfType[t]);
  for (const [name, text] of texts) {
    const uri = 'file:///' + name;
    s.open(uri, text);
    const tokens = await s.connection.sendRequest(proto.SemanticTokensRequest.type, { textDocument: { uri } });
    const lines = text.split(/\r\n|\r|\n/);
    const { out } = classesFromTokens(lines, tokens.data, legend);
    let state = vsctm.INITIAL;
    lines.forEach((line, n) => {
      const r = grammar.tokenizeLine(line, state);
      state = r.ruleStack;
      const got = new Array(line.length).fill(-1);
      for (const t of r.tokens)
        for (let c = t.startIndex; c < Math.min(t.endIndex, line.length); c++)
          got[c] = scopes.findIndex((sc) => t.scopes.includes(sc));
      assert.deepEqual(got, out[n], `${name}:${n + 1}: ${JSON.stringify(line)}`);
    });
  }
  assert.equal(await s.stop(), 0);
});
