// The music in the page, as it hands it to its audio output: the shipped sound's data chunk from its first
// frame, and the pull wrapping to it at the end without a gap; where the browser wants a gesture first, a
// note asks for a click and the sound starts on it, where the music had got to by then; a page served from
// an origin that is not secure plays all the same.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';
import {findInMusic, firstFrame, heard, launch, networkAddress, open, recordOutput, serve, shippedMusic, sleep}
  from './browser.mjs';

let server;
let music;
before(async () => {
  server = await serve();
  music = await shippedMusic();
  assert.equal(music.rate, 8000);
  assert.equal(music.channels, 2);
});
after(() => server?.close());

// The first `seconds` of what the output heard are the data chunk from frame `from` on.
function assertHeardFrom(samples, from, seconds) {
  const length = seconds * music.rate * music.channels;
  assert.ok(samples.length >= length, `only ${samples.length / 2} frames heard`);
  let wrong = -1;
  for (let i = 0; i < length && wrong < 0; ++i)
    if (samples[i] !== music.samples[(from * music.channels + i) % music.samples.length]) wrong = i;
  assert.equal(wrong, -1, `heard sample ${wrong} (frame ${wrong >> 1}) differs from the data chunk's from frame ${from}`);
}

async function untilHeard(page, seconds) {
  await page.waitForFunction(
      (n) => window.zorvaHeard.starts.reduce((sum, start) => sum + start.channels[0].length, 0) >= n,
      {timeout: 15000}, (seconds + 0.2) * music.rate);
}

test('the output plays the data chunk from its start, and the pull wraps to it at the end', async () => {
  const browser = await launch();
  try {
    const page = await open(browser, `${server.url}/zorva.html`, {before: recordOutput});
    await firstFrame(page);
    await untilHeard(page, 2);
    assertHeardFrom(await heard(page), 0, 2);
    // The rest of a loop and a little of the next, pulled in one go so the output takes none in between.
    const total = music.samples.length / music.channels + 4000;
    const pulled = await page.evaluate((total, channels) => {
      const samples = [];
      for (let frames = 0; frames < total;) {
        const count = Math.min(4096, total - frames);
        // Each channel's frames in turn, as floats of the 16-bit samples.
        const planar = HEAPF32.subarray(_zorva_web_pull(count) >> 2);
        for (let i = 0; i < count; ++i)
          for (let c = 0; c < channels; ++c) samples.push(Math.round(planar[c * count + i] * 32768));
        frames += count;
      }
      return samples;
    }, total, music.channels);
    const at = findInMusic(pulled, music);
    assert.ok(at >= 0, 'the pull is not the music');
    let wrong = -1;
    for (let i = 0; i < pulled.length && wrong < 0; ++i)
      if (pulled[i] !== music.samples[(at * music.channels + i) % music.samples.length]) wrong = i;
    assert.equal(wrong, -1, `pulled sample ${wrong} differs from the looped data chunk`);
    assert.equal(await page.evaluate(() => document.getElementById('zorva-sound').hidden), true);
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
  }
});

test('where the browser wants a gesture, a note asks for a click and the music starts on it where it is by then', async () => {
  const browser = await launch({autoplay: false});
  try {
    // Watched from inside the page, since the tests' own evaluations would count as a gesture.
    const watchNote = () => {
      window.zorvaNoteAt = null;
      new MutationObserver(() => {
        const note = document.getElementById('zorva-sound');
        if (note && !note.hidden && window.zorvaNoteAt === null) {
          window.zorvaNoteAt = performance.now();
          console.log(`note: ${note.textContent}`);
        }
      }).observe(document, {subtree: true, attributes: true, childList: true});
    };
    const said = [];
    const page = await open(browser, 'about:blank', {before: [watchNote, recordOutput]});
    page.on('console', (message) => said.push(message.text()));
    await page.goto(`${server.url}/zorva.html`);
    for (const end = Date.now() + 10000; !said.some((line) => line.startsWith('note:')) && Date.now() < end;)
      await sleep(50);
    assert.ok(said.includes('note: click for sound'), said.join('\n'));
    await sleep(2000);
    await page.mouse.click(300, 300);
    await untilHeard(page, 1);
    const {madeAt, pressedAt, soundAt} = await page.evaluate(() => window.zorvaHeard);
    assert.ok(madeAt !== null && pressedAt - madeAt >= 2000, `made at ${madeAt} ms, pressed at ${pressedAt} ms`);
    assert.equal(await page.evaluate(() => document.getElementById('zorva-sound').hidden), true);
    // The music went on unheard from when it could have started: what is heard first is where it had got to.
    const samples = await heard(page);
    // Between where it was at the press and where it was when the output was first heard.
    const at = findInMusic(samples, music);
    const frameAt = (time) => Math.round(((time - madeAt) * music.rate) / 1000);
    const slack = 0.1 * music.rate;
    assert.ok(at >= frameAt(pressedAt) - slack && at <= frameAt(soundAt) + slack,
              `starts at frame ${at}, pressed at frame ${frameAt(pressedAt)}, heard by frame ${frameAt(soundAt)}`);
    assertHeardFrom(samples, at, 1);
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
  }
});

test('a page served from an origin that is not secure plays all the same', async (t) => {
  const address = networkAddress();
  if (!address) return t.skip('this machine has no network address but loopback');
  const insecure = await serve(address);
  const browser = await launch();
  try {
    const page = await open(browser, `${insecure.url}/zorva.html`, {before: recordOutput});
    await firstFrame(page);
    assert.equal(await page.evaluate(() => window.isSecureContext), false);
    await untilHeard(page, 1);
    assertHeardFrom(await heard(page), 0, 1);
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
    insecure.close();
  }
});
