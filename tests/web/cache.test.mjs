// A page the browser kept in its back-forward cache: left for another page and come back to, it is the same
// page (nothing loaded again), and its ticks go on at their rate by themselves, in both engines.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {firstFrame, framesBetween, open, sleep, srcY, useBrowser} from './browser.mjs';

const web = useBrowser();

function recordShows() {
  window.zorvaRestored = [];
  window.addEventListener('pageshow', (event) => window.zorvaRestored.push(event.persisted));
}

test('a page restored from the back-forward cache ticks on by itself', async () => {
  const page = await open(web.browser, `${web.server.url}/zorva.html`, {before: recordShows});
  await firstFrame(page);
  await page.evaluate(() => (window.zorvaKept = true));
  await page.goto(`${web.server.url}/band_probe.html`);
  await sleep(1000);
  // Not puppeteer's goBack: firefox's restored page sends no load for it to wait on.
  await page.evaluate(() => history.back()).catch(() => {});  // the page may be gone before the answer
  await page.waitForFunction(() => window.zorvaKept === true && window.zorvaRestored.at(-1) === true,
                             {timeout: 5000});
  await sleep(300);
  const back = await srcY(page, 'restored');
  await sleep(1500);
  const later = await srcY(page, 'restored-later');
  assert.ok(back.srcY >= 0 && later.srcY >= 0, back.report || later.report);
  const ticks = framesBetween(back.srcY, later.srcY), due = (later.at - back.at) / 100;
  assert.ok(Math.abs(ticks - due) <= 3, `${ticks} ticks in ${Math.round(later.at - back.at)} ms after the return`);
  assert.deepEqual(page.errors, []);
});
