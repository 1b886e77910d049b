// The page measured from outside, in headless chromium on a loopback server:
//   node bench/web_run.mjs [build/web]
// - the first frame after navigation start, in 10 fresh loads: the first present (the class's white) and the
//   first tick's frame, when each reached the canvas;
// - the renderer process's CPU over 10 s while animating at the initial size, beside the floor of the same
//   run: a page that only puts a frame of the same size on a canvas ten times a second;
// - zorva.wasm and zorva.js compressed, as a server would send them.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const build = path.resolve(process.argv[2] || 'build/web');
process.env.ZORVA_WEB_DIR = build;
process.env.ZORVA_CHROMIUM ||= '/usr/bin/chromium';
const {launch, serve, sleep} = await import('../tests/web/browser.mjs');

// When each put reached the page's canvas.
function recordPuts() {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  window.zorvaPuts = [];
  CanvasRenderingContext2D.prototype.putImageData = function(...args) {
    if (this.canvas.id === 'zorva') window.zorvaPuts.push(performance.now());
    return put.apply(this, args);
  };
}

const floorPage = `<!doctype html><canvas id="c" width="692" height="689"></canvas><script>
const context = document.getElementById('c').getContext('2d', {alpha: false, desynchronized: true});
const frame = new ImageData(692, 689);
frame.data.fill(200);
setInterval(() => context.putImageData(frame, 0, 0), 100);
</script>`;
fs.writeFileSync(path.join(build, 'floor.html'), floorPage);

function ticks(pid) {
  const fields = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return Number(fields[11]) + Number(fields[12]);  // utime + stime
}

function renderers() {
  return fs.readdirSync('/proc').filter((pid) => /^\d+$/.test(pid)).filter((pid) => {
    try {
      return fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=renderer');
    } catch {
      return false;
    }
  });
}

// Every renderer of the browser: pages of one site share one, and no other page is open.
async function rendererCpu(browser, url, seconds) {
  const page = await browser.newPage();
  await page.setViewport({width: 692, height: 689});
  await page.goto(url);
  await sleep(2000);
  const mine = renderers();
  const start = mine.map(ticks);
  const began = Date.now();
  await sleep(seconds * 1000);
  const used = mine.map(ticks).reduce((sum, t, i) => sum + t - start[i], 0);
  const elapsed = (Date.now() - began) / 1000;
  await page.close();
  return (100 * used) / 100 / elapsed;  // clock ticks are 1/100 s: percent of one core
}

const server = await serve();
const browser = await launch();
try {
  const firsts = [];
  for (let i = 0; i < 10; ++i) {
    const page = await browser.newPage();
    await page.setViewport({width: 692, height: 689});
    await page.evaluateOnNewDocument(recordPuts);
    await page.goto(`${server.url}/zorva.html?load=${i}`);
    await page.waitForFunction(() => window.zorvaPuts.length >= 2, {timeout: 10000});
    firsts.push(await page.evaluate(() => window.zorvaPuts.slice(0, 2).map(Math.round)));
    await page.close();
  }
  console.log('first present, first tick frame (ms after navigation start):',
              firsts.map(([a, b]) => `${a}/${b}`).join(' '));
  console.log(`  within 250 ms: ${firsts.filter(([a]) => a <= 250).length} of 10 presents, ` +
              `${firsts.filter(([, b]) => b <= 250).length} of 10 tick frames`);

  const program = await rendererCpu(browser, `${server.url}/zorva.html`, 10);
  const floor = await rendererCpu(browser, `${server.url}/floor.html`, 10);
  console.log(`renderer CPU: page ${program.toFixed(2)} % of one core, floor ${floor.toFixed(2)} %, ` +
              `ratio ${(program / floor).toFixed(2)}`);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(path.join(build, 'floor.html'), {force: true});
}

let gzip = 0, brotli = 0, raw = 0;
for (const name of ['zorva.wasm', 'zorva.js']) {
  const bytes = fs.readFileSync(path.join(build, name));
  raw += bytes.length;
  gzip += zlib.gzipSync(bytes, {level: 9}).length;
  brotli += zlib.brotliCompressSync(bytes).length;
}
const mb = (n) => (n / 1e6).toFixed(2);
console.log(`zorva.wasm + zorva.js: ${mb(raw)} MB, gzip ${mb(gzip)} MB, brotli ${mb(brotli)} MB`);
