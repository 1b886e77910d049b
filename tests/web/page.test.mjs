// The shipped page in headless chromium: its title and icon, the composed frames on its canvas, ten frames a
// second on the program's own clock, a page resize with white beyond the presented area, and a hidden page
// that keeps ticking unseen; a module whose data lies low in memory is refused with its reason.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';
import {firstFrame, framesBetween, iconReport, launch, open, serve, sleep, srcY} from './browser.mjs';

const kTitle = ' ZORVA - IVRAL -  2  - SOFT BY TASQUIL MORVENT';

let server;
let browser;
before(async () => {
  server = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  server?.close();
});

test('the canvas shows the composed frames at ten a second, and a resize shows white beyond them', async () => {
  // When each frame reached the canvas, seen from outside the program.
  const page = await open(browser, `${server.url}/zorva.html`, {
    before: () => {
      const put = CanvasRenderingContext2D.prototype.putImageData;
      window.zorvaPuts = [];
      CanvasRenderingContext2D.prototype.putImageData = function(...args) {
        window.zorvaPuts.push(performance.now());
        return put.apply(this, args);
      };
    },
  });
  await firstFrame(page);
  const shown = await page.evaluate(() => ({
    title: document.querySelector('title').textContent,
    icon: document.querySelector('link[rel="icon"]').href,
  }));
  assert.equal(shown.title, kTitle);
  assert.match(shown.icon, /^data:image\/png;base64,/);
  assert.equal(await iconReport(page), '');

  const first = await srcY(page, 'page-first');
  assert.equal(first.width, 692);
  assert.equal(first.height, 689);
  assert.ok(first.srcY >= 0, first.report);
  await sleep(3000);
  const later = await srcY(page, 'page-later');
  assert.ok(later.srcY >= 0, later.report);
  // Reading the canvas holds up the page, so a tick next to a read may merge with the one after.
  const expected = (later.at - first.at) / 100;
  assert.ok(Math.abs(framesBetween(first.srcY, later.srcY) - expected) <= 3,
            `${framesBetween(first.srcY, later.srcY)} frames in ${Math.round(later.at - first.at)} ms`);
  // Away from the reads, one frame every 100 ms on the program's schedule.
  const puts = await page.evaluate(() => window.zorvaPuts);
  const from = first.at + 500, to = later.at - 500;
  const between = puts.filter((at) => at >= from && at < to);
  assert.ok(Math.abs(between.length - (to - from) / 100) <= 1, `${between.length} frames in ${to - from} ms`);

  // Larger than the background in both directions: the class's white beyond what a tick presents.
  await page.setViewport({width: 760, height: 1500});
  await page.waitForFunction(() => document.getElementById('zorva').height === 1500, {timeout: 5000});
  await sleep(250);
  const resized = await srcY(page, 'page-resized');
  assert.equal(resized.width, 760);
  assert.ok(resized.srcY >= 0, resized.report);
  assert.deepEqual(page.errors, []);
});

test('a hidden page is a minimised window: nothing is drawn, ticks go on, and showing it again draws the frame reached', async () => {
  const page = await open(browser, `${server.url}/zorva.html`);
  await firstFrame(page);
  const before = await srcY(page, 'hidden-before');
  assert.ok(before.srcY >= 0, before.report);
  const cover = await browser.newPage();
  await cover.bringToFront();
  assert.equal(await page.evaluate(() => document.visibilityState), 'hidden');
  const hidden = await srcY(page, 'hidden-at');
  await sleep(1500);
  const during = await srcY(page, 'hidden-during');
  assert.ok(framesBetween(hidden.srcY, during.srcY) <= 1,
            `${framesBetween(hidden.srcY, during.srcY)} frames drawn on a hidden page`);
  await page.bringToFront();
  await page.waitForFunction(() => document.visibilityState === 'visible');
  await sleep(300);
  const after = await srcY(page, 'hidden-after');
  assert.ok(after.srcY >= 0, after.report);
  // A hidden page's timers are slowed to once a second at most; the ticks merge and the cycle goes on.
  assert.ok(framesBetween(before.srcY, after.srcY) >= 10,
            `${framesBetween(before.srcY, after.srcY)} frames over ${Math.round(after.at - before.at)} ms`);
  await cover.close();
  assert.deepEqual(page.errors, []);
});

test('a module with its data in the first 64 KiB says why it shows no window', async () => {
  const page = await browser.newPage();
  const said = [];
  page.on('console', (message) => said.push(message.text()));
  await page.goto(`${server.url}/zorva_low_data.html`);
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun, {timeout: 10000});
  await sleep(200);
  assert.ok(said.some((line) => /^cannot open a window: .*64 KiB/.test(line)), said.join('\n'));
  assert.equal(await page.evaluate(() => document.getElementById('zorva').width), 0);
});
