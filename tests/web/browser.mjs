// What the page's tests share: the build folder served over HTTP, a browser (Debian's chromium or firefox-esr,
// as ZORVA_ENGINE says) headless with a user's own throttling, the canvas read back pixel for pixel, and the
// frame oracle's answer for it.
import {execFile, spawn} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import {promisify} from 'node:util';
import zlib from 'node:zlib';
import assert from 'node:assert/strict';
import {after, before} from 'node:test';
import puppeteer from 'puppeteer-core';

export const engine = process.env.ZORVA_ENGINE || 'chromium';
const webDir = process.env.ZORVA_WEB_DIR;
const oracle = process.env.ZORVA_ORACLE;
// emscripten's output loads its .wasm by fetch when there is one, which node's cannot do from a file.
const node = process.env.ZORVA_NODE || process.execPath;
const run = promisify(execFile);

const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm'};

// The build folder over HTTP, as a person would serve it to try the page: on 127.0.0.1, or on `host` (a
// machine's own network address is not a secure origin to a browser).
export async function serve(host = '127.0.0.1') {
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
  await new Promise((resolve) => server.listen(0, host, resolve));
  return {url: `http://${host}:${server.address().port}`, close: () => server.close()};
}

// This machine's first network address that is not loopback; null where it has none.
export function networkAddress() {
  for (const addresses of Object.values(os.networkInterfaces()))
    for (const address of addresses || [])
      if (address.family === 'IPv4' && !address.internal) return address.address;
  return null;
}

// firefox plays only through a sound server: one of the tests' own, a null sink, for this process's browsers.
let soundServer = null;
async function soundEnvironment() {
  if (!soundServer) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'zorva-pulse-'));
    fs.writeFileSync(path.join(folder, 'client.conf'), 'autospawn = no\n');
    const socket = path.join(folder, 'native');
    const env = {PULSE_SERVER: `unix:${socket}`, PULSE_CLIENTCONFIG: path.join(folder, 'client.conf'),
                 PULSE_RUNTIME_PATH: folder, PULSE_STATE_PATH: folder, XDG_RUNTIME_DIR: folder};
    const child = spawn('pulseaudio', ['-n', '--daemonize=no', '--exit-idle-time=-1', '--use-pid-file=no',
                                       '--realtime=no', '--high-priority=no', '--disable-shm=yes',
                                       `--load=module-native-protocol-unix auth-anonymous=1 socket=${socket}`,
                                       '--load=module-null-sink sink_name=zorva'],
                        {env: {...process.env, ...env, HOME: folder}, stdio: 'ignore'});
    child.unref();
    process.on('exit', () => {
      child.kill();
      fs.rmSync(folder, {recursive: true, force: true});
    });
    soundServer = {env};
    for (const end = Date.now() + 10000; ; await sleep(50)) {
      const up = await new Promise((resolve) => {
        const probe = net.connect(socket, () => {
          probe.end();
          resolve(true);
        }).on('error', () => resolve(false));
      });
      if (up) break;
      if (Date.now() > end || child.exitCode !== null) throw new Error('the sound server for firefox did not start');
    }
  }
  return soundServer.env;
}

// Unless the test wants the browser's own rule, sound may start without a click, so the tests hear it. The
// browser keeps the throttling a user's has: puppeteer's flags that turn it off are left out.
export async function launch({autoplay = true} = {}) {
  if (engine === 'firefox') {
    return puppeteer.launch({
      browser: 'firefox',
      executablePath: process.env.ZORVA_FIREFOX,
      headless: true,
      env: {...process.env, ...(await soundEnvironment())},
      extraPrefsFirefox: {'media.autoplay.default': autoplay ? 0 : 1, 'media.autoplay.block-webaudio': !autoplay},
    });
  }
  return puppeteer.launch({
    executablePath: process.env.ZORVA_CHROMIUM,
    headless: true,
    ignoreDefaultArgs: ['--disable-background-timer-throttling', '--disable-backgrounding-occluded-windows',
                        '--disable-renderer-backgrounding'],
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--no-default-browser-check',
           `--autoplay-policy=${autoplay ? 'no-user-gesture-required' : 'document-user-activation-required'}`],
  });
}

// One server and one browser for all of a test file's tests: open from before the first, closed after the
// last.
export function useBrowser() {
  const web = {server: null, browser: null};
  before(async () => {
    web.server = await serve();
    web.browser = await launch();
  });
  after(async () => {
    await web.browser?.close();
    web.server?.close();
  });
  return web;
}

// A page of the client size the desktop window has, the page's errors collected; `before` is a script, or a
// list of them, put in before the page's own.
export async function open(browser, url, {width = 692, height = 689, before} = {}) {
  const page = await browser.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.setViewport({width, height});
  for (const script of [before ?? []].flat()) await page.evaluateOnNewDocument(script);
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
  return oracleFrame(await canvas(page), name, leftOut);
}

