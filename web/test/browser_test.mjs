// The browser build played end to end in headless Chromium, as on a phone
// held upright: the content server serves the page, the policy is accepted
// with a touch, level 1 is solved with touch drags (one shortest solution
// from the level tools), the level-complete dialog must appear, and after a
// reload of the page "level_max" must still be 2 (the store lives on
// IndexedDB), and the phone turned to landscape shows the page's drawn
// "turn your phone" screen, and turned back still takes its touches. Before that, a download that breaks shows the page's own
// message and its retry button loads the game. The editor's "Share Pack"
// refuses an empty pack and has the browser download a pack with a level,
// and the board editor shows the tiles that came after the first frame.
// Counted from DevTools' Network events, the first visit sends at most
// 4 MiB before its first frame and the repeat visit, served by the service
// worker, under 50 KiB. Behind nginx terminating TLS (a certificate made
// for the run, skipped without nginx) the page plays over https and level
// 421 comes through the proxy. At
// the end the same build plays from a plain static host on a LAN address
// (no isolation, no secure context), where the board editor opened before
// its tiles arrived draws them once they come; the page passes Chromium's
// installability check, and with the server gone it starts again from its
// service worker, builds the stored level, and a level whose page was never
// stored brings the game's failure dialog. A new build served in place of
// the stored one runs after one visit, its old copy gone, the progress kept
// (new_build.mjs). A server of the test's own serves one of the hardest
// 5 x 5 levels and a board no search can finish: touched the moment they
// stand, neither holds a frame over 50 ms. Prints the page's size, its
// load-to-first-frame times and what each visit transferred.
//
//   node browser_test.mjs --page-dir DIR --tree DIR --server EXE --pages DIR
//                         --moves EXE --assets DIR --out DIR [--chromium EXE]
// (--page-dir: the page's files, as served; --tree: its emscripten build
// tree, for the HTTP client's test page.)
import { execFileSync, spawn } from 'node:child_process';
import { cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createServer as createHttpServer } from 'node:http';
import { createServer } from 'node:net';
import { networkInterfaces, tmpdir } from 'node:os';
import { extname, join } from 'node:path';
import { Browser, sleep } from './cdp.mjs';
import { makeCertificate, startTlsProxy, tlsTools } from './tls_proxy.mjs';
import { newBuildReachesReturningPlayers } from './new_build.mjs';
import { describe, WireBytes } from './wire_bytes.mjs';

const DESIGN_W = 1080;
const DESIGN_H = 1920;
const BOARD_UNITS = 980;  // a board node covers 980 x 980 of its own units
const ACCEPT = [540, 660];  // the policy dialog's accept button, design units
const HOLD = [540, 1800];  // above the dialog, where a resting finger does nothing
// An upright phone: 9:16 CSS pixels at twice the density.
const PHONE = { width: 405, height: 720, deviceScaleFactor: 2, mobile: true };
// What may cross the wire before the first frame: on the first visit, and
// on a repeat visit that the service worker serves.
const FIRST_VISIT_BYTES = 4 * 1024 * 1024;
const REPEAT_VISIT_BYTES = 50 * 1024;

function options() {
  const o = { chromium: process.env.PEBBLEWAY_CHROMIUM || 'chromium' };
  const argv = process.argv.slice(2);
  for (let i = 0; i < argv.length; i += 2) o[argv[i].replace(/^--/, '').replace(/-(.)/g, (_, c) => c.toUpperCase())] = argv[i + 1];
  for (const k of ['pageDir', 'tree', 'server', 'pages', 'moves', 'assets', 'out']) {
    if (!o[k]) throw new Error(`--${k.replace(/[A-Z]/g, (c) => '-' + c.toLowerCase())} is required`);
  }
  return o;
}

function log(line) { console.log(line); }

// The content server on a free port, serving the page too; the TLS proxy
// on this machine may tell it the scheme and name the player used.
function startServer(o) {
  return new Promise((resolve, reject) => {
    const child = spawn(o.server, ['--port', '0', '--pages', o.pages, '--web', o.pageDir, '--trusted-proxy', '127.0.0.1'],
      { stdio: ['ignore', 'pipe', 'pipe'] });
    const lines = [];
    child.stderr.on('data', (d) => lines.push(...d.toString().split('\n').filter(Boolean)));
    let out = '';
    child.stdout.on('data', (d) => {
      out += d.toString();
      const m = / on 127\.0\.0\.1:(\d+),/.exec(out);
      if (m) resolve({ child, port: Number(m[1]), lines });
    });
    child.on('exit', (code) => reject(new Error(`pebbleway-server exited (${code}): ${lines.join('\n')}`)));
    child.on('error', reject);
  });
}

function findAll(node, test, found = []) {
  if (!node || typeof node !== 'object') return found;
  if (test(node)) found.push(node);
  for (const c of node.children || []) findAll(c, test, found);
  return found;
}

class Game {
  constructor(page) { this.page = page; }

  async tree() {
    const text = await this.page.evaluate('Module.UTF8ToString(Module._pebbleway_scene_tree())');
    return JSON.parse(text);
  }

  async stored(key) {
    return this.page.evaluate(
      `Module._pebbleway_store_has ? (Module.ccall('pebbleway_store_has', 'number', ['string'], [${JSON.stringify(key)}]) ?
         Module.ccall('pebbleway_store_get', 'string', ['string'], [${JSON.stringify(key)}]) : null) : undefined`);
  }

