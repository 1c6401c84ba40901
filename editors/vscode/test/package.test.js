// The .vsix holds the extension, its grammar, the panel's page and the language client, and
// none of the sources, tests or build files.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const cp = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const root = path.join(__dirname, '..');
const vsce = path.join(root, 'node_modules', '@vscode', 'vsce', 'vsce');

test('the package holds what the extension runs on and nothing else', () => {
  const files = cp.execFileSync('node', [vsce, 'ls'], { cwd: root, encoding: 'utf8' }).split('\n').filter(Boolean);
  for (const f of ['package.json', 'language-configuration.json', 'syntaxes/zscript.tmLanguage.json',
    'out/extension.js', 'media/leds.html', 'media/leds.js', 'LICENSE'])
    assert.ok(files.includes(f), f);
  assert.ok(files.some((f) => f.startsWith('node_modules/vscode-languageclient/')));
  for (const f of files) {
    assert.ok(!/^(src|test|CMakeFiles)\//.test(f) && !f.endsWith('.cmake') && !f.endsWith('.ts'), f);
    assert.ok(!/^node_modules\/(typescript|puppeteer-core|@vscode\/vsce)\//.test(f), f);
  }
  const out = fs.mkdtempSync(path.join(os.tmpdir(), 'zs-vsix-'));
  try {
    cp.execFileSync('node', [vsce, 'package', '--allow-missing-repository', '--out', path.join(out, 'x.vsix')], {
      cwd: root,
      stdio: 'pipe',
    });
    assert.ok(fs.statSync(path.join(out, 'x.vsix')).size > 0);
  } finally {
    fs.rmSync(out, { recursive: true, force: true });
  }
});
