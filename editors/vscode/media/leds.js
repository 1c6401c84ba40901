// Draws the 32 LEDs; each frame message carries their colours as RRGGBB, LED 0 first.
(function () {
  const row = document.getElementById('row');
  const leds = [];
  for (let i = 0; i < 32; i++) {
    const led = document.createElement('div');
    led.className = 'led';
    led.title = 'LED ' + i;
    row.appendChild(led);
    leds.push(led);
  }
  window.addEventListener('message', (event) => {
    const message = event.data;
    if (!message || message.type !== 'frame' || !Array.isArray(message.colours)) return;
    message.colours.forEach((colour, i) => {
      if (i < leds.length && /^[0-9A-F]{6}$/.test(colour)) leds[i].style.background = '#' + colour;
    });
  });
  // In the editor's panel, ask for the frame shown last: one sent before this page ran is lost.
  if (typeof acquireVsCodeApi === 'function') acquireVsCodeApi().postMessage({ type: 'ready' });
})();
