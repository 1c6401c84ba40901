// The LED panel's page in headless Chromium, fed with the frame events a debug session
// recorded: its 32 LEDs show the colours of zscript trace's last frame.
const { test, after } = require('node:test');
const assert = require('node:assert/strict');
const cp = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const url = require('node:url');
const puppeteer = require('puppeteer-core');
const { scriptFile, startClient, launch, step, traced } = require('./dap_session');

const script = scriptFile(['CLR', 'RPT', 'PC=RDRDRD PM=RP V0=RP PB=V0 PM=RP PNT', 'INF', '', ''].join('\n'));
const seed = 99;
const steps = 11;

// Resolves once check() holds, polling; rejects after a generous wait.
async function eventually(check, what) {
  for (let i = 0; i < 500; i++) {
    if (check()) return;
    await new Promise((r) => setTimeout(r, 10));
  }
  assert.fail(what);
}

let browser, dc, profile;
after(async () => {
  if (browser) await browser.close();
  if (dc) await dc.stop();
  if (profile) fs.rmSync(profile, { recursive: true, force: true });
});

test('the LED row shows the colours of the frames', async () => {
  const expected = traced(script, seed, Array(steps).fill('step').join(',')).frames;
  assert.ok(expected.length >= 5);
  const last = expected[expected.length - 1];
  dc = await startClient();
  await launch(dc, { script, seed, stopOnEntry: true });
  for (let i = 0; i < steps; i++) await step(dc);
  // A frame is told at most once per display frame, so the last may come a moment later.
  await eventually(
    () => dc.frames.length > 0 && dc.frames[dc.frames.length - 1].join() === last.join(),
    'the last frame event is not the last frame of zscript trace',
  );

  profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zs-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`,
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const executablePath = cp.execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  browser = await puppeteer.launch({ executablePath, args, ignoreDefaultArgs: true, pipe: true });
  const page = await browser.newPage();
  await page.goto(url.pathToFileURL(path.join(__dirname, '..', 'media', 'leds.html')).href);
  assert.equal(await page.$$eval('.led', (leds) => leds.length), 32);
  await page.evaluate((frames) => {
    for (const colours of frames) window.postMessage({ type: 'frame', colours }, '*');
  }, dc.frames);
  const rgb = last.map((c) => `rgb(${parseInt(c.slice(0, 2), 16)}, ${parseInt(c.slice(2, 4), 16)}, ${parseInt(c.slice(4), 16)})`);
  await page.waitForFunction(
    (want) => [...document.querySelectorAll('.led')].map((l) => getComputedStyle(l).backgroundColor).join() === want.join(),
    { timeout: 10000 },
    rgb,
  );
  assert.ok(new Set(rgb).size > 2, 'a frame of several colours');
});