  // Waits until a shown node passes `test`; returns it.
  async waitForNode(test, what, timeoutMs = 30000) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      const hit = findAll(await this.tree(), (n) => n.shown && test(n))[0];
      if (hit) return hit;
      if (Date.now() > end) throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}`);
      await sleep(150);
    }
  }

  async canvasRect() {
    return this.page.evaluate('(() => { const r = Module.canvas.getBoundingClientRect(); return {x: r.left, y: r.top, w: r.width, h: r.height}; })()');
  }

  // Design units (origin bottom-left) to page pixels (origin top-left):
  // the design is shown whole at one scale in the middle of the canvas.
  async toPage([x, y]) {
    const r = this.rect || (this.rect = await this.canvasRect());
    const scale = Math.min(r.w / DESIGN_W, r.h / DESIGN_H);
    const left = r.x + (r.w - DESIGN_W * scale) / 2;
    const top = r.y + (r.h - DESIGN_H * scale) / 2;
    return [left + x * scale, top + (DESIGN_H - y) * scale];
  }

  async tap(point) {
    const [x, y] = await this.toPage(point);
    await this.page.touch('touchStart', x, y);
    await sleep(60);
    await this.page.touch('touchEnd', x, y);
  }

  async drag(from, to, seconds = 0.3) {
    const [x1, y1] = await this.toPage(from);
    const [x2, y2] = await this.toPage(to);
    const steps = 12;
    await this.page.touch('touchStart', x1, y1);
    for (let i = 1; i <= steps; ++i) {
      await sleep((seconds * 1000) / steps);
      await this.page.touch('touchMove', x1 + ((x2 - x1) * i) / steps, y1 + ((y2 - y1) * i) / steps);
    }
    await sleep(30);
    await this.page.touch('touchEnd', x2, y2);
  }
}

function firstFrame(page, what = 'the first frame') {
  return page.waitFor('typeof Module !== "undefined" && Module.pebblewayState === "first-frame" && Module.pebblewayFirstFrameMs',
    { timeoutMs: 60000, what });
}

// The game's own warnings and errors on the console since entry `from`:
// every line of the engine's log is a warning there, so a start and a play
// that go right write none. Parts that provoke a fault on purpose (a broken
// download, an empty pack shared, a second tab, a page never stored) are
// left out of the spans checked.
function expectQuietSince(page, from, what) {
  const loud = page.consoleEntries.slice(from).filter((e) => !['log', 'info', 'debug'].includes(e.type));
  if (loud.length) throw new Error(`${what} wrote to the console: ${loud.map((e) => `${e.type}: ${e.text}`).join('; ')}`);
}

async function openGame(page, url) {
  await page.send('Page.navigate', { url });
  return firstFrame(page);
}

// The game's data cut off on the way: the player sees the page's own short
// message, none of the raw error, and its button starts over, which loads
// the game. Returns the first frame's time of that second load.
async function failThenRetry(page, url, o) {
  await page.send('Network.enable');
  await page.send('Network.setBlockedURLs', { urls: ['*/pebbleway.data*'] });
  await page.send('Page.navigate', { url });
  const kind = await page.waitFor(
    '(() => { const b = document.getElementById("trouble"); return b && !b.hidden && b.dataset.kind; })()',
    { timeoutMs: 30000, what: 'the loading failure message' });
  const shown = await page.evaluate('document.body.innerText');
  writeFileSync(join(o.out, 'load-failure.png'), await page.screenshot());
  if (kind !== 'load') throw new Error(`a broken download is told as "${kind}"`);
  if (/error|uncaught|pebbleway\.data|exception/i.test(shown)) throw new Error(`the page shows raw error text: ${shown}`);
  await page.send('Network.setBlockedURLs', { urls: [] });
  // What the broken download wrote is its own; the retry starts clean.
  page.quietFrom = page.consoleEntries.length;
  await page.evaluate('document.getElementById("trouble-retry").click()');
  await sleep(200);
  const ms = await firstFrame(page, 'the first frame after the retry');
  log(`broken download: "${shown.replace(/\s+/g, ' ').trim()}"; the retry loaded the game`);
  return ms;
}

// The build folder on a plain static host, as `python3 -m http.server`
// serves it: no isolation headers, no content endpoints, and on the
// machine's LAN address (plain http there is no secure context) when it has
// one.
// The sounds' file waits until release() is called, so the game is seen
// playing before they arrive, and the board editor's tiles until
// releaseTiles(), so the editor is seen open before them.
function startStaticHost(dir) {
  let release;
  const released = new Promise((r) => { release = r; });
  let releaseTiles;
  const tilesReleased = new Promise((r) => { releaseTiles = r; });
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
    '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png' };
  const lan = Object.values(networkInterfaces()).flat().find((a) => a && a.family === 'IPv4' && !a.internal);
  const host = lan ? lan.address : '127.0.0.1';
  const requests = [];
  const server = createHttpServer((req, res) => {
    requests.push(req.url);
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).slice(1);
    let body;
    try {
      if (!/^[\w.-]+$/.test(name)) throw new Error('not a build file');
      body = readFileSync(join(dir, name));
    } catch {
      res.writeHead(404);
      res.end();
      return;
    }
    const send = () => {
      res.writeHead(200, { 'Content-Type': types[extname(name)] || 'application/octet-stream' });
      res.end(body);
    };
    if (name === 'pebbleway-sounds.data') released.then(send);
    else if (name === 'pebbleway-editor.data') tilesReleased.then(send);
    else send();
  });
  return new Promise((resolve) => server.listen(0, host, () => resolve({
    url: `http://${host}:${server.address().port}/pebbleway.html`, lan: Boolean(lan), release, releaseTiles, requests,
    close: () => { release(); releaseTiles(); server.close(); },
  })));
}

// The game on the static host: it starts, takes a touch and saves, and
// its sound runs.
async function playOnStaticHost(browser, o) {
  const host = await startStaticHost(o.pageDir);
  const page = await browser.newPage();
  try {
    await page.send('Runtime.enable');
    await page.send('Emulation.setDeviceMetricsOverride', PHONE);
    await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    const ms = await openGame(page, host.url);
    const where = await page.evaluate('({ isolated: self.crossOriginIsolated, secure: self.isSecureContext })');
    if (where.isolated) throw new Error('the static host\'s page is isolated; the test would prove nothing');
    if (host.lan && where.secure) throw new Error('the LAN address counts as a secure context');
    const game = new Game(page);
    await game.waitForNode((n) => n.kind === 'DialogPolicy', 'the policy dialog on the static host');
    await sleep(500);
    await game.tap(ACCEPT);
    await page.waitFor('Module.pebblewaySaves > 0 && !Module.pebblewayPending()',
      { timeoutMs: 10000, what: 'a save to IndexedDB on the static host' });
    // The sound device opens with the first sound, the accept button's click.
    const sound = await page.waitFor('Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state === "running" && "running"',
      { timeoutMs: 10000, what: 'the sound on the static host' });
    // The sounds come after the first frame: the click above found none yet
    // and the game went on; once their file arrives they are unpacked where
    // the game plays them from.
    if (await page.evaluate('Module.pebblewaySounds') !== 'loading') throw new Error('the sounds were not being fetched');
    host.release();
    const unpacked = await page.waitFor(
      'Module.pebblewaySounds === "arrived" && FS.readdir("/data/pebbleway/sound").filter((n) => /\\.(mp3|wav)$/.test(n)).length',
      { timeoutMs: 20000, what: 'the sounds unpacked after the first frame' });
    if (!await page.evaluate('document.getElementById("trouble").hidden')) throw new Error('the page shows a failure');
    expectQuietSince(page, 0, 'the game on a static host');
    // No content endpoints there: the update check's 404 is asked for once,
    // not again on another name of the same host.
    const checks = host.requests.filter((r) => r.startsWith('/paymentgame/naptien/getverupdate'));
    if (checks.length > 1) throw new Error(`the update check asked the static host ${checks.length} times: ${checks.join(', ')}`);
    log(`static host ${host.url} (${host.lan ? 'LAN address, not a secure context' : 'loopback'}, not isolated): ` +
      `first frame in ${ms.toFixed(0)} ms, saved, sound ${sound}, ${unpacked} sounds after the first frame`);
    await boardEditorBeforeItsTiles(page, game, host, o);
  } finally {
    await browser.send('Target.closeTarget', { targetId: page.targetId });
    host.close();
  }
}

