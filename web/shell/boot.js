// Starts the game on the page: checks that the browser can run it, turns
// the address's query into the game's flags, and loads it.
(function () {
  'use strict';
  var message = document.getElementById('message');
  var note = document.getElementById('note');

  function say(text) {
    message.textContent = text;
    message.hidden = false;
  }

  function hasWebGl2() {
    try {
      var gl = document.createElement('canvas').getContext('webgl2');
      return !!gl;
    } catch (e) {
      return false;
    }
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    say('Skybrawl needs a browser with WebAssembly. Please open this page in an up-to-date browser.');
    return;
  }
  if (!hasWebGl2()) {
    say('Skybrawl needs WebGL 2, which this browser or device does not offer. ' +
        'Please try an up-to-date browser, or turn on hardware acceleration.');
    return;
  }

  // ?level=1&ability=Lasers&bot&seed=1 is --level 1 --ability Lasers --bot --seed 1.
  function flagsOf(query) {
    var args = [];
    new URLSearchParams(query).forEach(function (value, key) {
      args.push('--' + key);
      if (value !== '') args.push(value);
    });
    return args;
  }

  // A link is anyone's to send: one that would wipe the player's progress
  // (?reset-progress) asks the player first, and plays on with the saves
  // kept when the player says no.
  var args = flagsOf(location.search);
  if (args.indexOf('--reset-progress') >= 0 &&
      !window.confirm('This link asks to forget all your Skybrawl progress (coins, cards, missions). Forget it?')) {
    args = args.filter(function (a) { return a !== '--reset-progress'; });
  }

  var stderrLines = [];
  window.Module = {
    arguments: args,
    canvas: document.getElementById('canvas'),
    print: function (text) {
      console.log(text);
    },
    printErr: function (text) {
      // The game's own errors (and the messages it ends on) are errors;
      // the rest of what it says on its log is information.
      if (/^(error: |skybrawl: )/.test(text)) {
        console.error(text);
        stderrLines.push(text);
      } else {
        console.info(text);
      }
    },
    skybrawlNote: function (text) {
      note.textContent = text;
      note.hidden = false;
    },
    skybrawlSessionEnded: function (code) {
      console.log('skybrawl: session over (' + code + ')');
      window.skybrawlSessionCode = code;
    },
    onRuntimeInitialized: function () {
      message.hidden = true;
    },
    // Frames drawn, and when the first one was (milliseconds after the
    // navigation began): what a tester or a player's tools can read.
    skybrawlFrames: 0,
    postMainLoop: function () {
      if (Module.skybrawlFrames++ === 0) Module.skybrawlFirstFrameMs = performance.now();
    },
    onExit: function (code) {
      // The game ended before it played (a bad flag, unreadable content).
      if (code !== 0) say(stderrLines.length ? stderrLines.join('\n') : 'Skybrawl stopped (' + code + ').');
    },
    onAbort: function (what) {
      say('Skybrawl stopped: ' + what);
    }
  };

  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('sw.js').catch(function (e) {
      console.warn('skybrawl: no offline copy: ' + e);
    });
  }

  var script = document.createElement('script');
  script.src = 'skybrawl.js';
  script.onerror = function () {
    say('Skybrawl could not be loaded. Check the connection and reload the page.');
  };
  document.body.appendChild(script);
})();
