// Start-up of the browser build, run before the game's code: the game's
// arguments from the page address, the writable directory on IndexedDB, and
// the hooks the engine calls after every frame (eng/platform/persist_web.h).
(function () {
  var WRITABLE = '/data/pebbleway';
  var RETRY_MS = 250;

  // Content comes from the server that served the page, on the same port
  // and scheme, so requests stay on the page's own origin (a page that came
  // over https may not ask over http). ?editor opens the level editor,
  // ?seed=N fixes the random engine.
  var args = ['--assets', '/assets', '--writable', WRITABLE + '/'];
  if (typeof location !== 'undefined' && location.hostname) {
    var port = location.port || (location.protocol === 'https:' ? '443' : '80');
    args.push('--primary-host', location.hostname, '--fallback-host', location.hostname, '--content-port', port,
      '--content-scheme', location.protocol === 'https:' ? 'https' : 'http');
    var query = new URLSearchParams(location.search);
    if (query.has('editor')) args.push('--editor');
    if (/^[0-9]+$/.test(query.get('seed') || '')) args.push('--seed', query.get('seed'));
    // ?lang=CODE picks the language as --language does on the desktop.
    if (/^[A-Za-z]{2,3}([_-][A-Za-z0-9]{2,8})*$/.test(query.get('lang') || '')) args.push('--language', query.get('lang'));
  }
  Module['arguments'] = (Module['arguments'] || []).concat(args);

  // The browser's languages, in the player's order, reach the game as the
  // desktop's LANGUAGE list does: the first one the game speaks is shown.
  var languages = typeof navigator !== 'undefined' && (navigator.languages || [navigator.language]);
  if (languages && languages.length) {
    Module['preRun'] = [].concat(Module['preRun'] || [], function () {
      ENV['LANGUAGE'] = languages.filter(Boolean).map(function (l) { return String(l).replace(/-/g, '_'); }).join(':');
    });
  }

  var ready = false;     // the stored copy has been loaded
  var dirty = false;     // something under WRITABLE changed since the last copy
  var copying = false;
  var again = false;     // a copy was asked for while one ran
  var retryAt = 0;
  var failures = 0;      // copies in a row that failed

  function touches(path) {
    return ready && typeof path === 'string' && (path === WRITABLE || path.indexOf(WRITABLE + '/') === 0);
  }

  // Every change to the file system goes through these; the ones under the
  // writable directory mark it for the next copy.
  function watch() {
    function wrap(name, pathOf) {
      var original = FS[name];
      FS[name] = function () {
        if (touches(pathOf.apply(null, arguments))) dirty = true;
        return original.apply(FS, arguments);
      };
    }
    function first(p) { return p; }
    function ofStream(stream) { return stream && stream.path; }
    function ofFd(fd) { var s = FS.getStream(fd); return s && s.path; }
    wrap('write', ofStream);
    wrap('mkdir', first);
    wrap('rmdir', first);
    wrap('unlink', first);
    wrap('truncate', function (p) { return typeof p === 'string' ? p : ''; });
    wrap('ftruncate', ofFd);
    wrap('rename', function (from, to) { return touches(from) ? from : to; });
    wrap('open', function (p, flags) {
      var writes = typeof flags === 'string' ? flags !== 'r' : (flags & 3) !== 0 || (flags & 64) !== 0;
      return writes ? p : '';
    });
  }

  // Two tabs of the game would each copy their own files over the other's
  // (a database from one, its journal from the other): only the tab holding
  // the lock saves; another one plays without keeping anything and says so.
  var owner = true;

  function copy(force) {
    if (!ready || !owner || (!dirty && !force)) return;
    if (copying) { again = true; return; }
    if (Date.now() < retryAt) return;
    dirty = false;
    copying = true;
    FS.syncfs(false, function (err) {
      copying = false;
      if (err) {
        // A file renamed while the copy ran (the atomic writes of the sound
        // worker), or the database is full or gone: keep the changes and try
        // again a little later; say so once it keeps failing.
        if (++failures === 3) console.warn('pebbleway: saving to IndexedDB keeps failing: ' + (err.errno || err));
        dirty = true;
        retryAt = Date.now() + RETRY_MS;
      } else {
        failures = 0;
        Module['pebblewaySaves'] = (Module['pebblewaySaves'] || 0) + 1;
      }
      if (again) { again = false; copy(true); }
    });
  }
  Module['pebblewayPersist'] = copy;
  Module['pebblewayPending'] = function () { return dirty || copying || again; };

  // Milliseconds since the page started loading at which each state came.
  var times = Module['pebblewayTimes'] = {};
  function mark(state) { if (typeof performance !== 'undefined') times[state] = performance.now(); }
  Module['onRuntimeInitialized'] = function () { mark('runtime'); };

  // What no first screen needs comes after the first frame, in files of
  // the same form: a line of JSON naming each packed file and its size,
  // then the files one after another. Written under /assets/datar, they
  // are taken up as the game does at start: the sound packs are unpacked
  // (the game plays silently until then), and the board editor's tile
  // atlas is found by the image index read again. A failed download is
  // tried again a few times. Module[state] tells how far each got.
  var LATER = [
    { file: 'pebbleway-sounds.data', state: 'pebblewaySounds', arrived: 'pebbleway_sounds_arrived',
      without: 'the game plays without them' },
    { file: 'pebbleway-editor.data', state: 'pebblewayEditorTiles', arrived: 'pebbleway_pictures_arrived',
      without: 'the board editor shows no tiles' }
  ];
  function unpackLater(bytes) {
    var end = bytes.indexOf(10);
    if (end < 0) throw new Error('no index line');
    var index = JSON.parse(new TextDecoder().decode(bytes.subarray(0, end)));
    var at = end + 1;
    index.forEach(function (entry) {
      if (typeof entry.name !== 'string' || !/^[a-z0-9_]+\.dat$/.test(entry.name) ||
          !(entry.size >= 0) || at + entry.size > bytes.length) throw new Error('a bad index entry');
      FS.writeFile('/assets/datar/' + entry.name, bytes.subarray(at, at + entry.size));
      at += entry.size;
    });
  }
  function fetchLater(later, triesLeft) {
    Module[later.state] = 'loading';
    fetch(later.file).then(function (answer) {
      if (!answer.ok) throw new Error('HTTP ' + answer.status);
      return answer.arrayBuffer();
    }).then(function (buffer) {
      unpackLater(new Uint8Array(buffer));
      Module['ccall'](later.arrived, null, [], []);
      Module[later.state] = 'arrived';
    }).catch(function (err) {
      console.warn('pebbleway: ' + later.file + ' did not arrive (' + (err && err.message || err) + ')' +
        (triesLeft > 0 ? '; trying again' : '; ' + later.without));
      Module[later.state] = 'failed';
      if (triesLeft > 0) setTimeout(function () { fetchLater(later, triesLeft - 1); }, 3000);
    });
  }

  Module['pebblewayAnnounce'] = function (state) {
    Module['pebblewayState'] = state;
    mark(state);
    if (state === 'first-frame') {
      Module['pebblewayFirstFrameMs'] = times[state];
      LATER.forEach(function (later) {
        if (typeof fetch === 'function' && !Module[later.state]) fetchLater(later, 2);
      });
    }
    if (typeof window !== 'undefined' && window.dispatchEvent) {
      window.dispatchEvent(new CustomEvent('pebbleway', { detail: state }));
    }
  };

  if (typeof document !== 'undefined') {
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') copy(true);
    });
    window.addEventListener('pagehide', function () { copy(true); });
  }

  Module['preRun'] = [].concat(Module['preRun'] || [], [function () {
    mark('module');
    FS.mkdir('/data');
    FS.mkdir(WRITABLE);
    FS.mount(IDBFS, {}, WRITABLE);
    watch();
    addRunDependency('pebbleway-writable');
    function load() {
      FS.syncfs(true, function (err) {
        // Without IndexedDB (a private window, say) the game still runs; it
        // just keeps nothing.
        if (err) console.warn('pebbleway: no saved data from IndexedDB: ' + err);
        ready = true;
        mark('saved-data');
        removeRunDependency('pebbleway-writable');
      });
    }
    var locks = typeof navigator !== 'undefined' && navigator.locks;
    if (!locks) { load(); return; }
    locks.request('pebbleway-writable', { ifAvailable: true }, function (lock) {
      if (!lock) {
        owner = false;
        console.warn('pebbleway: the game is open in another tab; progress made here is not kept');
        Module['pebblewayNotSaving'] = true;
        load();
        return undefined;
      }
      load();
      return new Promise(function () {});  // held for the life of the page
    });
  }]);
})();
