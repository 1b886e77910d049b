// The shipped page: its title, icon and label, the composed frames on its canvas at ten a second on the wall
// clock, an idle page's timers, a page resize with white beyond the presented area, a hidden page that keeps
// ticking unseen as a minimised window, a frozen page that goes on when it comes back, and one canvas pixel
// per program pixel enlarged without smoothing at a device pixel ratio of 2.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {decodePng, engine, firstFrame, framesBetween, iconReport, open, oracleFrame, sleep, srcY, useBrowser}
  from './browser.mjs';

const kTitle = ' ZORVA - IVRAL -  2  - SOFT BY TASQUIL MORVENT';

const web = useBrowser();

// When each frame reached the canvas, and every timer the page armed (its own, and a worker's by message);
// and the frames and the worker's timers in the order they came.
function recordPutsAndTimers() {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  window.zorvaPuts = [];
  window.zorvaOrder = [];
  CanvasRenderingContext2D.prototype.putImageData = function(...args) {
    window.zorvaPuts.push(performance.now());
    window.zorvaOrder.push(['frame', performance.now()]);
    return put.apply(this, args);
  };
  window.zorvaArmed = [];
  const setTimer = window.setTimeout;
  window.setTimeout = function(...args) {
    window.zorvaArmed.push(performance.now());
    return setTimer.apply(this, args);
  };
  const post = Worker.prototype.postMessage;
  Worker.prototype.postMessage = function(...args) {
    window.zorvaArmed.push(performance.now());
    window.zorvaOrder.push(['timer', performance.now()]);
    return post.apply(this, args);
  };
}

const within = (times, from, to) => times.filter((at) => at >= from && at < to).length;

test('the canvas shows the composed frames at ten a second, an idle page arms a timer a tick, and a resize shows white beyond them', async () => {
  const page = await open(web.browser, `${web.server.url}/zorva.html`, {before: recordPutsAndTimers});
  await firstFrame(page);
  const shown = await page.evaluate(() => ({
    title: document.querySelector('title').textContent,
    icon: document.querySelector('link[rel="icon"]').href,
    label: document.getElementById('zorva').getAttribute('aria-label'),
  }));
  assert.deepEqual({...shown, icon: shown.icon.slice(0, 22)}, {title: kTitle, icon: 'data:image/png;base64,', label: kTitle});
  assert.equal(await iconReport(page), '');

  const first = await srcY(page, 'page-first');
  assert.equal(first.width, 692);
  assert.equal(first.height, 689);
  assert.ok(first.srcY >= 0, first.report);
  await sleep(3200);
  const later = await srcY(page, 'page-later');
  assert.ok(later.srcY >= 0, later.report);
  // Reading the canvas holds up the page, so a tick next to a read may merge with the one after.
  const expected = (later.at - first.at) / 100;
  assert.ok(Math.abs(framesBetween(first.srcY, later.srcY) - expected) <= 3,
            `${framesBetween(first.srcY, later.srcY)} frames in ${Math.round(later.at - first.at)} ms`);
  // Away from the reads, for over two seconds: one frame every 100 ms, neither fewer nor more.
  const {puts, armed, order} = await page.evaluate(() => ({puts: window.zorvaPuts, armed: window.zorvaArmed,
                                                            order: window.zorvaOrder}));
  const from = first.at + 500, to = later.at - 500;
  assert.ok(to - from >= 2000);
  const frames = within(puts, from, to);
  assert.ok(Math.abs(frames - (to - from) / 100) <= 1.5, `${frames} frames in ${Math.round(to - from)} ms`);
  // Waiting costs one timer for each tick's deadline: none for a look at the clock, none armed again after
  // waking before the deadline. The window may cut one timer from its frame. Firefox's worker now and then
  // wakes its page a moment before the delay it was given (about one tick in 60 on a busy machine, never
  // seen in chromium), which the page then arms again.
  const early = engine === 'firefox' ? 2 : 0;
  const timers = within(armed, from, to);
  assert.ok(timers <= frames + 1 + early, `${timers} timers armed for ${frames} frames`);
  const seen = order.filter(([, at]) => at >= from && at < to).map(([what]) => what);
  const again = seen.filter((what, i) => what === 'timer' && seen[i - 1] === 'timer').length;
  assert.ok(again <= early, `${again} timers armed with no frame since the one before`);

  // Larger than the background in both directions: the class's white beyond what a tick presents.
  await page.setViewport({width: 760, height: 1500});
  await page.waitForFunction(() => document.getElementById('zorva').height === 1500, {timeout: 5000});
  await sleep(250);
  const resized = await srcY(page, 'page-resized');
  assert.equal(resized.width, 760);
  assert.ok(resized.srcY >= 0, resized.report);
  assert.deepEqual(page.errors, []);
});

