// The missing-picture messages in the page: a build whose resource table lacks bitmaps shows each message as
// a modal HTML dialog titled "Error" before the window shows, in order, answered by a click on OK, Enter,
// Space or Escape; the timer ticks on while a message is open, and the program then goes on.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';
import {launch, open, serve, sleep, srcY} from './browser.mjs';

const kSprite = "Can't find the tile bitmap!";
const kBackground = "Can't find the tile bitmap2!";

const cases = [
  {name: 'no sprite', leftOut: [101], messages: [kSprite], answers: ['click']},
  {name: 'no background', leftOut: [103], messages: [kBackground], answers: ['Enter']},
  {name: 'neither', leftOut: [101, 103], messages: [kSprite, kBackground], answers: ['Space', 'Escape']},
  {name: 'only the mask missing', leftOut: [102], messages: [], answers: []},
];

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

async function answer(page, how) {
  if (how === 'click') await page.click('dialog[open] button');
  else await page.keyboard.press(how);
}

for (const c of cases) {
  test(`${c.name}: ${c.messages.length} messages, then the frames`, async () => {
    const page = await open(browser, `${server.url}/zorva_without.html?${c.leftOut.join('&')}`);
    let openFor = 0;
    for (let i = 0; i < c.messages.length; ++i) {
      const dialog = await page.waitForSelector('dialog[open]', {timeout: 10000});
      const shown = await page.evaluate((d) => ({
        title: d.querySelector('h1').textContent,
        text: d.querySelector('p').textContent,
        button: d.querySelector('button').textContent,
        focused: document.activeElement === d.querySelector('button'),
        windowHidden: document.getElementById('zorva').hidden,
      }), dialog);
      assert.deepEqual(shown, {title: 'Error', text: c.messages[i], button: 'OK', focused: true, windowHidden: true});
      const openedAt = Date.now();
      await sleep(i === 0 ? 1200 : 100);
      await answer(page, c.answers[i]);
      await page.waitForFunction((d) => !d.isConnected, {timeout: 2000}, dialog);
      openFor += Date.now() - openedAt;
    }
    await page.waitForFunction(() => !document.getElementById('zorva').hidden, {timeout: 10000});
    await sleep(400);
    assert.equal(await page.evaluate(() => document.querySelectorAll('dialog').length), 0, 'a message more than expected');
    const frame = await srcY(page, `without-${c.leftOut.join('-')}`, c.leftOut);
    assert.ok(frame.srcY >= 0, frame.report);
    // The timer started before the pictures were loaded: its ticks ran on while a message was open. (With no
    // background, nothing shows which tick it is.)
    if (openFor > 0 && !c.leftOut.includes(103))
      assert.ok(frame.srcY < 716 - 10, `only ${716 - frame.srcY} ticks by ${openFor} ms of messages`);
    assert.deepEqual(page.errors, []);
  });
}