// The page through nginx terminating TLS (a certificate made for this run):
// it loads over https, and with level 421 reached the game asks for page 21,
// whose page-link answer names an https address on the proxy, so the level
// past the packaged ones arrives through it and is built.
async function playOverTls(browser, tls, server, o) {
  const proxy = await startTlsProxy(tls.nginx, tls.dir, server.port);
  const page = await browser.newPage();
  const answers = [];
  browser.on((m) => {
    if (m.sessionId === page.sessionId && m.method === 'Network.responseReceived') {
      answers.push(`${m.params.response.status} ${m.params.response.url}`);
    }
  });
  try {
    await page.send('Runtime.enable');
    await page.send('Network.enable');
    await page.send('Emulation.setDeviceMetricsOverride', PHONE);
    await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    const url = `${proxy.url}/pebbleway.html`;
    const ms = await openGame(page, url);
    if (!await page.evaluate('self.isSecureContext && location.protocol === "https:"')) throw new Error('the page behind TLS is not a secure https page');
    const game = new Game(page);
    await game.waitForNode((n) => n.kind === 'DialogPolicy', 'the policy dialog over https');
    await sleep(500);
    await game.tap(ACCEPT);
    await game.waitForNode((n) => n.name === 'ball', 'level 1 over https');
    await page.evaluate("Module.ccall('pebbleway_store_set_int', null, ['string', 'number'], ['level_max', 421])");
    await sleep(300);
    await page.waitFor('!Module.pebblewayPending()', { timeoutMs: 10000, what: 'the progress saved over https' });
    // The start plays the last packaged level and fetches page 21 quietly;
    // once it is stored, the next start builds level 421 from it.
    game.rect = null;
    await openGame(page, url);
    await game.waitForNode((n) => typeof n.text === 'string' && /\b420\b/.test(n.text), 'level 420 over https');
    const end = Date.now() + 20000;
    while (!answers.some((a) => a.endsWith('/pages/page_21.txt'))) {
      if (Date.now() > end) throw new Error(`page 21 was never asked for over https: ${answers.filter((a) => !/\.(data|wasm|js|png)$/.test(a)).join('; ')}`);
      await sleep(100);
    }
    await sleep(300);
    await page.waitFor('!Module.pebblewayPending()', { timeoutMs: 10000, what: 'page 21 saved over https' });
    game.rect = null;
    await openGame(page, url);
    await game.waitForNode((n) => typeof n.text === 'string' && /\b421\b/.test(n.text), 'level 421 over https', 20000);
    await game.waitForNode((n) => n.name === 'ball', 'level 421 to be built over https');
    const link = answers.find((a) => a.includes('/getpebbleway?page=21'));
    const got = answers.find((a) => a.endsWith('/pages/page_21.txt'));
    if (!link || !link.startsWith(`200 ${proxy.url}/`)) throw new Error(`page 21's link was not answered over https: ${answers.join('; ')}`);
    if (!got || !got.startsWith(`200 ${proxy.url}/`)) throw new Error(`page 21 did not come over https: ${answers.join('; ')}`);
    if (!/"GET \/pages\/page_21\.txt HTTP\/1\.1" 200 /.test(proxy.log())) throw new Error(`nginx never passed page 21:\n${proxy.log()}`);
    writeFileSync(join(o.out, 'tls-level-421.png'), await page.screenshot());
    expectQuietSince(page, 0, 'the game behind TLS');
    log(`behind TLS ${proxy.url}: first frame in ${ms.toFixed(0)} ms; level 421 built from ${got.slice(4)}`);
  } finally {
    await browser.send('Target.closeTarget', { targetId: page.targetId });
    await proxy.stop();
  }
}

// The board editor opened while its tile sheet is still on the way shows
// blank palette boxes; once the file arrives the open editor draws them,
// with no reopening.
// A shown node once it has stopped moving: screens slide in, and on a busy
// machine their frames come slowly.
async function atRest(game, test, what) {
  let node = await game.waitForNode(test, what);
  for (const end = Date.now() + 10000; ;) {
    await sleep(300);
    const now = await game.waitForNode(test, what);
    if (now.world.x === node.world.x && now.world.y === node.world.y) return now;
    if (Date.now() > end) throw new Error(`${what} never came to rest`);
    node = now;
  }
}

async function boardEditorBeforeItsTiles(page, game, host, o) {
  game.rect = null;
  await openGame(page, `${host.url}?editor`);
  const addNew = await atRest(game, (n) => n.text === 'Add new', 'the editor\'s pack list on the static host');
  await game.tap([addNew.world.x, addNew.world.y]);
  await game.waitForNode((n) => n.text === 'Share Pack', 'the level list on the static host');
  const again = await atRest(game, (n) => n.text === 'Add new', 'the level list\'s "Add new" on the static host');
  await game.tap([again.world.x, again.world.y]);
  const box = await atRest(game, (n) => n.name === 'palette_0', 'the board editor\'s palette on the static host');
  if (await page.evaluate('Module.pebblewayEditorTiles') !== 'loading') throw new Error('the tiles were not on the way');
  // A few points across the box: its picture, or what lies under it.
  const [left, bottom, width, height] = box.bounds;
  const points = [];
  for (const [fx, fy] of [[0.5, 0.5], [0.25, 0.25], [0.75, 0.25], [0.25, 0.75], [0.75, 0.75]]) {
    points.push(await game.toPage([left + width * fx, bottom + height * fy]));
  }
  const vp = await page.evaluate('[innerWidth, innerHeight]');
  const look = async (png) => Promise.all(points.map(([x, y]) => pixelAt(page, png, x / vp[0], y / vp[1])));
  const before = await look(await page.screenshot());
  host.releaseTiles();
  await page.waitFor('Module.pebblewayEditorTiles === "arrived"', { timeoutMs: 20000, what: 'the tiles on the static host' });
  // A few frames on a busy machine: looked at until drawn or 8 s are gone.
  const changed = (after) => after.reduce((sum, p, i) =>
    sum + Math.abs(p[0] - before[i][0]) + Math.abs(p[1] - before[i][1]) + Math.abs(p[2] - before[i][2]), 0);
  let shot, after;
  for (const end = Date.now() + 8000; ;) {
    await sleep(200);
    shot = await page.screenshot();
    after = await look(shot);
    if (changed(after) >= 150 || Date.now() > end) break;
  }
  writeFileSync(join(o.out, 'board-editor-late-tiles.png'), shot);
  if (changed(after) < 150) {
    throw new Error(`the open board editor did not draw its tiles once they came (rgb ${before.map((p) => p.slice(0, 3))} ` +
      `then ${after.map((p) => p.slice(0, 3))})`);
  }
  log(`board editor opened before its tiles: palette rgb ${before[0].slice(0, 3)}, then ${after[0].slice(0, 3)} once they came`);
}

// The service worker has stored every file of the build.
async function offlineReady(page) {
  await page.waitFor('navigator.serviceWorker.controller !== null', { timeoutMs: 30000, what: 'the service worker' });
  return page.waitFor(`(async () => {
      const keys = (await caches.keys()).filter((k) => k.startsWith('pebbleway-'));
      if (keys.length !== 1) return false;
      const store = await caches.open(keys[0]);
      const have = await Promise.all(['pebbleway.html', 'pebbleway.js', 'pebbleway.wasm', 'pebbleway.data',
        'pebbleway.webmanifest'].map((f) => store.match(f)));
      return have.every(Boolean) && keys[0];
    })()`, { timeoutMs: 30000, what: 'the stored copy of the build' });
}

