// A new build reaches a returning player: build A is served and visited
// until its service worker holds it, some progress is saved, then build B
// (the same files with another build hash, and a mark in its page) takes
// its place on the same address. The next visit still starts from the
// stored A while the worker finds B and stores it; the visit after that
// runs B. A's stored copy is gone by then, and the progress and every file
// the game kept (level pages among them) are still there.
import { cpSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const MARK = '<meta name="pebbleway-build" content="b">';

function storeValue(page, key) {
  return page.evaluate(`Module.ccall('pebbleway_store_has', 'number', ['string'], [${JSON.stringify(key)}]) ?
    Module.ccall('pebbleway_store_get', 'string', ['string'], [${JSON.stringify(key)}]) : null`);
}

// Every file the game keeps in the browser's storage (progress, downloaded
// level pages, unpacked sounds), by name.
const keptFiles = `(() => {
  const names = [];
  const walk = (dir) => { for (const n of FS.readdir(dir)) {
    if (n === '.' || n === '..') continue;
    const p = dir + '/' + n;
    if (FS.isDir(FS.stat(p).mode)) walk(p); else names.push(p);
  } };
  walk('/data/pebbleway');
  return names;
})()`;

const storesNow = `(async () => (await caches.keys()).filter((k) => k.startsWith('pebbleway-')))()`;
const runsB = `document.querySelector('meta[name="pebbleway-build"]') !== null`;

// Build B from A in place: another hash in the worker, a mark in the page.
// The stored compressed forms of the two files are A's, so they go.
function makeBuildB(site) {
  const workerFile = join(site, 'pebbleway-sw.js');
  const worker = readFileSync(workerFile, 'utf8');
  const found = /const VERSION = '([^']+)';/.exec(worker);
  if (!found) throw new Error('no build hash in pebbleway-sw.js');
  const hashA = found[1];
  const hashB = hashA.split('').reverse().join('') + 'b';
  writeFileSync(workerFile, worker.replace(found[0], `const VERSION = '${hashB}';`));
  const pageFile = join(site, 'pebbleway.html');
  const html = readFileSync(pageFile, 'utf8');
  if (!html.includes('<head>')) throw new Error('no <head> in pebbleway.html');
  writeFileSync(pageFile, html.replace('<head>', `<head>\n${MARK}`));
  for (const f of ['pebbleway-sw.js', 'pebbleway.html']) {
    for (const form of ['.gz', '.br']) rmSync(join(site, f + form), { force: true });
  }
  return { hashA, hashB };
}

// `run` holds what the browser test already has: its server starter,
// openGame (navigates and waits for the first frame), offlineReady and log.
export async function newBuildReachesReturningPlayers(browser, o, run) {
  const site = join(o.out, 'new-build-site');
  rmSync(site, { recursive: true, force: true });
  cpSync(o.pageDir, site, { recursive: true, preserveTimestamps: true });
  const server = await run.startServer({ ...o, pageDir: site });
  const url = `http://127.0.0.1:${server.port}/pebbleway.html`;
  const page = await browser.newPage();
  try {
    await page.send('Runtime.enable');
    await run.openGame(page, url);
    if (await page.evaluate(runsB)) throw new Error('build A already carries build B\'s mark');
    const storeA = await run.offlineReady(page);
    await page.evaluate("Module.ccall('pebbleway_store_set_int', null, ['string', 'number'], ['level_max', 7])");
    await page.waitFor('Module.pebblewaySaves > 0 && !Module.pebblewayPending()',
      { timeoutMs: 10000, what: 'the progress saved under build A' });

    const filesA = await page.evaluate(keptFiles);
    if (!filesA.length) throw new Error('build A keeps no files');
    const { hashA, hashB } = makeBuildB(site);
    if (storeA !== `pebbleway-${hashA}`) throw new Error(`build A is stored as ${storeA}, not pebbleway-${hashA}`);
    const storeB = `pebbleway-${hashB}`;
    let visits = 0;
    let ranB = false;
    while (!ranB && visits < 2) {
      await run.openGame(page, url);
      ++visits;
      ranB = await page.evaluate(runsB);
      if (!ranB) {
        await page.waitFor(`(async () => { const k = await ${storesNow}; return k.length === 1 && k[0] === ${JSON.stringify(storeB)}; })()`,
          { timeoutMs: 30000, what: 'build B stored in place of build A' });
      }
    }
    if (!ranB) throw new Error(`build B did not run after ${visits} visits`);
    const stores = await page.evaluate(storesNow);
    if (stores.length !== 1 || stores[0] !== storeB) throw new Error(`stored copies after build B ran: ${stores.join(', ')}`);
    const storedPage = await page.evaluate(`(async () => (await (await caches.open(${JSON.stringify(storeB)})).match('pebbleway.html')).text())()`);
    if (!storedPage.includes(MARK)) throw new Error('build B\'s stored page is not build B\'s');
    const kept = await storeValue(page, 'level_max');
    if (kept !== '7') throw new Error(`level_max is ${kept} under build B, not the 7 saved under build A`);
    const filesB = new Set(await page.evaluate(keptFiles));
    // The store's journal files come and go with its writes.
    const lost = filesA.filter((f) => !filesB.has(f) && !/-(wal|shm|journal)$/.test(f));
    if (lost.length) throw new Error(`build B lost what build A kept: ${lost.join(', ')}`);
    run.log(`new build: build B ran on the ${visits === 1 ? 'first' : 'second'} visit after it was served ` +
      `(${visits === 1 ? 'at once' : 'after one reload'}); ${storeA} gone, ${storeB} stored, level_max 7 and ${filesA.length} kept files still there`);
  } finally {
    await browser.send('Target.closeTarget', { targetId: page.targetId });
    server.child.kill('SIGTERM');
    rmSync(site, { recursive: true, force: true });
  }
}
