// The page measured from outside, in headless chromium on a loopback server:
//   node bench/web_run.mjs [build/web] [rounds]
// - the first composed frame after navigation start in 10 cold loads (a fresh browser each, so nothing is
//   cached): when the first put that is not the class's white reached the canvas, checked by the frame
//   oracle to be a composed frame; and the first present (the white) beside it;
// - the renderer processes' CPU (every thread's run time) over 10 s while the page animates with sound, at
//   692x689 and 1920x1080, beside the floor at the same size: a bare page that puts one frame of that size
//   with putImageData ten times a second on the same canvas settings. The machine may be shared, so the
//   four are measured in interleaved rounds (page and floor back to back at each size, the order turned each
//   round), nine by default (either page's CPU moves by half between rounds on an idle machine, and the
//   median of five moved by a third between runs), and each round's ratio is reported with the median;
// - zorva.wasm and zorva.js compressed, as a server would send them.
// The goals: the first composed frame within 250 ms in 10 of 10 loads; the page at most 2.0 times the floor
// at 692x689 and 2.5 times at 1920x1080.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const build = path.resolve(process.argv[2] || 'build/web');
const rounds = Number(process.argv[3] || 9);
process.env.ZORVA_WEB_DIR = build;
process.env.ZORVA_CHROMIUM ||= '/usr/bin/chromium';
process.env.ZORVA_ORACLE ||= path.join(build, 'tests/web/web_oracle.js');
const {launch, oracleFrame, serve, sleep} = await import('../tests/web/browser.mjs');

// When each put reached the page's canvas, and a copy of the canvas after the first that is not white.
function recordPuts() {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  window.zorvaPuts = [];
  window.zorvaFirstComposed = null;
  CanvasRenderingContext2D.prototype.putImageData = function(image, ...rest) {
    const result = put.call(this, image, ...rest);
    if (this.canvas.id !== 'zorva') return result;
    const at = performance.now();
    window.zorvaPuts.push(at);
    if (window.zorvaFirstComposed === null && image.data.some((byte) => byte !== 255)) {
      const canvas = this.canvas;
      const bytes = this.getImageData(0, 0, canvas.width, canvas.height).data;
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      window.zorvaFirstComposed = {at, width: canvas.width, height: canvas.height, data: btoa(text)};
    }
    return result;
  };
}

const floorPage = (width, height) => `<!doctype html><style>body{margin:0}</style>
<canvas id="c" width="${width}" height="${height}"></canvas><script>
const context = document.getElementById('c').getContext('2d', {alpha: false, desynchronized: true});
const frame = new ImageData(${width}, ${height});
frame.data.fill(200);
setInterval(() => context.putImageData(frame, 0, 0), 100);
</script>`;
for (const [width, height] of [[692, 689], [1920, 1080]])
  fs.writeFileSync(path.join(build, `floor-${width}.html`), floorPage(width, height));

// Nanoseconds each thread of these processes has run, by thread: a page near 1 % of a core runs a few clock
// ticks a second, too coarse a count to compare two of them by.
function runTimes(pids, into = new Map()) {
  for (const pid of pids) {
    let threads = [];
    try {
      threads = fs.readdirSync(`/proc/${pid}/task`);
    } catch {
      continue;  // gone
    }
    for (const tid of threads) {
      try {
        into.set(tid, Number(fs.readFileSync(`/proc/${pid}/task/${tid}/schedstat`, 'utf8').split(' ')[0]));
      } catch {
        // ended between the listing and the read
      }
    }
  }
  return into;
}

function parent(pid) {
  return Number(fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ')[1]);
}

// The renderers of this browser only: the machine may be running other browsers.
function renderers(browser) {
  const root = browser.process().pid;
  return fs.readdirSync('/proc').filter((pid) => /^\d+$/.test(pid)).filter((pid) => {
    try {
      if (!fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=renderer')) return false;
      for (let up = parent(pid); up > 1; up = parent(up))
        if (up === root) return true;
      return false;
    } catch {
      return false;
    }
  });
}

// Every renderer of the browser, while only this page is open: percent of one core.
async function rendererCpu(browser, url, width, height, seconds) {
  const page = await browser.newPage();
  await page.setViewport({width, height});
  await page.goto(url);
  await sleep(2000);
  const mine = renderers(browser);
  const start = runTimes(mine);
  const began = performance.now();
  // Read again every fifth of a second, so a thread that ends on the way loses at most that much.
  const last = new Map(start);
  while (performance.now() - began < seconds * 1000) {
    await sleep(200);
    runTimes(mine, last);
  }
  const elapsed = (performance.now() - began) / 1000;
  let used = 0;
  for (const [tid, ns] of last) used += ns - (start.get(tid) || 0);
  await page.close();
  return used / 1e7 / elapsed;  // percent of one core
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const server = await serve();
try {
  const firsts = [];
  for (let i = 0; i < 10; ++i) {
    const browser = await launch();
    try {
      const page = (await browser.pages())[0] || (await browser.newPage());
      await page.setViewport({width: 692, height: 689});
      await page.evaluateOnNewDocument(recordPuts);
      await page.goto(`${server.url}/zorva.html`);
      await page.waitForFunction(() => window.zorvaFirstComposed !== null, {timeout: 10000});
      const {first, puts} = await page.evaluate(() => ({first: window.zorvaFirstComposed, puts: window.zorvaPuts}));
      const frame = await oracleFrame({width: first.width, height: first.height, rgba: Buffer.from(first.data, 'base64')},
                                      `bench-first-${i}`);
      firsts.push({present: Math.round(puts[0]), composed: Math.round(first.at), exact: frame.srcY >= 0});
    } finally {
      await browser.close();
    }
  }
  console.log('cold loads, ms after navigation start: first present / first composed frame');
  console.log('  ' + firsts.map((f) => `${f.present}/${f.composed}${f.exact ? '' : '(not a composed frame)'}`).join(' '));
  const within = firsts.filter((f) => f.exact && f.composed <= 250).length;
  console.log(`  first composed frame within 250 ms: ${within} of 10 (goal 10 of 10: ${within === 10 ? 'met' : 'missed'})`);

  const browser = await launch();
  try {
    const results = {692: {page: [], floor: []}, 1920: {page: [], floor: []}};
    for (let round = 0; round < rounds; ++round) {
      for (const [width, height] of [[692, 689], [1920, 1080]]) {
        const runs = [['page', `${server.url}/zorva.html`], ['floor', `${server.url}/floor-${width}.html`]];
        if (round % 2) runs.reverse();
        for (const [name, url] of runs) results[width][name].push(await rendererCpu(browser, url, width, height, 10));
      }
    }
    for (const [width, size, goal] of [[692, '692x689', 2.0], [1920, '1920x1080', 2.5]]) {
      const {page, floor} = results[width];
      const ratios = page.map((p, i) => p / floor[i]);
      console.log(`renderer CPU at ${size}, % of one core, by round: page ${page.map((p) => p.toFixed(2)).join(' ')}, ` +
                  `floor ${floor.map((f) => f.toFixed(2)).join(' ')}; ratio ${ratios.map((r) => r.toFixed(2)).join(' ')}, ` +
                  `median ${median(ratios).toFixed(2)} (goal at most ${goal}: ${median(ratios) <= goal ? 'met' : 'missed'})`);
    }
  } finally {
    await browser.close();
  }
} finally {
  server.close();
  for (const width of [692, 1920]) fs.rmSync(path.join(build, `floor-${width}.html`), {force: true});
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
