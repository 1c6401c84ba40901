// A debug session of zscript dap under the DebugClient of @vscode/debugadapter-testsupport,
// and what zscript trace says of the same script and seed.
const assert = require('node:assert/strict');
const cp = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { DebugClient } = require('@vscode/debugadapter-testsupport');

function scriptFile(text) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zs-dap-'));
  const file = path.join(dir, 's.sc');
  fs.writeFileSync(file, text);
  return file;
}

async function startClient() {
  const dc = new DebugClient(process.env.ZSCRIPT, 'dap', 'zscript');
  dc.frames = [];
  dc.on('zscriptFrame', (e) => dc.frames.push(e.body.colours));
  await dc.start();
  return dc;
}

// Launches and configures; with stopOnEntry the session stands on line 1 when this returns.
async function launch(dc, args, breakpoints = []) {
  const initialized = dc.waitForEvent('initialized');
  await dc.launch(args);
  await initialized;
  if (breakpoints.length)
    await dc.setBreakpointsRequest({
      source: { path: args.script },
      breakpoints: breakpoints.map((line) => ({ line })),
    });
  const entry = args.stopOnEntry ? dc.assertStoppedLocation('entry', { line: 1 }) : null;
  await dc.configurationDoneRequest();
  await entry;
}

async function step(dc, request = 'nextRequest') {
  const stopped = dc.waitForEvent('stopped');
  await dc[request]({ threadId: 1 });
  return (await stopped).body;
}

// Every scope's variables, pixels with their three parts, and the line.
async function state(dc) {
  const frame = (await dc.stackTraceRequest({ threadId: 1 })).body.stackFrames[0];
  const out = { line: frame.line };
  for (const scope of (await dc.scopesRequest({ frameId: frame.id })).body.scopes) {
    const vars = (await dc.variablesRequest({ variablesReference: scope.variablesReference })).body.variables;
    out[scope.name] = {};
    for (const v of vars) {
      out[scope.name][v.name] = v.value;
      if (v.variablesReference) {
        const parts = (await dc.variablesRequest({ variablesReference: v.variablesReference })).body.variables;
        out[scope.name][v.name] = Object.fromEntries(parts.map((p) => [p.name, p.value]));
      }
    }
  }
  return out;
}

const hex = (n, w = 2) => n.toString(16).toUpperCase().padStart(w, '0');

// The last record of zscript trace --actions, in the form state() gives.
function traced(file, seed, actions) {
  const r = cp.spawnSync(process.env.ZSCRIPT, ['trace', '--seed', String(seed), '--actions', actions, file], {
    encoding: 'utf8',
  });
  assert.equal(r.status, 0, r.stderr);
  const records = r.stdout.trim().split('\n').map((l) => JSON.parse(l));
  const last = records[records.length - 1];
  const frames = records.flatMap((rec) => rec.events.filter((e) => e[0] === 'Frame').map((e) => e[1]));
  return {
    frames,
    state: {
      line: last.CurStr,
      Pixels: Object.fromEntries(
        last.Pixel.map(([b, f, c], i) => [hex(i), { Bright: hex(b), Fade: hex(f), Color: c }]),
      ),
      Registers: { Bright: hex(last.CurBright), Fade: hex(last.CurFade), Color: last.CurColor },
      Variables: Object.fromEntries(last.CurV.map((v, i) => ['V' + hex(i, 1), hex(v)])),
    },
  };
}

module.exports = { scriptFile, startClient, launch, step, state, traced };
