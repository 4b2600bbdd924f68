// Keeps every file of the game, so that it starts and plays with the
// network off after the first visit. The cache is named by the build, and a
// new build's files are all fetched from the server itself, past the
// browser's own cache, so that an update arrives whole or not at all.
"use strict";
const CACHE = "grainfall-@BUILD@";
// Every file of the build, listed by the build.
const FILES = @FILES@;

self.addEventListener("install", (event) => {
  // addAll stores nothing unless every file came, so a failed update leaves
  // the old build in place.
  const fresh = FILES.map((name) => new Request(name, { cache: "reload" }));
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(fresh)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith("grainfall-") && k !== CACHE)
      .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The page asks for its files under its build's mark; the cache holds this
// build's files only, so the mark needs no matching.
self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(event.request)));
});
