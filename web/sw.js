// The page's service worker: keeps this build's files in the browser's
// cache storage, so that the game starts and plays without a network once
// it has been opened. The cache is named after the build (scripts/web.sh
// writes its key below), so a new build fills a cache of its own and the
// old one is deleted when the new worker takes over; a page only ever gets
// the files of one build.
'use strict';
const BUILD = '@BUILD@';
const CACHE = 'fourheroes-' + BUILD;
const FILES = ['./', 'fourheroes.js', 'fourheroes.wasm', 'fourheroes.data', 'manifest.webmanifest',
               'icons/icon-192.png', 'icons/icon-512.png'];

self.addEventListener('install', (event) => {
  // Fetched past the HTTP cache: a stale file would mix two builds.
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' })))));
});

// A waiting new build takes over when a page says it may: once the page has
// every file of its own build (web/pre.js asks at its first frame).
self.addEventListener('message', (event) => {
  if (event.data === 'fourheroes-update') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((keys) => Promise.all(
    keys.filter((k) => k.startsWith('fourheroes-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// This build's files from the cache (the page's address may carry options
// after "?"); anything else from the network.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(event.request, { ignoreSearch: true }).then((hit) => hit || fetch(event.request))));
});
