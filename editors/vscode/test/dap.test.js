// zscript dap through the DebugClient of @vscode/debugadapter-testsupport.
const { test, afterEach } = require('node:test');
const assert = require('node:assert/strict');
const { scriptFile, startClient, launch, step, state, traced } = require('./dap_session');

// Random colours on a loop that never ends, a frame per round.
const script = scriptFile(
  [
    'CLR',
    'PF=10 V0=00',
    'RPT',
    'PC=RDRDV0 PM=V0 V0+01',
    'V1=RP WT=02',
    'LV0<08',
    'V0=00 RST',
    '',
    '',
  ].join('\n'),
);
const seed = 12345;

let dc;
afterEach(() => dc && dc.stop());

test('a breakpoint is hit in a run', async () => {
  dc = await startClient();
  await dc.hitBreakpoint({ script, seed, speed: 1 }, { path: script, line: 5 });
});

test('steps show what zscript trace shows, and a step back the exact state before', async () => {
  dc = await startClient();
  await launch(dc, { script, seed, stopOnEntry: true });
  for (let i = 0; i < 9; i++) assert.equal((await step(dc, i % 2 ? 'stepInRequest' : 'nextRequest')).reason, 'step');
  const nine = await state(dc);
  assert.deepEqual(nine, traced(script, seed, Array(9).fill('step').join(',')).state);
  await step(dc);
  assert.notDeepEqual(await state(dc), nine);
  assert.equal((await step(dc, 'stepBackRequest')).reason, 'step');
  assert.deepEqual(await state(dc), nine);
  // Forward again repeats the same random draws.
  await step(dc);
  assert.deepEqual(await state(dc), traced(script, seed, Array(10).fill('step').join(',')).state);
});

test('reverseContinue stops at a breakpoint behind', async () => {
  dc = await startClient();
  await launch(dc, { script, seed, stopOnEntry: true });
  for (let i = 0; i < 7; i++) await step(dc);
  assert.equal((await state(dc)).line, 5);
  await dc.setBreakpointsRequest({ source: { path: script }, breakpoints: [{ line: 2 }] });
  const stopped = dc.assertStoppedLocation('breakpoint', { line: 2 });
  await dc.reverseContinueRequest({ threadId: 1 });
  await stopped;
  assert.deepEqual(await state(dc), traced(script, seed, 'step').state);
});

test('setVariable changes a value while paused, and a step back undoes it', async () => {
  dc = await startClient();
  await launch(dc, { script, seed, stopOnEntry: true });
  for (let i = 0; i < 3; i++) await step(dc);
  const before = await state(dc);
  const vars = (await dc.scopesRequest({ frameId: 1 })).body.scopes.find((s) => s.name === 'Variables');
  const set = await dc.setVariableRequest({ variablesReference: vars.variablesReference, name: 'V3', value: '2a' });
  assert.equal(set.body.value, '2A');
  const regs = (await dc.scopesRequest({ frameId: 1 })).body.scopes.find((s) => s.name === 'Registers');
  await dc.setVariableRequest({ variablesReference: regs.variablesReference, name: 'Color', value: '102030' });
  await assert.rejects(dc.setVariableRequest({ variablesReference: vars.variablesReference, name: 'V3', value: '123' }));
  const after = await state(dc);
  assert.equal(after.Variables.V3, '2A');
  assert.equal(after.Registers.Color, '102030');
  await step(dc, 'stepBackRequest');
  await step(dc, 'stepBackRequest');
  assert.deepEqual(await state(dc), before);
});

test('pause stops a run at 1 ms a tick, and terminate ends the session', async () => {
  dc = await startClient();
  await launch(dc, { script, seed, speed: 1, stopOnEntry: true });
  const frame = dc.waitForEvent('zscriptFrame');
  await dc.continueRequest({ threadId: 1 });
  assert.equal((await frame).body.colours.length, 32);
  const stopped = dc.waitForEvent('stopped');
  await dc.pauseRequest({ threadId: 1 });
  assert.equal((await stopped).body.reason, 'pause');
  await assert.rejects(dc.setVariableRequest({ variablesReference: 3, name: 'V0', value: 'zz' }));
  const terminated = dc.waitForEvent('terminated');
  await dc.terminateRequest({});
  await terminated;
});

