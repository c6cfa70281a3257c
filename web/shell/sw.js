// The offline copy: every file of the game is cached when the worker
// installs, and served from the cache from then on, so the game installs
// to the home screen and plays with no network. scripts/web writes the
// file list and the build's version into the two lines below; a new build
// is a new cache, and the old one is dropped once the new one is ready.
const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = 'skybrawl-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('skybrawl-') && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const url = new URL(event.request.url);
  if (url.origin !== self.location.origin) return;
  // The page with any query (?level=1&bot) is the cached page.
  const key = url.pathname.endsWith('/') ? new Request(url.pathname + 'index.html') : new Request(url.pathname);
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(key).then((hit) => hit || fetch(event.request))));
});