// The same for any RGBA picture {width, height, rgba}.
export async function oracleFrame(shot, name, leftOut = []) {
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

// Put in a page before its scripts (open's `before`): every buffer the page starts on its audio output is
// recorded where the output's clock places it, with when the output reaches its first sound on the page's
// clock; and when the page made its audio context and when the user first pressed anything. Recorded as the
// page hands it over rather than tapped from the output, which makes its sound in bursts that a tap in the
// page may not keep up with. A buffer timed before the output's clock is late: it starts at once, over the
// next; so is one timed inside the two bursts an output that makes its sound in bursts makes at once as it
// starts, since it may be seen only after them.
export function recordOutput() {
  const heard = window.zorvaHeard = {starts: [], others: 0, late: [], madeAt: null, pressedAt: null, soundAt: null};
  const Context = window.AudioContext;
  window.AudioContext = function(...args) {
    const context = new Context(...args);
    heard.madeAt = performance.now();
    return context;
  };
  window.AudioContext.prototype = Context.prototype;
  document.addEventListener('pointerdown', () => (heard.pressedAt ??= performance.now()), true);
  const toOutput = new WeakSet();
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function(target, ...rest) {
    if (target instanceof AudioDestinationNode) {
      if (this instanceof AudioBufferSourceNode) toOutput.add(this);
      else ++heard.others;  // a sound this recorder does not hear
    }
    return connect.call(this, target, ...rest);
  };
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function(when = 0, ...rest) {
    if (toOutput.has(this) && this.buffer) {
      const context = this.context, buffer = this.buffer;
      const now = context.currentTime;
      const at = Math.max(when, now);
      if (when < Math.max(now, 2 * (context.baseLatency || 0))) {
        heard.late.push(`buffer ${heard.starts.length} timed at ${when.toFixed(3)} s, ` +
                        `the output's clock at ${now.toFixed(3)} s`);
      }
      const channels = [];
      let sound = false;
      for (let c = 0; c < buffer.numberOfChannels; ++c) {
        const samples = Int16Array.from(buffer.getChannelData(c), (value) => Math.round(value * 32768));
        sound ||= samples.some((sample) => sample !== 0);
        channels.push(Array.from(samples));
      }
      heard.starts.push({frame: Math.round(at * context.sampleRate), channels});
      if (sound) heard.soundAt ??= performance.now() + (at - now) * 1000;
    }
    return start.call(this, when, ...rest);
  };
}

// The output as recordOutput placed it, from the first sound on, as interleaved stereo 16-bit samples:
// buffers that overlap add up and a gap between them is silence, as the output would play them.
export async function heard(page) {
  const {starts, others, late} = await page.evaluate(() => window.zorvaHeard);
  if (others) throw new Error(`${others} sounds connected to the output that are not buffers`);
  if (late.length) throw new Error(`started late: ${late.join('; ')}`);
  if (!starts.length) return [];
  const first = Math.min(...starts.map((start) => start.frame));
  const end = Math.max(...starts.map((start) => start.frame + start.channels[0].length));
  const samples = new Array((end - first) * 2).fill(0);
  for (const {frame, channels} of starts) {
    const [left, right = left] = channels;  // mono heard on both sides
    for (let i = 0; i < left.length; ++i) {
      samples[(frame - first + i) * 2] += left[i];
      samples[(frame - first + i) * 2 + 1] += right[i];
    }
  }
  let sound = 0;
  while (sound < samples.length && samples[sound] === 0 && samples[sound + 1] === 0) sound += 2;
  return samples.slice(sound);
}

// Where `samples` (from its start) lie in `music`, trying every frame; -1 when nowhere.
export function findInMusic(samples, music, length = 256) {
  const frames = music.samples.length / music.channels;
  for (let frame = 0; frame < frames; ++frame) {
    let same = true;
    for (let i = 0; i < length * music.channels && same; ++i)
      same = samples[i] === music.samples[(frame * music.channels + i) % music.samples.length];
    if (same) return frame;
  }
  return -1;
}

// A PNG screenshot's pixels as RGB bytes (8-bit RGB or RGBA, not interlaced: what browsers write).
export function decodePng(png) {
  let at = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at), type = png.toString('latin1', at + 4, at + 8);
    const chunk = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = chunk.readUInt32BE(0);
      height = chunk.readUInt32BE(4);
      assert.ok(chunk[8] === 8 && (chunk[9] === 2 || chunk[9] === 6) && chunk[12] === 0, 'an unexpected PNG');
      channels = chunk[9] === 6 ? 4 : 3;
    }
    if (type === 'IDAT') data.push(chunk);
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels, rgb = Buffer.alloc(width * height * 3);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? line[x - channels] : 0, b = previous[x], c = x >= channels ? previous[x - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predicted = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      line[x] = (line[x] + predicted) & 255;
    }
    for (let x = 0; x < width; ++x) line.copy(rgb, (y * width + x) * 3, x * channels, x * channels + 3);
    previous = line;
  }
  return {width, height, rgb};
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Frames are 100 ms apart and the offset counts down from 716, wrapping after 717 frames.
export const framesBetween = (earlier, later) => (earlier - later + 717) % 717;
