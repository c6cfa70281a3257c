// Runs inside the game's module, before main: the saves folder on
// IndexedDB, the safe area from the page's CSS, and the page's notes.
// The page (index.html, boot.js) made `Module` with the arguments from the
// address's query and the canvas.

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  // The game keeps its files in $XDG_DATA_HOME/skybrawl: here /save/skybrawl,
  // a folder IndexedDB keeps between visits.
  ENV.XDG_DATA_HOME = '/save';
  FS.mkdir('/save');
  var storage = { mounted: false, syncing: false, again: false, failed: false };
  Module.skybrawlStorage = storage;
  var refused = function (why) {
    if (storage.failed) return;
    storage.failed = true;
    console.warn('skybrawl: saves cannot be kept in this browser: ' + why);
    if (Module.skybrawlNote) Module.skybrawlNote('Progress will not be kept: this browser refuses to store it.');
  };
  var canStore = false;
  try {
    canStore = typeof indexedDB !== 'undefined' && indexedDB !== null;
  } catch (e) {
    canStore = false;  // some private modes throw on the very access
  }
  if (!canStore) {
    refused('no IndexedDB');
    return;
  }
  FS.mount(IDBFS, {}, '/save');
  storage.mounted = true;
  addRunDependency('skybrawl-saves');
  FS.syncfs(true, function (err) {
    if (err) refused(String(err && err.message || err));
    removeRunDependency('skybrawl-saves');
  });

  // Copies the folder to IndexedDB; a change that comes in while a copy is
  // under way is copied right after it.
  var sync = function () {
    if (!storage.mounted || storage.failed) return;
    if (storage.syncing) {
      storage.again = true;
      return;
    }
    storage.syncing = true;
    FS.syncfs(false, function (err) {
      storage.syncing = false;
      if (err) {
        refused(String(err && err.message || err));
        return;
      }
      storage.synced = (storage.synced || 0) + 1;
      if (storage.again) {
        storage.again = false;
        sync();
      }
    });
  };
  var scheduled = false;
  // Called as SQLite begins a commit (app/web/browser_storage.cpp): the copy
  // starts once the current frame, and so the commit, is over.
  Module.skybrawlSavesChanged = function () {
    if (scheduled) return;
    scheduled = true;
    setTimeout(function () {
      scheduled = false;
      sync();
    }, 0);
  };
  Module.skybrawlSyncSaves = sync;
});

// The CSS safe-area insets in drawable pixels: 0 left, 1 top, 2 right, 3 bottom.
Module.skybrawlSafeArea = function (side) {
  var probe = document.getElementById('safe-area');
  if (!probe) return 0;
  var style = getComputedStyle(probe);
  var px = [style.paddingLeft, style.paddingTop, style.paddingRight, style.paddingBottom][side];
  return Math.round((parseFloat(px) || 0) * (window.devicePixelRatio || 1));
};

// Browsers start sound only after a touch, a click or a key. SDL's audio
// asks for this helper by name, which this emscripten does not provide:
// the suspended context is resumed by the first of those.
function autoResumeAudioContext(context, elements) {
  if (!elements) elements = [document, document.getElementById('canvas')];
  ['keydown', 'mousedown', 'touchstart', 'touchend'].forEach(function (kind) {
    elements.forEach(function (element) {
      if (!element) return;
      element.addEventListener(kind, function () {
        if (context.state === 'suspended') context.resume();
      }, { once: true });
    });
  });
}

// SDL's audio calls the mixer back through dynCall, which this emscripten
// leaves out unless asked: a call through the module's function table.
function dynCall(signature, pointer, args) {
  return wasmTable.get(pointer).apply(null, args || []);
}

// The game hands its frame loop to the browser from deep in its calls, and
// those calls' stack space must stay theirs (engine/render/browser_page.h):
// as main returns, the stack pointer goes back below them.
Module.postRun = Module.postRun || [];
Module.postRun.push(function () {
  if (Module.skybrawlKeptStack) stackRestore(Module.skybrawlKeptStack);
});
