// The missing-picture messages in the page: a build whose resource table lacks bitmaps shows each message as
// a modal HTML dialog titled "Error" before the window shows, in order, answered by a click on OK, Enter,
// Space or Escape wherever focus is inside it, Tab never leaving it; it carries its title and text as its
// accessible name and description; the timer ticks on while a message is open, and the program then goes on.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {open, sleep, srcY, useBrowser} from './browser.mjs';

const kSprite = "Can't find the tile bitmap!";
const kBackground = "Can't find the tile bitmap2!";

const cases = [
  {name: 'no sprite', leftOut: [101], messages: [kSprite], answers: ['click']},
  {name: 'no background', leftOut: [103], messages: [kBackground], answers: ['Enter']},
  {name: 'neither', leftOut: [101, 103], messages: [kSprite, kBackground], answers: ['Space', 'Escape']},
  {name: 'only the mask missing', leftOut: [102], messages: [], answers: []},
];

const web = useBrowser();

async function answer(page, how) {
  if (how === 'click') await page.click('dialog[open] button');
  else await page.keyboard.press(how === 'Space' ? ' ' : how);  // the key, as both engines name it
}

for (const c of cases) {
  test(`${c.name}: ${c.messages.length} messages, then the frames`, async () => {
    const page = await open(web.browser, `${web.server.url}/zorva_without.html?${c.leftOut.join('&')}`);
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

test('the box keeps focus: Tab stays inside, and its keys answer it wherever focus is in it', async () => {
  const page = await open(web.browser, `${web.server.url}/zorva_without.html?101&103`);
  for (const [moves, key] of [[['Tab', 'Tab', 'Shift+Tab'], 'Enter'], [['click text', 'Tab'], ' ']]) {
    const dialog = await page.waitForSelector('dialog[open]', {timeout: 10000});
    const described = await page.evaluate((d) => ({
      name: document.getElementById(d.getAttribute('aria-labelledby'))?.textContent,
      description: document.getElementById(d.getAttribute('aria-describedby'))?.textContent,
      modal: d.matches(':modal'),
    }), dialog);
    assert.deepEqual(described, {name: 'Error', description: key === 'Enter' ? kSprite : kBackground, modal: true});
    for (const move of moves) {
      if (move === 'click text') await page.click('dialog[open] p');
      else if (move === 'Shift+Tab') {
        await page.keyboard.down('Shift');
        await page.keyboard.press('Tab');
        await page.keyboard.up('Shift');
      } else await page.keyboard.press(move);
      // A click on the text may leave focus on the box itself or nowhere, but never elsewhere.
      const focus = await page.evaluate((d) => d.contains(document.activeElement) ? 'box' : document.activeElement.tagName, dialog);
      assert.ok(focus === 'box' || (move === 'click text' && focus === 'BODY'), `focus on ${focus} after ${move}`);
    }
    await page.keyboard.press(key);
    await page.waitForFunction((d) => !d.isConnected, {timeout: 2000}, dialog);
  }
  await page.waitForFunction(() => !document.getElementById('zorva').hidden, {timeout: 10000});
  assert.deepEqual(page.errors, []);
});
