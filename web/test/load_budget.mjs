// The browser build's download on a phone link, for `make bench`: headless
// Chromium with a phone-sized screen and the network held to 9 Mbit/s and
// 40 ms latency loads the page from the content server, then loads it again
// once the service worker has stored it. Prints one JSON line: the bytes
// transferred before the first frame and the time to it, on each visit.
//
//   node load_budget.mjs --page-dir DIR --server EXE --pages DIR [--chromium EXE]
import { spawn } from 'node:child_process';
import { Browser, sleep } from './cdp.mjs';

const PHONE = { width: 405, height: 720, deviceScaleFactor: 2, mobile: true };
const LINK = { offline: false, latency: 40, downloadThroughput: (9e6 / 8), uploadThroughput: (9e6 / 8) };

function options() {
  const o = { chromium: process.env.PEBBLEWAY_CHROMIUM || 'chromium' };
  const argv = process.argv.slice(2);
  for (let i = 0; i < argv.length; i += 2) o[argv[i].replace(/^--/, '').replace(/-(.)/g, (_, c) => c.toUpperCase())] = argv[i + 1];
  for (const k of ['pageDir', 'server', 'pages']) if (!o[k]) throw new Error(`--${k} is required`);
  return o;
}

function startServer(o) {
  return new Promise((resolve, reject) => {
    const child = spawn(o.server, ['--port', '0', '--pages', o.pages, '--web', o.pageDir], { stdio: ['ignore', 'pipe', 'ignore'] });
    let out = '';
    child.stdout.on('data', (d) => {
      out += d.toString();
      const m = / on 127\.0\.0\.1:(\d+),/.exec(out);
      if (m) resolve({ child, port: Number(m[1]) });
    });
    child.on('exit', (code) => reject(new Error(`pebbleway-server exited (${code})`)));
    child.on('error', reject);
  });
}

// Bytes on the wire until the first frame, the page's and its service
// worker's requests alike: an answer still arriving counts what has come so
// far (its chunks), a finished one its whole length, headers included. An
// answer the worker takes from its store transfers nothing; the worker's
// own requests to the network (a file missing from the store, its update
// check) do. Each visit also names what it transferred, on stderr.
function countBytes(browser, sessions) {
  const counter = { open: true, requests: new Map() };
  browser.on((m) => {
    if (!counter.open || !sessions.has(m.sessionId)) return;
    const key = `${m.sessionId}:${m.params?.requestId}`;
    if (m.method === 'Network.requestWillBeSent') {
      counter.requests.set(key, { url: m.params.request.url, bytes: 0 });
    } else if (m.method === 'Network.dataReceived' && counter.requests.has(key)) {
      counter.requests.get(key).bytes += m.params.encodedDataLength;
    } else if (m.method === 'Network.loadingFinished' && counter.requests.has(key)) {
      counter.requests.get(key).bytes = Math.max(counter.requests.get(key).bytes, m.params.encodedDataLength);
    }
  });
  counter.total = () => [...counter.requests.values()].reduce((sum, r) => sum + r.bytes, 0);
  return counter;
}

// The service worker's requests: its target is attached as it starts, with
// the page's link held to the same speed.
function watchWorkers(browser, sessions) {
  browser.on(async (m) => {
    if (m.method !== 'Target.attachedToTarget') return;
    const { sessionId } = m.params;
    if (m.params.targetInfo.type === 'service_worker') {
      sessions.add(sessionId);
      await browser.send('Network.enable', {}, sessionId).catch(() => {});
      await browser.send('Network.emulateNetworkConditions', LINK, sessionId).catch(() => {});
    }
    // Every target attached here waits for this before it starts.
    await browser.send('Runtime.runIfWaitingForDebugger', {}, sessionId).catch(() => {});
  });
  return browser.send('Target.setAutoAttach', { autoAttach: true, waitForDebuggerOnStart: true, flatten: true });
}

async function visit(page, url, counter, name) {
  counter.requests.clear();
  counter.open = true;
  await page.send('Page.navigate', { url });
  const ms = await page.waitFor(
    'typeof Module !== "undefined" && Module.pebblewayState === "first-frame" && Module.pebblewayFirstFrameMs',
    { timeoutMs: 120000, intervalMs: 20, what: 'the first frame' });
  counter.open = false;
  const bytes = counter.total();
  for (const r of counter.requests.values()) console.error(`${name}: ${r.bytes} bytes ${r.url}`);
  return { ms, bytes };
}

async function main() {
  const o = options();
  const server = await startServer(o);
  const url = `http://127.0.0.1:${server.port}/pebbleway.html`;
  const browser = await Browser.launch({ executable: o.chromium });
  try {
    const page = await browser.newPage();
    await page.send('Runtime.enable');
    await page.send('Network.enable');
    await page.send('Emulation.setDeviceMetricsOverride', PHONE);
    await page.send('Network.emulateNetworkConditions', LINK);
    const sessions = new Set([page.sessionId]);
    await watchWorkers(browser, sessions);
    const counter = countBytes(browser, sessions);
    const first = await visit(page, url, counter, 'first visit');
    await page.waitFor(`(async () => {
        if (!navigator.serviceWorker.controller) return false;
        const keys = (await caches.keys()).filter((k) => k.startsWith('pebbleway-'));
        return keys.length === 1 && Boolean(await (await caches.open(keys[0])).match('pebbleway.data'));
      })()`, { timeoutMs: 120000, what: 'the stored copy' });
    await sleep(200);
    const repeat = await visit(page, url, counter, 'repeat visit');
    console.log(JSON.stringify({ firstBytes: first.bytes, firstMs: first.ms, repeatBytes: repeat.bytes, repeatMs: repeat.ms }));
  } finally {
    await browser.close();
    server.child.kill('SIGTERM');
  }
}

main().catch((e) => {
  console.error(`load budget: ${e.message}`);
  process.exit(1);
});
