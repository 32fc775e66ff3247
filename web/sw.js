// The page's one service worker, with two jobs.
//
// It keeps the game: each build of the game is one cache, "salon-<build id>".
// Installing a build fetches its page, the build with threads and the first
// pack afresh into a new cache; the other packs (and the build without
// threads, where a page runs it) join that cache as the page fetches them. The page, its files and the packs are then answered from the cache, so
// a second visit starts at once and plays with no network. A new build (a new
// id, so a new worker) installs beside the one in use and takes over only when
// the page, at its next visit and before the game starts, tells it to; the old
// cache then goes. A page only ever runs one build's files.
//
// It isolates the page: every answer from the page's own server gets the
// cross-origin isolation headers, which the game's threads need, whether the
// server sends them or not.
var BUILD = /* salon:build */ null; // {id, shell, installed, first, packs} (tools/web/pack.py)
var CACHE = "salon-" + BUILD.id;
var KEPT = new Set(BUILD.shell.concat(BUILD.packs).map(function (name) { return new URL(name, self.location).href; }));
var PAGE = new URL("index.html", self.location).href;

function isolated(response) {
  if (response.status === 0) return response; // opaque: nothing to add
  var headers = new Headers(response.headers);
  headers.set("Cross-Origin-Opener-Policy", "same-origin");
  headers.set("Cross-Origin-Embedder-Policy", "require-corp");
  headers.set("Cross-Origin-Resource-Policy", "same-origin");
  return new Response(response.body, { status: response.status, statusText: response.statusText, headers: headers });
}

self.addEventListener("install", function (event) {
  var files = BUILD.installed.concat([BUILD.first]);
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return Promise.all(files.map(function (name) {
      return fetch(new Request(name, { cache: "reload" })).then(function (response) {
        if (!response.ok) throw new Error(name + ": " + response.status);
        return cache.put(name, isolated(response));
      });
    }));
  }).then(function () {
    // The first build of a page takes over at once; a later one waits for the page's word.
    if (!self.registration.active) return self.skipWaiting();
  }));
});

self.addEventListener("activate", function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) { return n.indexOf("salon-") === 0 && n !== CACHE; })
                            .map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener("message", function (event) {
  if (event.data === "salon:take-over") self.skipWaiting();
  if (event.data === "salon:build" && event.source) event.source.postMessage({ build: BUILD.id });
});

self.addEventListener("fetch", function (event) {
  var request = event.request;
  var url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  if (request.cache === "only-if-cached" && request.mode !== "same-origin") return;
  if (request.method !== "GET") {
    event.respondWith(fetch(request).then(isolated));
    return;
  }
  // The page under any query (?threads=0) is the build's one page.
  var key = request.mode === "navigate" || url.href.split("?")[0] === PAGE ? PAGE : url.href.split("#")[0];
  if (!KEPT.has(key)) {
    event.respondWith(fetch(request).then(isolated));
    return;
  }
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(key).then(function (kept) {
      if (kept) return kept;
      return fetch(request).then(function (response) {
        var answer = isolated(response);
        if (response.ok) return cache.put(key, answer.clone()).then(function () { return answer; });
        return answer;
      });
    });
  }));
});