// A loopback port that nobody listens on.
function closedPort() {
  return new Promise((resolve) => {
    const s = createServer();
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

// A loopback server that misbehaves on purpose, for the client's bounds:
// /hang never answers, /trickle stops halfway through its body, /big
// announces and streams 8 MiB, /zeros answers bytes with zeros among them.
export const ZEROS = Buffer.from([0, 1, 0, 0, 2, 0, 255, 0]);
function startProbe() {
  const open = new Set();
  const server = createHttpServer((req, res) => {
    // Another origin: it must say the page may read it.
    const headers = { 'Access-Control-Allow-Origin': '*', 'Content-Type': 'application/octet-stream' };
    if (req.url === '/hang') return;  // kept open until the test ends
    if (req.url === '/trickle') {
      res.writeHead(200, { ...headers, 'Content-Length': '1000' });
      res.write(Buffer.alloc(500, 97));
      return;  // the other half never comes
    }
    if (req.url === '/big') {
      const chunk = Buffer.alloc(64 * 1024, 98);
      res.writeHead(200, { ...headers, 'Content-Length': String(8 * 1024 * 1024) });
      let sent = 0;
      const pump = () => {
        while (sent < 128 && res.write(chunk)) ++sent;
        if (sent >= 128) res.end(); else res.once('drain', pump);
      };
      pump();
      return;
    }
    if (req.url === '/zeros') {
      res.writeHead(200, { ...headers, 'Content-Length': String(ZEROS.length) });
      res.end(ZEROS);
      return;
    }
    res.writeHead(404, headers);
    res.end();
  });
  server.on('connection', (socket) => {
    open.add(socket);
    socket.on('close', () => open.delete(socket));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${server.address().port}`,
    close: () => { for (const s of open) s.destroy(); server.close(); },
  })));
}

// The HTTP client alone (pebbleway-http-check.html) against the same server
// and the misbehaving one.
async function checkHttp(page, base, o) {
  const probe = await startProbe();
  try {
    await checkHttpWith(page, base, o, probe.url);
  } finally {
    probe.close();
  }
}

// The HTTP client's test page is no file of the page's folder, and the
// server hands out nothing else: the browser is given its files from the
// build tree under the server's address, so the page runs on the server's
// own origin and every request it makes still goes to the server.
async function serveCheckPage(page, o, origin) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
  let active = true;
  page.browser.on((m) => {
    if (!active || m.sessionId !== page.sessionId || m.method !== 'Fetch.requestPaused') return;
    const name = new URL(m.params.request.url).pathname.slice(1);
    let body;
    try {
      body = readFileSync(join(o.tree, name));
    } catch {
      page.send('Fetch.failRequest', { requestId: m.params.requestId, errorReason: 'FileNotFound' }).catch(() => {});
      return;
    }
    page.send('Fetch.fulfillRequest', { requestId: m.params.requestId, responseCode: 200,
      responseHeaders: [{ name: 'Content-Type', value: types[extname(name)] || 'application/octet-stream' }],
      body: body.toString('base64') }).catch(() => {});
  });
  // A page given by DevTools counts as public, which may reach the loopback
  // probe only with the player's leave; the test gives it for the check.
  await page.browser.send('Browser.grantPermissions', { permissions: ['loopbackNetwork'], origin });
  await page.send('Fetch.enable', { patterns: [{ urlPattern: '*/pebbleway-http-check.*', requestStage: 'Request' }] });
  return async () => {
    active = false;
    await page.send('Fetch.disable');
    await page.browser.send('Browser.resetPermissions');
  };
}

async function checkHttpWith(page, base, o, probe) {
  // The server itself has no such page.
  const direct = await fetch(`${base}/pebbleway-http-check.html`);
  if (direct.status !== 404) throw new Error(`the server hands out the build tree's test page (${direct.status})`);
  const stopServing = await serveCheckPage(page, o, base);
  let report;
  try {
    await page.send('Page.navigate',
      { url: `${base}/pebbleway-http-check.html?closedPort=${await closedPort()}&probe=${encodeURIComponent(probe)}` });
    report = JSON.parse(await page.waitFor('typeof Module !== "undefined" && Module.httpCheck',
      { timeoutMs: 40000, what: 'the HTTP check' }));
  } finally {
    await stopServing();
  }
  const page21 = readFileSync(join(o.pages, 'page_21.txt'));
  const c = report.cases;
  const failures = [];
  const expect = (what, ok) => { if (!ok) failures.push(what); };
  expect('a page arrives whole', c.page.ok && c.page.status === 200 && c.page.bodyBytes === page21.length &&
    page21.subarray(0, 40).toString('hex') === c.page.bodyStart);
  expect('headers as on the desktop', /^HTTP\/1\.1 200/.test(c.page.headers) && /content-type: text\/plain/i.test(c.page.headers) &&
    !c.page.headers.includes('\0'));
  expect('a 404 is an answer', c.missing.ok && c.missing.status === 404 && c.missing.bodyBytes > 0);
  expect('only http and https', !c.scheme.ok && c.scheme.error.includes('unsupported URL'));
  expect('the body cap', !c.cap.ok && c.cap.status === 0 && c.cap.bodyBytes === 0 && c.cap.error.includes('larger than 16 bytes'));
  expect('no redirect unless asked', !c.redirect.ok && c.redirect.error.includes('redirected'));
  expect('a redirect when asked', c.redirectFollowed.ok && c.redirectFollowed.status === 200 &&
    c.redirectFollowed.bodyStart.startsWith(Buffer.from('<!doctype html>').toString('hex')));
  expect('a refused connection fails', !c.refused.ok && c.refused.status === 0 && c.refused.error !== '');
  expect('a POST gets its answer', c.post.ok && c.post.status >= 400);
  expect('the update check', c.update.ok && c.update.status === 200 &&
    c.update.bodyStart.startsWith(Buffer.from('{"link"').toString('hex')));
  expect('the connect timeout', !c.hang.ok && c.hang.status === 0 && /timed out/i.test(c.hang.error));
  expect('the total cap, and a half body is no answer', !c.trickle.ok && c.trickle.bodyBytes === 0 && /timed out/i.test(c.trickle.error));
  expect('an announced body over the cap', !c.big.ok && c.big.bodyBytes === 0 && c.big.error.includes('larger than 1024 bytes'));
  expect('zero bytes kept', c.zeros.ok && c.zeros.bodyBytes === ZEROS.length && c.zeros.bodyStart === ZEROS.toString('hex'));
  expect('callbacks on the main thread inside pump()', Object.values(c).every((r) => r.done && r.inPump && r.onMain));
  expect('shutdown drops what was under way', report.shutdownDropped);
  if (failures.length) throw new Error(`HTTP client in the browser: ${failures.join('; ')}\n${JSON.stringify(c, null, 1)}`);
  log(`HTTP client in the browser: ${Object.keys(c).length} requests as expected`);
}

// Plays one shortest solution (from the level tools) on the board shown,
// by touch, until the level-complete dialog appears.
async function solve(game, board, solution) {
  const [left, bottom, width] = board.bounds;
  const unit = width / BOARD_UNITS;
  const onScreen = ([bx, by]) => [left + bx * unit, bottom + by * unit];
  for (const m of solution.moves) {
    if (m.kind === 'tap') await game.tap(onScreen(m.from));
    else await game.drag(onScreen(m.from), onScreen(m.to));
    await sleep(350);
  }
  return game.waitForNode((n) => n.kind === 'DialogWinGame', `level ${solution.level}'s level-complete dialog`, 45000);
}

// The colour of a screenshot at a point given in fractions of its size,
// read back by the page's own image decoder.
async function pixelAt(page, png, fx, fy) {
  return page.evaluate(`(async () => {
      const img = new Image();
      img.src = 'data:image/png;base64,${png.toString('base64')}';
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      return Array.from(g.getImageData(Math.floor(img.width * ${fx}), Math.floor(img.height * ${fy}), 1, 1).data);
    })()`);
}

// The phone turned on its side and back. Each time the canvas re-fits the
// whole screen and the game's drawing size follows it. On its side (a
// small phone's 720 x 405 and a large one's 844 x 390) the page shows its
// drawn "turn your phone" screen over the game, in the game's colours, and
// a touch on the level button does not reach the game. Upright again that
// screen is gone and a touch lands on what it points at: the level button
// opens the level selection.
async function turnAndTouch(page, game, o) {
  const upright = await page.evaluate('[Module.canvas.width, Module.canvas.getBoundingClientRect().width]');
  const density = upright[0] / upright[1];
  const landscape = { screenOrientation: { type: 'landscapePrimary', angle: 90 } };
  const turns = [
    ['landscape', { ...PHONE, width: PHONE.height, height: PHONE.width, ...landscape }],
    ['landscape', { ...PHONE, width: 844, height: 390, ...landscape }],
    ['portrait', { ...PHONE, screenOrientation: { type: 'portraitPrimary', angle: 0 } }],
  ];
  const seen = [];
  for (const [name, metrics] of turns) {
    const size = `${metrics.width}x${metrics.height}`;
    await page.send('Emulation.setDeviceMetricsOverride', metrics);
    const fit = await page.waitFor(`(() => {
        const r = Module.canvas.getBoundingClientRect();
        const ok = Math.abs(r.width - ${metrics.width}) <= 1 && Math.abs(r.height - ${metrics.height}) <= 1 && r.left === 0 &&
          Math.abs(Module.canvas.width - r.width * ${density}) <= 2 && Math.abs(Module.canvas.height - r.height * ${density}) <= 2;
        return ok && [screen.orientation.type, r.width, r.height, r.left, Module.canvas.width, Module.canvas.height];
      })()`, { timeoutMs: 5000, what: `the canvas to re-fit the ${name} screen` });
    if (!fit[0].startsWith(name)) throw new Error(`the screen reads as ${fit[0]}, not ${name}`);
    await sleep(300);
    game.rect = null;
    const turnScreen = await page.evaluate(`(() => {
        const t = document.getElementById('turn');
        const r = t.getBoundingClientRect();
        return !t.hidden && getComputedStyle(t).display !== 'none' && r.width >= innerWidth && r.height >= innerHeight &&
          document.getElementById('turn-text').textContent;
      })()`);
    const levels = await game.waitForNode((n) => n.name === 'button_levels', 'the level button');
    if (name === 'landscape') {
      if (!turnScreen) throw new Error(`the ${size} screen on its side shows no "turn your phone" screen`);
      const shot = await page.screenshot();
      writeFileSync(join(o.out, `turned-landscape-${size}.png`), shot);
      // The drawn screen, not the game's black or the board: its own colour
      // at the edge and the phone drawn in the middle.
      const edge = await pixelAt(page, shot, 0.04, 0.5);
      if (Math.abs(edge[0] - 45) > 8 || Math.abs(edge[1] - 32) > 8 || Math.abs(edge[2] - 67) > 8) {
        throw new Error(`the turn screen's edge is rgb ${edge.slice(0, 3)}, not the screen's colour`);
      }
      await game.tap([levels.world.x, levels.world.y]);
      await sleep(800);
      if (findAll(await game.tree(), (n) => n.kind === 'DialogSelectLevel').length) {
        throw new Error(`a touch on the ${size} turn screen reached the game`);
      }
      seen.push(`${name} ${size}: "${turnScreen}" (drawn ${fit[4]} x ${fit[5]})`);
      continue;
    }
    if (turnScreen) throw new Error('the upright screen still shows the "turn your phone" screen');
    await game.tap([levels.world.x, levels.world.y]);
    await game.waitForNode((n) => n.kind === 'DialogSelectLevel', `the level selection opened by a touch on the ${name} screen`, 5000);
    await sleep(400);  // the dialog's entrance
    writeFileSync(join(o.out, `turned-${name}.png`), await page.screenshot());
    await page.send('Input.dispatchKeyEvent', { type: 'keyDown', key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27 });
    await page.send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27 });
    const end = Date.now() + 5000;
    while (findAll(await game.tree(), (n) => n.kind === 'DialogSelectLevel').length) {
      if (Date.now() > end) throw new Error(`the level selection stays on the ${name} screen after Back`);
      await sleep(100);
    }
    // Beside the design, the screen shows the play screen's backdrop, not
    // the page's black.
    const margin = await pixelAt(page, await page.screenshot(), 0.04, 0.5);
    if (margin[0] + margin[1] + margin[2] < 15) throw new Error(`the ${name} screen's edge is bare (${margin})`);
    seen.push(`${name} ${fit[1].toFixed(0)} x ${fit[2].toFixed(0)} at x ${fit[3].toFixed(0)} (drawn ${fit[4]} x ${fit[5]}, ` +
      `edge rgb ${margin.slice(0, 3)}); a touch opened the level selection`);
  }
  game.rect = null;
  log(`turned: ${seen.join(', then ')}`);
}

// No frame held by a search. Without threads the stars' search runs a few
// milliseconds at each frame, and a touch that comes before the stars stand
// is kept instead of waiting for them. Played from a server of the test's
// own whose page 21 holds one of the hardest 5 x 5 levels (level 421) and a
// downloaded board with no route and more boards in reach than any search
// may meet (level 422): each is touched at once when built, and from the
// touch on no task of the page's main thread, where the frames are drawn,
// runs over 50 ms (the goal, printed; on a machine busy with other work a
// sliced frame can still run past it, so the run fails only past
// MOST_TASK_MS, well under the 374 ms one whole search held the frame).
// The second board's search stops at its budget only after the touch, so
// the touch came while it ran.
const HARDEST_FIVE = { page: 57, id: 2 };
const NO_ROUTE = ';5;68,4,6,8,10,12,14,16,18,20,22,24,26,60,62,0,0,2,4,3,6,8,10,3,72;0,1;2,0;68,72';
const MOST_FRAME_MS = 50;
const MOST_TASK_MS = 250;
// Installed before the page's own scripts, so no long task goes unseen.
const LONG_TASKS = `self.pebblewayLongTasks = [];
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) self.pebblewayLongTasks.push([e.startTime, e.duration]);
  }).observe({ type: 'longtask', buffered: true });`;

function withLevel(page, id, data) {
  const head = `{"id":${id},"data":"`;
  const from = page.indexOf(head) + head.length;
  if (from < head.length) throw new Error(`no level ${id} on the page`);
  return page.slice(0, from) + data + page.slice(page.indexOf('"', from));
}

function recordOf(page, id) {
  const head = `{"id":${id},"data":"`;
  const from = page.indexOf(head) + head.length;
  return page.slice(from, page.indexOf('"', from));
}

async function noFrameHeld(browser, o) {
  const pages = join(o.out, 'frame-check-pages');
  rmSync(pages, { recursive: true, force: true });
  cpSync(o.pages, pages, { recursive: true });
  const hardest = recordOf(readFileSync(join(o.pages, `page_${HARDEST_FIVE.page}.txt`), 'utf8'), HARDEST_FIVE.id);
  const page21 = join(pages, 'page_21.txt');
  writeFileSync(page21, withLevel(withLevel(readFileSync(page21, 'utf8'), 1, hardest), 2, NO_ROUTE));
  const server = await startServer({ ...o, pages });
  const page = await browser.newPage();
  try {
    await page.send('Runtime.enable');
    await page.send('Page.enable');
    await page.send('Page.addScriptToEvaluateOnNewDocument', { source: LONG_TASKS });
    await page.send('Emulation.setDeviceMetricsOverride', PHONE);
    await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    const url = `http://127.0.0.1:${server.port}/pebbleway.html`;
    const game = new Game(page);
    await openGame(page, url);
    await game.waitForNode((n) => n.kind === 'DialogPolicy', 'the policy dialog');
    await sleep(500);
    await game.tap(ACCEPT);
    await game.waitForNode((n) => n.name === 'ball', 'level 1');
    const reach = async (level) => {
      await page.evaluate(`Module.ccall('pebbleway_store_set_int', null, ['string', 'number'], ['level_max', ${level}])`);
      await sleep(300);
      await page.waitFor('!Module.pebblewayPending()', { timeoutMs: 10000, what: 'the progress saved' });
      game.rect = null;
      await openGame(page, url);
    };
    // The start plays the last packaged level and fetches page 21 quietly.
    await reach(421);
    await game.waitForNode((n) => typeof n.text === 'string' && /\b420\b/.test(n.text), 'level 420');
    const end = Date.now() + 20000;
    while (!server.lines.some((l) => /"GET \/pages\/page_21\.txt[^"]*" 200 /.test(l))) {
      if (Date.now() > end) throw new Error(`page 21 was never fetched:\n${server.lines.join('\n')}`);
      await sleep(100);
    }
    await sleep(300);
    await page.waitFor('!Module.pebblewayPending()', { timeoutMs: 10000, what: 'page 21 saved' });
    const seen = [];
    for (const level of [421, 422]) {
      if (level !== 421) await reach(level);
      else {
        game.rect = null;
        await openGame(page, url);
      }
      await game.waitForNode((n) => typeof n.text === 'string' && new RegExp(`\\b${level}\\b`).test(n.text), `level ${level}`, 20000);
      const board = await game.waitForNode((n) => n.name === 'board', `level ${level}'s board`);
      const logged = page.consoleLines.length;
      const from = await page.evaluate('performance.now()');
      // A drag across the middle of the board, the moment it stands.
      const [left, bottom, width] = board.bounds;
      const cell = width / 5;
      await game.drag([left + 2.5 * cell, bottom + 2.5 * cell], [left + 3.5 * cell, bottom + 2.5 * cell], 0.2);
      if (level === 422) {
        const stopEnd = Date.now() + 60000;
        while (!page.consoleLines.slice(logged).some((l) => l.includes('stars: the search stopped at its budget'))) {
          if (Date.now() > stopEnd) throw new Error('the stars\' search of the board with no route never stopped at its budget');
          await sleep(100);
        }
      }
      await sleep(2000);
      const tasks = (await page.evaluate('self.pebblewayLongTasks')).filter(([start]) => start >= from);
      const longest = tasks.reduce((m, [, d]) => Math.max(m, d), 0);
      if (longest > MOST_TASK_MS) {
        throw new Error(`level ${level}: a task of ${longest.toFixed(0)} ms held the frame after the first touch (${tasks.length} over ${MOST_FRAME_MS} ms)`);
      }
      seen.push(`level ${level} ${tasks.length ? `longest task ${longest.toFixed(0)} ms` : 'no task over 50 ms'}`);
    }
    log(`no frame held by a search after the first touch: ${seen.join(', ')}`);
  } finally {
    await browser.send('Target.closeTarget', { targetId: page.targetId });
    server.child.kill('SIGTERM');
    rmSync(pages, { recursive: true, force: true });
  }
}

// With no network, a level on a page never downloaded: the progress says
// level 421 is open, the start falls back to the last packaged level, and
// once it is solved the next level's page cannot come. The game's own
// failure dialog tells so, not a hang or the page's raw error.
async function offlineMissingPage(page, game, url, o) {
  await page.evaluate("Module.ccall('pebbleway_store_set_int', null, ['string', 'number'], ['level_max', 421])");
  await sleep(300);
  await page.waitFor('!Module.pebblewayPending()', { timeoutMs: 10000, what: 'the progress saved to IndexedDB' });
  game.rect = null;
  await openGame(page, url);
  await game.waitForNode((n) => typeof n.text === 'string' && /\b420\b/.test(n.text), 'level 420 offline');
  const board = await game.waitForNode((n) => n.name === 'ball', 'level 420 to be built')
    .then(async () => game.waitForNode((n) => n.name === 'board', 'the board'));
  await sleep(1500);
  const won = await solve(game, board, JSON.parse(execFileSync(o.moves, ['420', o.assets]).toString()));
  await sleep(800);  // the dialog's entrance
  const dialog = await game.waitForNode((n) => n.kind === won.kind, 'the level-complete dialog at rest');
  const next = findAll(dialog, (n) => n.shown && n.name === 'button_next')[0];
  if (!next) throw new Error('the level-complete dialog has no next button');
  await game.tap([next.world.x, next.world.y]);
  const failure = await game.waitForNode((n) => n.kind === 'DialogDownloadFaile', 'the game\'s failure dialog', 20000);
  const words = findAll(failure, (n) => typeof n.text === 'string' && n.text).map((n) => n.text).join(' ');
  if (!/connection/i.test(words)) throw new Error(`the failure dialog says "${words}"`);
  if (!await page.evaluate('document.getElementById("trouble").hidden')) throw new Error('the page shows its own failure over the game');
  writeFileSync(join(o.out, 'offline-missing-page.png'), await page.screenshot());
  log(`offline, level 421's page not stored: the game's failure dialog ("${words}")`);
}

// "Share Pack" in the browser: an empty pack is refused with the game's
// message and nothing is downloaded; with a level in it, the browser
// downloads the pack's page, which reads back as that level.
async function sharePack(browser, page, game, share, o) {
  const folder = mkdtempSync(join(tmpdir(), 'pebbleway-downloads-'));
  const begun = [];
  const done = [];
  browser.on((m) => {
    if (m.method === 'Browser.downloadWillBegin') begun.push(m.params.suggestedFilename);
    if (m.method === 'Browser.downloadProgress' && m.params.state === 'completed') done.push(m.params.guid);
  });
  try {
    await browser.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder, eventsEnabled: true });
    await game.tap([share.world.x, share.world.y]);
    await game.waitForNode((n) => n.text === 'Pack not exported: the pack has no levels', 'the empty pack refused', 5000);
    await sleep(500);
    if (begun.length) throw new Error(`an empty pack was downloaded as ${begun.join(', ')}`);

    const packs = await page.evaluate('FS.readdir("/data/pebbleway/map/1").filter((n) => /^[0-9]+$/.test(n))');
    if (packs.length !== 1) throw new Error(`the editor holds packs ${JSON.stringify(packs)}, not the one made`);
    const level = readFileSync(join(o.assets, 'particle/page_0.txt'), 'utf8').split('\n').find((l) => l.startsWith('{"id":1,')).replace(/,\s*$/, '');
    await page.evaluate(`FS.writeFile(${JSON.stringify(`/data/pebbleway/map/1/${packs[0]}/1.txt`)}, ${JSON.stringify(level)})`);
    const name = `pack_${packs[0]}.txt`;
    await sleep(2200);  // the refusal's toast is gone
    await game.tap([share.world.x, share.world.y]);
    await game.waitForNode((n) => n.text === `Pack downloaded: ${name}`, 'the pack downloaded', 5000);
    const end = Date.now() + 10000;
    while (!done.length && Date.now() < end) await sleep(100);
    if (begun.join() !== name || done.length !== 1) throw new Error(`downloads ${JSON.stringify(begun)}, ${done.length} completed`);
    const text = readFileSync(join(folder, name), 'utf8');
    const entries = JSON.parse(text).list;
    if (text !== `{"list":[\n${level}\n]}` || entries.length !== 1 || entries[0].id !== 1) {
      throw new Error(`the downloaded pack is not the pack's page: ${text}`);
    }
    log(`Share Pack: the empty pack refused; ${name} downloaded by the browser (${text.length} bytes, level 1)`);
  } finally {
    await browser.send('Browser.setDownloadBehavior', { behavior: 'default' }).catch(() => {});
    rmSync(folder, { recursive: true, force: true });
  }
}

// The board editor's tiles come after the first frame: once they are
// there, the board editor opens with its palette and nothing is missing.
async function openBoardEditor(page, game, o) {
  await page.waitFor('Module.pebblewayEditorTiles === "arrived" && FS.analyzePath("/assets/datar/dat1534e.dat").exists',
    { timeoutMs: 20000, what: 'the board editor\'s tiles after the first frame' });
  const addNew = findAll(await game.tree(), (n) => n.shown && n.text === 'Add new')[0];
  if (!addNew) throw new Error('the level list has no "Add new"');
  await game.tap([addNew.world.x, addNew.world.y]);
  await game.waitForNode((n) => n.kind === 'SetupBoxModel', 'the board editor\'s palette');
  await sleep(800);
  const missing = page.consoleLines.filter((l) => /dat1534e|block_tool/.test(l));
  if (missing.length) throw new Error(`the board editor lacks its tiles: ${missing.join('; ')}`);
  writeFileSync(join(o.out, 'board-editor.png'), await page.screenshot());
  log('board editor: its tiles arrived after the first frame and show');
}

// The browser's languages choose the game's: with Japanese and with German
// first in navigator.languages the game draws that language's texts (its
// policy dialog or, once accepted, the level plate and the move counter).
async function speaksTheBrowsersLanguage(browser, url) {
  const { userAgent } = await browser.send('Browser.getVersion');
  const cases = [
    { accept: 'ja-JP,ja,en', words: /^(ポリシー|レベル \d+|手数：)/ },
    { accept: 'de-DE,de,en', words: /^(DATENSCHUTZ|Züge: )/ },
  ];
  for (const c of cases) {
    const page = await browser.newPage();
    try {
      await page.send('Runtime.enable');
      await page.send('Emulation.setUserAgentOverride', { userAgent, acceptLanguage: c.accept });
      await page.send('Emulation.setDeviceMetricsOverride', PHONE);
      await openGame(page, url);
      const languages = await page.evaluate('navigator.languages.join(",")');
      const game = new Game(page);
      const label = await game.waitForNode((n) => typeof n.text === 'string' && c.words.test(n.text),
        `a ${c.accept} text drawn (navigator.languages ${languages})`);
      log(`navigator.languages ${languages}: the game draws "${label.text}"`);
    } finally {
      await browser.send('Target.closeTarget', { targetId: page.targetId });
    }
  }
}

async function main() {
  const o = options();
  mkdirSync(o.out, { recursive: true });
  const size = (f) => statSync(join(o.pageDir, f)).size;
  const wasm = size('pebbleway.wasm');
  const data = size('pebbleway.data');
  log(`page: wasm ${wasm} bytes + data ${data} bytes = ${((wasm + data) / 1048576).toFixed(2)} MiB (js ${size('pebbleway.js')} bytes)`);

  const solution = JSON.parse(execFileSync(o.moves, ['1', o.assets]).toString());
  log(`level 1: ${solution.n} x ${solution.n}, ${solution.moves.length} moves`);

  const server = await startServer(o);
  const url = `http://127.0.0.1:${server.port}/pebbleway.html`;
  const tls = tlsTools();
  const extraArgs = [];
  if (!tls.missing) {
    tls.dir = join(o.out, 'tls');
    extraArgs.push(`--ignore-certificate-errors-spki-list=${makeCertificate(tls.dir)}`);
  }
  const browser = await Browser.launch({ executable: o.chromium, extraArgs, log: (l) => { if (!l.startsWith('[chromium]')) log(l); } });
  const wire = new WireBytes(browser);
  let page;
  try {
    page = await browser.newPage();
    await page.send('Runtime.enable');
    await page.send('Page.enable');
    wire.watch(page.sessionId);
    await wire.watchServiceWorkers();
    await page.send('Emulation.setDeviceMetricsOverride', PHONE);
    await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    const game = new Game(page);
    await checkHttp(page, `http://127.0.0.1:${server.port}`, o);

    // The broken download and its retry together: at least what a first
    // visit sends (the retry only revalidates what the broken one got).
    wire.start();
    const firstMs = await failThenRetry(page, url, o);
    const firstBytes = wire.stop(await page.evaluate('performance.timeOrigin + Module.pebblewayFirstFrameMs'));
    log(`first visit before the first frame: ${describe(firstBytes)}`);
    if (firstBytes.total > FIRST_VISIT_BYTES) throw new Error(`the first visit sent ${firstBytes.total} bytes before the first frame, over ${FIRST_VISIT_BYTES}`);
    const times = await page.evaluate('Module.pebblewayTimes');
    log(`load to first frame: ${firstMs.toFixed(0)} ms (${Object.entries(times).map(([k, v]) => `${k} ${v.toFixed(0)}`).join(', ')})`);
    const rect = await game.canvasRect();
    log(`canvas ${rect.w} x ${rect.h} CSS pixels in a ${PHONE.width} x ${PHONE.height} viewport`);
    if (Math.abs(rect.w - PHONE.width) > 1 || Math.abs(rect.h - PHONE.height) > 1) throw new Error('the canvas does not fill the phone screen');

    // Splash, then the policy dialog.
    await game.waitForNode((n) => n.kind === 'DialogPolicy', 'the policy dialog');
    writeFileSync(join(o.out, 'policy.png'), await page.screenshot());
    await sleep(500);  // the dialog's entrance
    // One touch at a time, as on a phone: a second finger lifted on the
    // accept button while the first still rests elsewhere does nothing.
    const [hx, hy] = await game.toPage(HOLD);
    const [ax, ay] = await game.toPage(ACCEPT);
    await page.touches('touchStart', [{ x: hx, y: hy, id: 1 }]);
    await sleep(100);
    await page.touches('touchStart', [{ x: hx, y: hy, id: 1 }, { x: ax, y: ay, id: 2 }]);
    await sleep(100);
    await page.touches('touchEnd', [{ x: hx, y: hy, id: 1 }]);
    await sleep(400);
    await page.touches('touchEnd', []);
    await sleep(400);
    await game.waitForNode((n) => n.kind === 'DialogPolicy', 'the policy dialog to stay after a second finger', 1000);
    await game.tap(ACCEPT);
    const board = await game.waitForNode((n) => n.name === 'ball', 'the level to be built')
      .then(async () => game.waitForNode((n) => n.name === 'board', 'the board'));
    if (findAll(await game.tree(), (n) => n.shown && n.kind === 'DialogPolicy').length) throw new Error('the policy dialog is still shown');
    // The game's own update check after the splash reached the server that
    // served the page.
    if (!server.lines.some((l) => /"GET \/paymentgame\/naptien\/getverupdate\?[^"]*" 200 /.test(l))) {
      throw new Error(`the game's update check never reached the server:\n${server.lines.join('\n')}`);
    }
    // The page tells the configuration it is the browser build.
    if (!server.lines.some((l) => /"GET \/paymentgame\/naptien\/getverupdate\?platform=web&/.test(l))) {
      throw new Error(`the update check does not say platform=web:\n${server.lines.filter((l) => /getverupdate/.test(l)).join('\n')}`);
    }
    await sleep(1500);  // the characters walk in; the board takes touches at once, but let it settle
    await solve(game, board, solution);
    await sleep(800);  // let the dialog finish its entrance for the picture
    writeFileSync(join(o.out, 'level-complete.png'), await page.screenshot());
    log(`level-complete dialog shown; screenshot ${join(o.out, 'level-complete.png')}`);
    const levelMax = await game.stored('level_max');
    if (levelMax !== '2') throw new Error(`level_max is ${levelMax} after level 1, not 2`);
    // Everything written must have reached IndexedDB before the reload.
    await page.waitFor('Module.pebblewaySaves > 0 && !Module.pebblewayPending()', { timeoutMs: 10000, what: 'the save to IndexedDB' });

    // The repeat visit: the service worker holds the build by now.
    await offlineReady(page);
    wire.start();
    await page.send('Page.reload', { ignoreCache: false });
    await sleep(200);
    game.rect = null;
    const againMs = await page.waitFor(
      'typeof Module !== "undefined" && Module.pebblewayState === "first-frame" && Module.pebblewayFirstFrameMs',
      { timeoutMs: 60000, what: 'the first frame after the reload' });
    const againBytes = wire.stop(await page.evaluate('performance.timeOrigin + Module.pebblewayFirstFrameMs'));
    log(`load to first frame after reload: ${againMs.toFixed(0)} ms; ${describe(againBytes)}`);
    if (againBytes.total >= REPEAT_VISIT_BYTES) throw new Error(`the repeat visit sent ${againBytes.total} bytes before the first frame, not under ${REPEAT_VISIT_BYTES}`);
    if (!againBytes.requests.some((r) => r.stored && /pebbleway\.wasm$/.test(r.url))) throw new Error('the repeat visit did not take the module from the service worker');
    const kept = await game.stored('level_max');
    const policy = await game.stored('key_policy_x');
    log(`after reload: level_max ${kept}, key_policy_x ${policy}`);
    if (kept !== '2') throw new Error(`level_max is ${kept} after the reload, not 2`);
    if (policy !== '1' && policy !== 'true') throw new Error(`the accepted policy was not kept (${policy})`);
    // The accepted policy is not asked again; level 2 is built instead.
    await game.waitForNode((n) => n.name === 'ball', 'level 2 to be built after the reload');
    if (findAll(await game.tree(), (n) => n.shown && n.kind === 'DialogPolicy').length) throw new Error('the policy was asked again');
    writeFileSync(join(o.out, 'after-reload.png'), await page.screenshot());
    await turnAndTouch(page, game, o);
    expectQuietSince(page, page.quietFrom, 'the first visit, level 1, the reload and the turns');

    // The level editor of the same page: its pack list, a new pack's level
    // list after a touch on "Add new", its "Share Pack", and the board
    // editor with the tile atlas that came after the first frame.
    game.rect = null;
    const editorFrom = page.consoleEntries.length;
    await openGame(page, `${url}?editor`);
    const labelled = (text) => (n) => n.text === text;
    const addNew = await game.waitForNode(labelled('Add new'), 'the editor\'s pack list');
    await sleep(300);
    await game.tap([addNew.world.x, addNew.world.y]);
    await game.waitForNode(labelled('Share Pack'), 'the level list of the new pack');
    await sleep(800);  // the screen's entrance
    const share = await game.waitForNode(labelled('Share Pack'), 'the level list at rest');
    writeFileSync(join(o.out, 'editor.png'), await page.screenshot());
    log('level editor: pack list and a new pack\'s level list');
    expectQuietSince(page, editorFrom, 'the level editor');
    await sharePack(browser, page, game, share, o);
    const boardFrom = page.consoleEntries.length;
    await openBoardEditor(page, game, o);
    expectQuietSince(page, boardFrom, 'the board editor');

    // A wide desktop window (a mouse, no touch screen) is filled too, and the
    // game follows its size: no "turn your phone" screen there.
    await page.send('Emulation.setTouchEmulationEnabled', { enabled: false });
    await page.send('Emulation.setDeviceMetricsOverride', { width: 1280, height: 720, deviceScaleFactor: 1, mobile: false });
    await sleep(500);
    const wide = await game.canvasRect();
    log(`wide screen: canvas ${wide.w.toFixed(0)} x ${wide.h.toFixed(0)} at x ${wide.x.toFixed(0)}`);
    if (Math.abs(wide.w - 1280) > 1 || Math.abs(wide.h - 720) > 1 || wide.x !== 0) {
      throw new Error('the canvas does not fill the wide screen');
    }
    const backing = await page.evaluate('[Module.canvas.width, Module.canvas.height]');
    if (backing[0] !== 1280 || backing[1] !== 720) throw new Error(`the game did not follow the resize (canvas ${backing})`);
    if (await page.evaluate('!document.getElementById("turn").hidden')) {
      throw new Error('the wide desktop window shows the "turn your phone" screen');
    }
    await sleep(300);
    const wideShot = await page.screenshot();
    writeFileSync(join(o.out, 'wide.png'), wideShot);
    // The board editor's scene runs on beside its design area too.
    const edge = await pixelAt(page, wideShot, 0.04, 0.5);
    if (edge[0] + edge[1] + edge[2] < 15) throw new Error(`the board editor's edge on the wide screen is bare (${edge})`);
    // The phone again, upright, for what follows.
    await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    await page.send('Emulation.setDeviceMetricsOverride', PHONE);

    // A second tab of the game plays but keeps nothing, so the two never
    // copy their files over each other's.
    const second = await browser.newPage();
    await second.send('Runtime.enable');
    await openGame(second, url);
    if (!(await second.evaluate('Module.pebblewayNotSaving === true'))) throw new Error('a second tab would save too');
    if (await page.evaluate('Module.pebblewayNotSaving === true')) throw new Error('the first tab stopped saving');
    log('a second tab plays without saving');
    await browser.send('Target.closeTarget', { targetId: second.targetId });
    if (tls.missing) log(`TLS proxy part skipped: ${tls.missing} (scripts/setup installs it)`);
    else await playOverTls(browser, tls, server, o);
    await speaksTheBrowsersLanguage(browser, url);
    await playOnStaticHost(browser, o);
    await newBuildReachesReturningPlayers(browser, o, { startServer, openGame, offlineReady, log });
    await noFrameHeld(browser, o);

    // Installable, and with the server gone the page starts from its stored
    // copy and builds the level its stored progress reached.
    const { installabilityErrors } = await page.send('Page.getInstallabilityErrors');
    if (installabilityErrors.length) throw new Error(`not installable: ${JSON.stringify(installabilityErrors)}`);
    const store = await offlineReady(page);
    const gone = new Promise((r) => server.child.once('exit', r));
    server.child.kill('SIGTERM');
    await gone;
    game.rect = null;
    const offlineFrom = page.consoleEntries.length;
    await page.send('Page.navigate', { url });
    const offlineMs = await firstFrame(page, 'the first frame with the server gone');
    await game.waitForNode((n) => n.name === 'ball', 'the stored level to be built offline');
    expectQuietSince(page, offlineFrom, 'the offline start');
    if ((await game.stored('level_max')) !== '2') throw new Error('the stored progress is not there offline');
    writeFileSync(join(o.out, 'offline.png'), await page.screenshot());
    log(`installable; offline from ${store}: first frame in ${offlineMs.toFixed(0)} ms, level 2 built`);
    await offlineMissingPage(page, game, url, o);
    log('browser test passed');
  } catch (e) {
    if (page) {
      try { writeFileSync(join(o.out, 'failure.png'), await page.screenshot()); } catch { /* no picture */ }
      log(`failure screenshot: ${join(o.out, 'failure.png')}`);
    }
    throw e;
  } finally {
    await browser.close();
    server.child.kill('SIGTERM');
  }
}

main().catch((e) => {
  console.error(`browser test failed: ${e.message}`);
  process.exit(1);
});
