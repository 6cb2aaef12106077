// The game's offline copy: the page and its files are stored on the first
// visit, and every later start takes them from the store, network or not,
// until a new build comes (the build writes its files' hash into VERSION,
// so a changed build is a changed worker, which stores the new files and
// drops the old ones). The content the game asks for itself (page links,
// pages, the update check) always goes to the network: the game keeps the
// pages it has downloaded in its own storage, and tells a missing network
// in its own dialogs.
const VERSION = '@PEBBLEWAY_BUILD_HASH@';
const STORE = 'pebbleway-' + VERSION;
const FILES = [
  'pebbleway.html', 'pebbleway.js', 'pebbleway.wasm', 'pebbleway.data', 'pebbleway-sounds.data', 'pebbleway-editor.data', 'pebbleway.webmanifest', 'pebbleway-icon-192.png', 'pebbleway-icon-512.png', 'pebbleway-icon-maskable-512.png',
];

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const store = await caches.open(STORE);
    await store.addAll(FILES);
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys()) {
      if (key.startsWith('pebbleway-') && key !== STORE) await caches.delete(key);
    }
    await self.clients.claim();
  })());
});

// The name of a build file within the worker's scope, or '' for anything
// else. The page itself is reached by its folder too.
function buildFile(url) {
  const scope = self.registration.scope;
  if (!url.startsWith(scope)) return '';
  const name = url.slice(scope.length).split(/[?#]/)[0];
  if (name === '') return 'pebbleway.html';
  return FILES.includes(name) ? name : '';
}

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const name = buildFile(event.request.url);
  if (!name) return;
  event.respondWith((async () => {
    const store = await caches.open(STORE);
    const stored = await store.match(name);
    if (stored) return stored;
    const answer = await fetch(event.request);
    if (answer.ok && !event.request.headers.has('range')) store.put(name, answer.clone());
    return answer;
  })());
});
