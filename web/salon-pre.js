// Page-side helpers of the web build, inside the module's scope (HEAPU8, FS).

// Copies /data to IndexedDB; writes that come while one copy runs are copied
// by one more copy after it. Module.salonSaves counts finished copies.
var salonSync = { busy: false, again: false };
function salonPersistData() {
  if (salonSync.busy) { salonSync.again = true; return; }
  salonSync.busy = true;
  FS.syncfs(false, function (err) {
    if (err) console.error("storage: cannot save settings: " + err);
    Module.salonSaves = (Module.salonSaves || 0) + 1;
    salonSync.busy = false;
    if (salonSync.again) { salonSync.again = false; salonPersistData(); }
  });
}

// Copies what IndexedDB holds into /data, then calls `start`.
function salonMountData(start) {
  FS.mkdir("/data");
  FS.mount(IDBFS, {}, "/data");
  FS.syncfs(true, function (err) {
    if (err) console.error("storage: cannot read stored settings: " + err);
    start();
  });
}

// A toolkit call, kept for the browser tests.
function salonToolkitCall(cls, method, argsJson) {
  (Module.salonToolkitCalls = Module.salonToolkitCalls || []).push(
    { "class": cls, "method": method, "args": JSON.parse(argsJson) });
}

// Offers bytes of the heap as a PNG download named `name`.
function salonDownload(ptr, size, name) {
  var url = URL.createObjectURL(new Blob([HEAPU8.slice(ptr, ptr + size)], { type: "image/png" }));
  var a = document.createElement("a");
  a.href = url;
  a.download = name;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
}

// Keeps the PNG of a frame read back by salon_capture.
function salonCaptured(path) {
  Module.salonCapture = FS.readFile(path);
  Module.salonCaptures = (Module.salonCaptures || 0) + 1;
}
