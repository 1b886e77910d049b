// What the page's tests share: the build folder served on a loopback port, Debian's chromium headless,
// the canvas read back pixel for pixel, and the frame oracle's answer for it.
import {execFile} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {promisify} from 'node:util';
import puppeteer from 'puppeteer-core';

const webDir = process.env.ZORVA_WEB_DIR;
const oracle = process.env.ZORVA_ORACLE;
// emscripten's output loads its .wasm by fetch when there is one, which node's cannot do from a file.
const node = process.env.ZORVA_NODE || process.execPath;
const run = promisify(execFile);

const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm'};

// The build folder over HTTP on 127.0.0.1, as a person would serve it to try the page.
export async function serve() {
  const server = http.createServer((request, response) => {
    const name = path.normalize(decodeURIComponent(new URL(request.url, 'http://localhost').pathname));
    const file = path.join(webDir, name);
    if (!file.startsWith(webDir)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
      response.end(data);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {url: `http://127.0.0.1:${server.address().port}`, close: () => server.close()};
}

// Unless the test wants the browser's own rule, sound may start without a click, so the tests hear it.
export async function launch({autoplay = true} = {}) {
  return puppeteer.launch({
    executablePath: process.env.ZORVA_CHROMIUM,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--no-default-browser-check',
           `--autoplay-policy=${autoplay ? 'no-user-gesture-required' : 'document-user-activation-required'}`],
  });
}

// A page of the client size the desktop window has, the page's errors collected.
export async function open(browser, url, {width = 692, height = 689, before} = {}) {
  const page = await browser.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.setViewport({width, height});
  if (before) await page.evaluateOnNewDocument(before);
  await page.goto(url);
  return page;
}

// The first present is the class's white; the first tick's frame follows a timer period later.
export async function firstFrame(page, timeout = 10000) {
  await page.waitForFunction(() => {
    const canvas = document.getElementById('zorva');
    if (!canvas || canvas.width === 0) return false;
    const [r, g, b] = canvas.getContext('2d').getImageData(0, 0, 1, 1).data;
    return r !== 255 || g !== 255 || b !== 255;
  }, {timeout, polling: 'raf'});
}

// The canvas as RGBA bytes, with the page's clock when it was read.
export async function canvas(page) {
  const {width, height, data, at} = await page.evaluate(() => {
    const canvas = document.getElementById('zorva');
    const at = performance.now();
    const bytes = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return {width: canvas.width, height: canvas.height, data: btoa(text), at};
  });
  return {width, height, at, rgba: Buffer.from(data, 'base64')};
}

// The scroll offset whose composed frame the canvas shows exactly; -1 (and pictures left behind) otherwise.
export async function srcY(page, name, leftOut = []) {
  const shot = await canvas(page);
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'zorva-web-')), 'canvas.rgba');
  fs.writeFileSync(file, shot.rgba);
  try {
    const {stdout} = await run(node, ['--no-experimental-fetch', oracle, 'frame', file, shot.width, shot.height, name, ...leftOut]);
    return {...shot, srcY: Number(/srcY (\d+)/.exec(stdout)[1])};
  } catch (failure) {
    return {...shot, srcY: -1, report: String(failure.stdout || failure)};
  } finally {
    fs.rmSync(path.dirname(file), {recursive: true, force: true});
  }
}

// Whether the page's favicon is icon 32512, pixel for pixel; the oracle's words when it is not.
export async function iconReport(page) {
  const {width, height, data} = await page.evaluate(async () => {
    const picture = new Image();
    picture.src = document.querySelector('link[rel="icon"]').href;
    await picture.decode();
    const canvas = document.createElement('canvas');
    canvas.width = picture.width;
    canvas.height = picture.height;
    const context = canvas.getContext('2d');
    context.drawImage(picture, 0, 0);
    const bytes = context.getImageData(0, 0, canvas.width, canvas.height).data;
    return {width: canvas.width, height: canvas.height, data: btoa(String.fromCharCode(...bytes))};
  });
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'zorva-web-')), 'icon.rgba');
  fs.writeFileSync(file, Buffer.from(data, 'base64'));
  try {
    await run(node, ['--no-experimental-fetch', oracle, 'icon', file, width, height]);
    return '';
  } catch (failure) {
    return String(failure.stdout || failure);
  } finally {
    fs.rmSync(path.dirname(file), {recursive: true, force: true});
  }
}

export async function shippedMusic() {
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'zorva-web-')), 'music.raw');
  try {
    const {stdout} = await run(node, ['--no-experimental-fetch', oracle, 'music', file]);
    const [, rate, channels] = /rate (\d+) channels (\d+)/.exec(stdout);
    const bytes = fs.readFileSync(file);
    return {rate: Number(rate), channels: Number(channels),
            samples: new Int16Array(bytes.buffer, bytes.byteOffset, bytes.length / 2)};
  } finally {
    fs.rmSync(path.dirname(file), {recursive: true, force: true});
  }
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Frames are 100 ms apart and the offset counts down from 716, wrapping after 717 frames.
export const framesBetween = (earlier, later) => (earlier - later + 717) % 717;