test('the checker\'s problems come as output events', async () => {
  dc = await startClient();
  const bad = scriptFile('CLR XX\n\n');
  const output = dc.assertOutput('console', `${bad}:1:5: warning: "XX" is not a command and is skipped\n`);
  await launch(dc, { script: bad, stopOnEntry: true });
  await output;
});

test('restart begins again on line 1 with the same seed', async () => {
  dc = await startClient();
  await launch(dc, { script, seed, stopOnEntry: true });
  const start = await state(dc);
  for (let i = 0; i < 4; i++) await step(dc);
  const entry = dc.assertStoppedLocation('entry', { line: 1 });
  await dc.restartRequest({});
  await entry;
  assert.deepEqual(await state(dc), start);
  await step(dc);
  assert.deepEqual(await state(dc), traced(script, seed, 'step').state);
});

test('frames go to a live-output target as zscript run sends them', async () => {
  const dgram = require('node:dgram');
  const socket = dgram.createSocket('udp4');
  await new Promise((resolve) => socket.bind(0, '127.0.0.1', resolve));
  const packets = [];
  socket.on('message', (m) => packets.push(m));
  try {
    dc = await startClient();
    await launch(dc, {
      script,
      seed,
      stopOnEntry: true,
      output: [`ddp://127.0.0.1:${socket.address().port}`],
      outputPeriod: 0,
    });
    for (let i = 0; i < 5; i++) await step(dc);
    const frames = traced(script, seed, 'step,step,step,step,step').frames;
    assert.ok(frames.length > 0);
    const want = Buffer.from(frames[frames.length - 1].join(''), 'hex');
    // A DDP packet: a ten-byte header, then red, green and blue of each pixel.
    for (let i = 0; i < 500 && !packets.some((p) => p.subarray(10).equals(want)); i++)
      await new Promise((r) => setTimeout(r, 10));
    assert.ok(packets.some((p) => p.subarray(10).equals(want)), 'the last frame reached the target');
  } finally {
    socket.close();
  }
});

test('breakpoints with a condition or a hit count, and watches as data breakpoints', async () => {
  dc = await startClient();
  await launch(dc, { script, seed, speed: 1, stopOnEntry: true });
  const set = await dc.setBreakpointsRequest({
    source: { path: script },
    breakpoints: [{ line: 5, condition: 'V0=03' }, { line: 6, condition: 'V0 <> 1' }],
  });
  assert.deepEqual(set.body.breakpoints.map((b) => b.verified), [true, false]);
  assert.ok(set.body.breakpoints[1].message);
  let stopped = dc.assertStoppedLocation('breakpoint', { line: 5 });
  await dc.continueRequest({ threadId: 1 });
  await stopped;
  assert.equal((await state(dc)).Variables.V0, '03');

  await dc.setBreakpointsRequest({ source: { path: script }, breakpoints: [{ line: 5, hitCondition: '2' }] });
  stopped = dc.assertStoppedLocation('breakpoint', { line: 5 });
  await dc.continueRequest({ threadId: 1 });
  await stopped;
  assert.equal((await state(dc)).Variables.V0, '05'); // the second hit after the count began

  await dc.setBreakpointsRequest({ source: { path: script }, breakpoints: [] });
  const info = await dc.dataBreakpointInfoRequest({ variablesReference: 3, name: 'V0' });
  assert.equal(info.body.dataId, 'V0');
  const data = await dc.setDataBreakpointsRequest({ breakpoints: [{ dataId: 'V0', condition: '= 00' }] });
  assert.equal(data.body.breakpoints[0].verified, true);
  const watched = dc.waitForEvent('stopped');
  await dc.continueRequest({ threadId: 1 });
  assert.equal((await watched).body.reason, 'data breakpoint');
  const at = await state(dc);
  assert.equal(at.Variables.V0, '00');
  assert.equal(at.line, 1); // V0=00 RST has run
});