test('a hidden page is a minimised window: nothing is drawn, ticks go on at their rate, and showing it again draws the frame reached', async () => {
  const page = await open(web.browser, `${web.server.url}/zorva.html`);
  await firstFrame(page);
  const cover = await web.browser.newPage();
  await cover.bringToFront();
  await page.waitForFunction(() => document.visibilityState === 'hidden', {timeout: 5000});
  const hidden = await srcY(page, 'hidden-at');
  assert.ok(hidden.srcY >= 0, hidden.report);
  await sleep(10000);
  const during = await srcY(page, 'hidden-during');
  assert.ok(framesBetween(hidden.srcY, during.srcY) <= 1,
            `${framesBetween(hidden.srcY, during.srcY)} frames drawn on a hidden page`);
  await page.bringToFront();
  await page.waitForFunction(() => document.visibilityState === 'visible', {timeout: 5000});
  await sleep(300);
  const shown = await srcY(page, 'hidden-after');
  assert.ok(shown.srcY >= 0, shown.report);
  const ticks = framesBetween(hidden.srcY, shown.srcY), due = (shown.at - hidden.at) / 100;
  assert.ok(Math.abs(ticks - due) <= 5, `${ticks} ticks in ${Math.round(shown.at - hidden.at)} ms hidden and shown`);
  await cover.close();
  assert.deepEqual(page.errors, []);
});

test('a page the browser froze ticks on by itself once it is thawed', async (t) => {
  if (engine !== 'chromium') return t.skip('only chromium lets a test freeze a page');
  const page = await open(web.browser, `${web.server.url}/zorva.html`);
  await firstFrame(page);
  // A browser freezes pages that are hidden.
  const cover = await web.browser.newPage();
  await cover.bringToFront();
  await page.waitForFunction(() => document.visibilityState === 'hidden', {timeout: 5000});
  const hidden = await srcY(page, 'frozen-hidden-at');
  assert.ok(hidden.srcY >= 0, hidden.report);
  const session = await page.createCDPSession();
  const frozenAt = await page.evaluate(() => performance.now());
  await session.send('Page.setWebLifecycleState', {state: 'frozen'});
  await sleep(1500);
  await session.send('Page.setWebLifecycleState', {state: 'active'});
  const thawedAt = await page.evaluate(() => performance.now());
  // Still hidden: showing the page would wake the program with its size, and hide a wake lost in the thaw.
  await sleep(1500);
  await page.bringToFront();
  await page.waitForFunction(() => document.visibilityState === 'visible', {timeout: 5000});
  await sleep(300);
  const thawed = await srcY(page, 'thawed');
  assert.ok(thawed.srcY >= 0, thawed.report);
  const unseen = framesBetween(hidden.srcY, thawed.srcY), unseenDue = (thawed.at - hidden.at - (thawedAt - frozenAt)) / 100;
  assert.ok(Math.abs(unseen - unseenDue) <= 5,
            `${unseen} ticks in ${Math.round(thawed.at - hidden.at)} ms hidden, ${Math.round(thawedAt - frozenAt)} of them frozen`);
  await sleep(1000);
  const later = await srcY(page, 'thawed-later');
  assert.ok(thawed.srcY >= 0 && later.srcY >= 0, thawed.report || later.report);
  const ticks = framesBetween(thawed.srcY, later.srcY), due = (later.at - thawed.at) / 100;
  assert.ok(Math.abs(ticks - due) <= 3, `${ticks} ticks in ${Math.round(later.at - thawed.at)} ms after the thaw`);
  await session.detach();
  await cover.close();
  assert.deepEqual(page.errors, []);
});

test('at a device pixel ratio of 2 each canvas pixel is a uniform 2x2 block of its own colour', async () => {
  const page = await open(web.browser, `${web.server.url}/zorva.html`);
  await page.setViewport({width: 692, height: 689, deviceScaleFactor: 2});
  await firstFrame(page);
  await sleep(300);
  const screen = decodePng(Buffer.from(await page.screenshot()));
  assert.deepEqual([screen.width, screen.height], [1384, 1378]);
  // Each block's colour, one pixel a block, is a composed frame pixel for pixel.
  const width = screen.width / 2, height = screen.height / 2;
  const rgba = Buffer.alloc(width * height * 4, 255);
  let uneven = 0;
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const at = (dx, dy) => ((2 * y + dy) * screen.width + 2 * x + dx) * 3;
      const corner = screen.rgb.subarray(at(0, 0), at(0, 0) + 3);
      if ([[1, 0], [0, 1], [1, 1]].some(([dx, dy]) => !corner.equals(screen.rgb.subarray(at(dx, dy), at(dx, dy) + 3))))
        ++uneven;
      corner.copy(rgba, (y * width + x) * 4);
    }
  }
  assert.equal(uneven, 0, `${uneven} of ${width * height} blocks not uniform`);
  const frame = await oracleFrame({width, height, rgba}, 'ratio-2');
  assert.ok(frame.srcY >= 0, frame.report);
  assert.deepEqual(page.errors, []);
});
