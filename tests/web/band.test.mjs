// What the shipped program never asks of the page, through a probe program of the tests' own (band_probe.cpp):
// a present of a band away from the origin lands on the canvas at the band's columns and rows, nothing else
// changing, and a hidden page is a minimised window to the program, a shown one restored at the page's size.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {canvas, open, sleep, useBrowser} from './browser.mjs';

const kWidth = 320, kHeight = 240;
const kBand = {left: 101, top: 203, right: 158, bottom: 234};
const columnColour = (x) => [(x * 5) & 255, (255 - x) & 255, 128];

const web = useBrowser();

// The probe's printed lines, as they come, and a wait for the next one matching `pattern` after `from`.
async function openProbe() {
  const lines = [];
  // Heard from before the probe starts: its first lines come while the page loads.
  const page = await open(web.browser, 'about:blank', {width: kWidth, height: kHeight});
  page.on('console', (message) => lines.push(message.text()));
  await page.goto(`${web.server.url}/band_probe.html`);
  page.lines = lines;
  page.next = async (pattern, from, timeout = 5000) => {
    for (const end = Date.now() + timeout; Date.now() < end; await sleep(20)) {
      const found = lines.slice(from).find((line) => pattern.test(line));
      if (found) return found;
    }
    throw new Error(`no line like ${pattern} after ${JSON.stringify(lines.slice(from))}`);
  };
  return page;
}

test('a band presented away from the origin is drawn at its own columns and rows, and only there', async () => {
  const page = await openProbe();
  await page.next(/^band$/, 0);
  const shot = await canvas(page);
  assert.deepEqual([shot.width, shot.height], [kWidth, kHeight]);
  const wrong = [];
  for (let y = 0; y < shot.height; ++y) {
    for (let x = 0; x < shot.width; ++x) {
      const inBand = x >= kBand.left && x < kBand.right && y >= kBand.top && y < kBand.bottom;
      const want = inBand ? columnColour(x) : [0, 0, 0];
      const at = (y * shot.width + x) * 4;
      const got = [shot.rgba[at], shot.rgba[at + 1], shot.rgba[at + 2]];
      if (got.join() !== want.join()) wrong.push(`(${x}, ${y}) ${got} not ${want}`);
    }
  }
  assert.equal(wrong.length, 0, `${wrong.length} pixels wrong, first ${wrong.slice(0, 5).join('; ')}`);
  assert.deepEqual(page.errors, []);
});

test('a hidden page is a minimised window to the program, and shown again it is restored at the page size', async () => {
  const page = await openProbe();
  await page.next(/^band$/, 0);
  const sized = (line) => line.split(' ').slice(1).map(Number);
  const shownSize = sized(page.lines.filter((line) => line.startsWith('size ')).at(-1));
  assert.deepEqual(shownSize, [0, kWidth, kHeight, 0]);  // SIZE_RESTORED at the page's size

  const hiddenFrom = page.lines.length;
  const cover = await web.browser.newPage();
  await cover.bringToFront();
  await page.waitForFunction(() => document.visibilityState === 'hidden', {timeout: 5000});
  const [hiddenHow, , , hiddenIconic] = sized(await page.next(/^size /, hiddenFrom));
  assert.deepEqual({wParam: hiddenHow, iconic: hiddenIconic}, {wParam: 1, iconic: 1});  // SIZE_MINIMIZED

  const shownFrom = page.lines.length;
  await page.bringToFront();
  await page.waitForFunction(() => document.visibilityState === 'visible', {timeout: 5000});
  assert.deepEqual(sized(await page.next(/^size /, shownFrom)), [0, kWidth, kHeight, 0]);
  await cover.close();
  assert.deepEqual(page.errors, []);
});
