// The music in the page: what the program's pull gave WebAudio is the shipped sound's data chunk from its
// first frame, looped without a gap; where the browser wants a gesture first, a note asks for a click and
// the sound starts on it, where the music had got to by then.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';
import {firstFrame, launch, open, serve, shippedMusic, sleep} from './browser.mjs';

// Every block the page hands its worklet, seen from outside the program.
function recordBlocks() {
  const post = MessagePort.prototype.postMessage;
  window.zorvaBlocks = [];
  MessagePort.prototype.postMessage = function(message, ...rest) {
    if (message instanceof Float32Array) window.zorvaBlocks.push(Array.from(message, (s) => Math.round(s * 32768)));
    return post.call(this, message, ...rest);
  };
}

let server;
let music;
before(async () => {
  server = await serve();
  music = await shippedMusic();
});
after(() => server?.close());

test('the worklet plays the data chunk from its start, and the pull wraps to it at the end', async () => {
  const browser = await launch();
  try {
    const page = await open(browser, `${server.url}/zorva.html`, {before: recordBlocks});
    await firstFrame(page);
    await page.waitForFunction((rate) => window.zorvaBlocks.flat().length >= rate * 2, {timeout: 10000}, music.rate);
    assert.equal(music.rate, 8000);
    assert.equal(music.channels, 2);
    // The rest of a loop and a little of the next, pulled in one go so the worklet takes none in between.
    const total = music.samples.length / music.channels + 4000;
    const heard = await page.evaluate((total, channels) => {
      const samples = window.zorvaBlocks.flat();
      let frames = samples.length / channels;
      while (frames < total) {
        const count = Math.min(4096, total - frames);
        const pointer = _zorva_web_pull(count);
        samples.push(...HEAP16.subarray(pointer >> 1, (pointer >> 1) + count * channels));
        frames += count;
      }
      return samples;
    }, total, music.channels);
    assert.equal(heard.length, total * music.channels);
    let wrong = -1;
    for (let i = 0; i < heard.length && wrong < 0; ++i)
      if (heard[i] !== music.samples[i % music.samples.length]) wrong = i;
    assert.equal(wrong, -1, `sample ${wrong} (frame ${wrong / music.channels}) differs from the data chunk`);
    assert.equal(await page.evaluate(() => document.getElementById('zorva-sound').hidden), true);
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
  }
});

// Puppeteer's own evaluations count as a user's gesture; these do not, so the page stays untouched until the
// test clicks.
async function untouched(page, expression) {
  const session = await page.createCDPSession();
  const {result} = await session.send('Runtime.evaluate', {expression, returnByValue: true, userGesture: false});
  await session.detach();
  return result.value;
}

async function until(page, expression, timeout = 5000) {
  for (const end = Date.now() + timeout; Date.now() < end; await sleep(50))
    if (await untouched(page, expression)) return;
  assert.fail(`not within ${timeout} ms: ${expression}`);
}

test('where the browser wants a gesture, a note asks for a click and the sound starts on it', async () => {
  const browser = await launch({autoplay: false});
  try {
    const page = await open(browser, `${server.url}/zorva.html`, {before: recordBlocks});
    await until(page, "!document.getElementById('zorva-sound').hidden");
    assert.equal(await untouched(page, "document.getElementById('zorva-sound').textContent"), 'click for sound');
    await sleep(300);
    assert.equal(await untouched(page, 'window.zorvaBlocks.length'), 0, 'sound before the click');
    const clickedAt = await untouched(page, 'performance.now()');
    await page.mouse.click(300, 300);
    await until(page, "document.getElementById('zorva-sound').hidden");
    await until(page, 'window.zorvaBlocks.length > 0');
    // The music went on unheard until the click: the first block is from where it had got to by then.
    const first = await untouched(page, 'window.zorvaBlocks[0]');
    const frames = music.samples.length / music.channels;
    let at = -1;
    for (let frame = 0; frame < frames && at < 0; ++frame) {
      let same = true;
      for (let i = 0; i < 256 && same; ++i) same = first[i] === music.samples[frame * music.channels + i];
      if (same) at = frame;
    }
    assert.ok(at >= 0, 'the first block is not from the music');
    const expected = (clickedAt * music.rate) / 1000;  // the stream opened after navigation, never before
    assert.ok(at <= expected && at >= expected - music.rate, `starts at frame ${at}, clicked at ${Math.round(clickedAt)} ms`);
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
  }
});
