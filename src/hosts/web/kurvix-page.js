// The page around Kurvix: the canvas the program draws into, the keyboard
// and the input method, the beep, the files opened and the downloads.  The
// program (kurvix.js, kurvix.wasm) calls the page object below
// (Module.kurvixPage) and the page calls the program's exported functions.
// Nothing leaves the machine: the page asks for no file but its own.
'use strict';

var Module = (function () {
  var W = 640, H = 480;
  var canvas = document.getElementById('screen');
  var stage = document.getElementById('stage');
  var bar = document.getElementById('bar');
  var ime = document.getElementById('ime');
  var note = document.getElementById('note');
  var examples = document.getElementById('examples');
  var download = document.getElementById('download');
  var openFile = document.getElementById('open-file');
  var mouseBox = document.getElementById('mouse');
  var muteBox = document.getElementById('mute');
  var ctx = canvas.getContext('2d', { alpha: false });

  // --- texts in the page's language ---
  var japanese = /^ja\b/i.test(navigator.language || '');
  var TEXTS = {
    open: ['開く…', 'Open…'],
    examples: ['例', 'Examples'],
    download: ['保存 ↓', 'Save ↓'],
    'screenshot-png': ['画面 (PNG)', 'Screen (PNG)'],
    'screenshot-svg': ['画面 (SVG)', 'Screen (SVG)'],
    'settings-sjis': ['設定ファイル (Shift-JIS)', 'Settings file (Shift-JIS)'],
    'settings-utf8': ['設定ファイル (UTF-8)', 'Settings file (UTF-8)'],
    'hardcopy-png': ['印刷 HardCopy (PNG)', 'Printed HardCopy (PNG)'],
    'hardcopy-pdf': ['印刷 HardCopy (PDF)', 'Printed HardCopy (PDF)'],
    'hardcopy-escp': ['印刷 HardCopy (ESC/P)', 'Printed HardCopy (ESC/P)'],
    mouse: ['マウス', 'Mouse'],
    mute: ['音なし', 'Mute'],
    ended: ['終了しました。キーを押すと始めからになります。', 'Kurvix has ended. Press a key to start it again.'],
    errorEnded: ['エラーで終了しました。キーを押すと始めからになります。', 'Kurvix ended on an error. Press a key to start it again.'],
    printed: ['印刷しました: 「保存」から PNG、PDF か ESC/P で取り出せます。', 'Printed: the page and its bytes are under Save.'],
    opened: ['開きました: ', 'Opened: '],
    notOpened: ['開けません: ', 'Cannot open: '],
    notSaved: ['保存できません: ', 'Not saved: '],
    pasteDropped: ['貼り付けで省いた文字: ', 'Characters of the paste left out: '],
    loadFailed: ['プログラムを読み込めません: ', 'The program cannot be loaded: ']
  };
  function text(key) { return TEXTS[key][japanese ? 0 : 1]; }
  document.documentElement.lang = japanese ? 'ja' : 'en';
  Array.prototype.forEach.call(document.querySelectorAll('[data-text]'), function (e) {
    e.textContent = text(e.getAttribute('data-text'));
  });
  function say(message, isError) {
    note.textContent = message || '';
    note.className = isError ? 'error' : '';
  }

  // --- the program's calls (src/hosts/web/page_bridge.cpp) ---
  var waking = null, wakeTimer = null;
  function wake() {
    if (!waking) return;
    window.kurvixIdle = false;
    var resolve = waking;
    waking = null;
    if (wakeTimer !== null) clearTimeout(wakeTimer);
    wakeTimer = null;
    resolve();
  }

  var frames = 0;
  var place = { left: 0, top: 0, scale: 1 };   // the canvas on the page, CSS pixels a page pixel
  var input = { x: 0, y: 0, w: 8, h: 16 };
  var audio = null, tone = null;

  // What a test (or a curious person) can see of the page: whether the
  // program waits for a key with nothing typed ahead, the frames shown, the
  // tones sounded.
  window.kurvixIdle = false;
  window.kurvixTones = [];

  var page = {
    wait: function (timeoutMs) {
      window.kurvixIdle = timeoutMs < 0;
      return new Promise(function (resolve) {
        waking = resolve;
        if (timeoutMs >= 0) wakeTimer = setTimeout(wake, timeoutMs);
      });
    },
    show: function (rgba) {
      var pixels = new Uint8ClampedArray(Module.HEAPU8.buffer, rgba, W * H * 4);
      ctx.putImageData(new ImageData(pixels, W, H), 0, 0);
      if (frames++ === 0) window.kurvixFirstFrame = performance.now();
      window.kurvixFrames = frames;
    },
    toneOn: function (hz) {
      window.kurvixTones.push({ hz: hz, on: performance.now(), off: null });
      if (window.kurvixTones.length > 20) window.kurvixTones.shift();
      if (muteBox.checked || !audio) return;
      page.toneOff();
      var oscillator = audio.createOscillator(), gain = audio.createGain();
      oscillator.type = 'square';
      oscillator.frequency.value = hz;
      gain.gain.value = 0.08;
      oscillator.connect(gain).connect(audio.destination);
      oscillator.start();
      tone = oscillator;
    },
    toneOff: function () {
      var last = window.kurvixTones[window.kurvixTones.length - 1];
      if (last && last.off === null) last.off = performance.now();
      if (tone) tone.stop();
      tone = null;
    },
    placeInput: function (x, y, w, h) {
      input = window.kurvixInput = { x: x, y: y, w: w, h: h };
      placeIme();
    },
    arrowShown: function (shown) { canvas.style.cursor = shown ? 'none' : ''; },
    started: function () { window.kurvixRunning = true; },
    ended: function (kind) {
      window.kurvixRunning = false;
      say(text(kind === 1 ? 'errorEnded' : 'ended'), kind === 1);
    },
    printed: function () {
      download.querySelector('[value=hardcopy-png]').disabled = false;
      download.querySelector('[value=hardcopy-pdf]').disabled = false;
      download.querySelector('[value=hardcopy-escp]').disabled = false;
      say(text('printed'));
    }
  };

  // --- the canvas at the largest whole factor that fits, in device pixels ---
  function layout() {
    var top = bar.offsetHeight;
    stage.style.top = top + 'px';
    var dpr = window.devicePixelRatio || 1;
    var width = stage.clientWidth * dpr, height = stage.clientHeight * dpr;
    var factor = Math.floor(Math.min(width / W, height / H));
    // Smaller than the page: shrunk to fit, as the window does.
    if (factor < 1) factor = Math.min(width / W, height / H);
    var left = Math.floor((width - W * factor) / 2), upper = Math.floor((height - H * factor) / 2);
    place = { left: left / dpr, top: upper / dpr, scale: factor / dpr };
    canvas.style.left = place.left + 'px';
    canvas.style.top = place.top + 'px';
    canvas.style.width = (W * factor / dpr) + 'px';
    canvas.style.height = (H * factor / dpr) + 'px';
    window.kurvixFactor = factor;
    placeIme();
  }
  function placeIme() {
    ime.style.left = (place.left + input.x * place.scale) + 'px';
    ime.style.top = (place.top + input.y * place.scale) + 'px';
    ime.style.width = Math.max(1, input.w * place.scale) + 'px';
    ime.style.height = (input.h * place.scale) + 'px';
    ime.style.fontSize = (input.h * place.scale * 0.8) + 'px';
  }
  window.addEventListener('resize', layout);
  if (window.matchMedia) {
    var watchRatio = function () {
      window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)')
        .addEventListener('change', function () { layout(); watchRatio(); }, { once: true });
    };
    watchRatio();
  }
  layout();

  // --- keys, the input method, the pointer ---
  var ready = false;
  function call(name, returns, types, args) { return Module.ccall(name, returns, types, args); }
  function startAudio() {
    if (audio || !(window.AudioContext || window.webkitAudioContext)) return;
    audio = new (window.AudioContext || window.webkitAudioContext)();
  }
  function focusProgram() { ime.focus({ preventScroll: true }); }

  ime.addEventListener('keydown', function (e) {
    startAudio();
    if (!ready || e.isComposing || e.keyCode === 229) return;   // the input method's own keys
    var modifiers = (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) | (e.metaKey ? 8 : 0);
    var answer = call('kurvix_key', 'number', ['string', 'string', 'number'], [e.key, e.code, modifiers]);
    if (answer === 0 || answer === 4) return;   // the browser's key; a paste comes as its paste event
    e.preventDefault();
    if (answer === 2) saveScreenshot();
    else if (answer === 3) saveSettings(false);
    else if (answer === 5) toggleFullscreen();
    wake();
  });
  ime.addEventListener('compositionstart', function (e) {
    if (!ready) return;
    call('kurvix_composition', null, ['string'], [e.data || '']);
    wake();
  });
  ime.addEventListener('compositionupdate', function (e) {
    if (!ready) return;
    call('kurvix_composition', null, ['string'], [e.data || '']);
    wake();
  });
  ime.addEventListener('compositionend', function (e) {
    if (!ready) return;
    call('kurvix_composition', null, ['string'], ['']);
    if (e.data) call('kurvix_text', null, ['string'], [e.data]);
    ime.value = '';
    wake();
  });
  ime.addEventListener('input', function (e) {
    // Text that came without a key the program took and without a
    // composition (a character the browser typed itself).
    if (!ready || e.isComposing) return;
    if (ime.value) call('kurvix_text', null, ['string'], [ime.value]);
    ime.value = '';
    wake();
  });
  ime.addEventListener('paste', function (e) {
    e.preventDefault();
    if (!ready) return;
    var dropped = call('kurvix_paste', 'number', ['string'], [e.clipboardData.getData('text/plain')]);
    if (dropped > 0) say(text('pasteDropped') + dropped, true);
    wake();
  });

  function pointer(e) {
    if (!ready) return;
    var rect = canvas.getBoundingClientRect();
    var x = Math.floor((e.clientX - rect.left) * W / rect.width);
    var y = Math.floor((e.clientY - rect.top) * H / rect.height);
    call('kurvix_pointer', null, ['number', 'number', 'number'], [x, y, e.buttons & 3]);
    wake();
  }
  canvas.addEventListener('pointermove', pointer);
  canvas.addEventListener('pointerdown', function (e) { startAudio(); pointer(e); focusProgram(); e.preventDefault(); });
  canvas.addEventListener('pointerup', pointer);
  canvas.addEventListener('contextmenu', function (e) { if (mouseBox.checked) e.preventDefault(); });
  stage.addEventListener('mousedown', function (e) { if (e.target !== ime) e.preventDefault(); focusProgram(); });

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (document.documentElement.requestFullscreen) document.documentElement.requestFullscreen();
  }

  // --- starts: a settings file, an example, the mouse ---
  var openedName = '', startedFile = '';
  function start(file) {
    startedFile = file;
    call('kurvix_start', null, ['string', 'number'], [file, mouseBox.checked ? 1 : 0]);
    download.querySelector('[value=hardcopy-png]').disabled = true;
    download.querySelector('[value=hardcopy-pdf]').disabled = true;
    download.querySelector('[value=hardcopy-escp]').disabled = true;
    wake();
    focusProgram();
  }
  function openBytes(name, bytes) {
    // The file goes into the program's own folder under its own name, as a
    // settings file named on the command line (UTF-8 or Shift-JIS, the
    // program's file service reads both).
    var base = String(name).replace(/^.*[\\/]/, '') || 'KURVIX.FX';
    try {
      Module.FS.writeFile(base, bytes);
    } catch (error) {
      say(text('notOpened') + base, true);
      return;
    }
    openedName = base;
    say(text('opened') + base);
    start(base);
  }
  function openFiles(files) {
    if (!files || !files.length) return;
    var file = files[0];
    file.arrayBuffer().then(function (buffer) { openBytes(file.name, new Uint8Array(buffer)); },
                            function () { say(text('notOpened') + file.name, true); });
  }
  openFile.addEventListener('change', function () { openFiles(openFile.files); openFile.value = ''; });
  stage.addEventListener('dragover', function (e) { e.preventDefault(); stage.classList.add('dropping'); });
  stage.addEventListener('dragleave', function () { stage.classList.remove('dropping'); });
  stage.addEventListener('drop', function (e) {
    e.preventDefault();
    stage.classList.remove('dropping');
    openFiles(e.dataTransfer && e.dataTransfer.files);
  });
  examples.addEventListener('change', function () {
    var name = examples.value;
    examples.value = '';
    if (!name) return;
    openedName = name;
    say(text('opened') + name);
    start('/examples/' + name);
  });
  mouseBox.addEventListener('change', function () { start(startedFile); });
  var exampleNames = [];

  // --- downloads ---
  function result() {
    var data = Module._kurvix_result_data(), size = Module._kurvix_result_size();
    return Module.HEAPU8.slice(data, data + size);
  }
  function offer(name, type, bytes) {
    var url = URL.createObjectURL(new Blob([bytes], { type: type }));
    var a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
  }

  // An 8-bit indexed PNG (colour type 3) of palette indices: the browser's
  // deflate gives the zlib stream of the image data.
  var crcTable = null;
  function crc32(bytes) {
    if (!crcTable) {
      crcTable = new Uint32Array(256);
      for (var n = 0; n < 256; ++n) {
        var c = n;
        for (var k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
        crcTable[n] = c >>> 0;
      }
    }
    var crc = 0xFFFFFFFF;
    for (var i = 0; i < bytes.length; ++i) crc = crcTable[(crc ^ bytes[i]) & 255] ^ (crc >>> 8);
    return (crc ^ 0xFFFFFFFF) >>> 0;
  }
  function chunk(type, data) {
    var out = new Uint8Array(12 + data.length), view = new DataView(out.buffer);
    view.setUint32(0, data.length);
    for (var i = 0; i < 4; ++i) out[4 + i] = type.charCodeAt(i);
    out.set(data, 8);
    view.setUint32(8 + data.length, crc32(out.subarray(4, 8 + data.length)));
    return out;
  }
  // The zlib stream of the bytes, by the browser's deflate.
  function deflate(bytes) {
    var stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate'));
    return new Response(stream).arrayBuffer().then(function (b) { return new Uint8Array(b); });
  }
  function encodePng(indices, width, height, palette) {
    var raw = new Uint8Array((width + 1) * height);
    for (var y = 0; y < height; ++y) raw.set(indices.subarray(y * width, (y + 1) * width), y * (width + 1) + 1);
    return deflate(raw).then(function (zlib) {
      var header = new Uint8Array(13), view = new DataView(header.buffer);
      view.setUint32(0, width);
      view.setUint32(4, height);
      header.set([8, 3, 0, 0, 0], 8);
      var signature = new Uint8Array([137, 80, 78, 71, 13, 10, 26, 10]);
      return new Blob([signature, chunk('IHDR', header), chunk('PLTE', palette),
                       chunk('IDAT', zlib), chunk('IEND', new Uint8Array(0))], { type: 'image/png' });
    });
  }
  window.kurvixEncodePng = encodePng;

  function saveScreenshot() {
    var indices = Module.HEAPU8.slice(Module._kurvix_page_indices(), Module._kurvix_page_indices() + W * H);
    var palette = Module.HEAPU8.slice(Module._kurvix_palette(), Module._kurvix_palette() + 48);
    return encodePng(indices, W, H, palette).then(function (png) { offer('kurvix.png', 'image/png', png); });
  }
  function saveScreenshotSvg() {
    Module._kurvix_screenshot_svg();
    offer('kurvix.svg', 'image/svg+xml', result());
  }
  function saveSettings(utf8) {
    var ok = Module._kurvix_settings(utf8 ? 1 : 0);
    var bytes = result();
    if (!ok) {
      say(text('notSaved') + new TextDecoder().decode(bytes), true);
      return;
    }
    var name = openedName && !/^\//.test(openedName) ? openedName : 'KURVIX.FX';
    offer(name, 'application/octet-stream', bytes);
  }
  // The printer's pages: each its width, height and dots (1: ink), a byte a dot.
  function printedPages() {
    var pages = [];
    for (var n = 1, count = Module._kurvix_printed_pages(); n <= count; ++n) {
      Module._kurvix_printed_page(n);
      pages.push({ dots: result(), width: Module._kurvix_result_width(), height: Module._kurvix_result_height() });
    }
    return pages;
  }
  function saveHardcopyPng() {
    var paper = new Uint8Array([255, 255, 255, 0, 0, 0]), done = Promise.resolve();
    printedPages().forEach(function (page, i) {
      done = done.then(function () { return encodePng(page.dots, page.width, page.height, paper); })
        .then(function (png) { offer(i === 0 ? 'kurvix-print.png' : 'kurvix-print-' + (i + 1) + '.png', 'image/png', png); });
    });
    return done;
  }
  // The printed pages as one PDF, as the printer's .pdf file holds them: each
  // page its dots as a one-bit image mask at 180 dots an inch, at the top of
  // a page at least 11 inches long, inked black.
  var DOTS_PER_INCH = 180, PAGE_LENGTH = 11 * DOTS_PER_INCH;
  function points(dots) { return +(dots * 72 / DOTS_PER_INCH).toFixed(4); }
  function encodePdf(pages) {
    var ascii = function (t) { return new TextEncoder().encode(t); };
    var parts = [], offsets = [], size = 0;
    function add(bytes) { parts.push(bytes); size += bytes.length; }
    function object(n, head, stream) {
      offsets[n] = size;
      add(ascii(n + ' 0 obj\n' + head + (stream ? '\nstream\n' : '\nendobj\n')));
      if (stream) { add(stream); add(ascii('\nendstream\nendobj\n')); }
    }
    add(ascii('%PDF-1.4\n'));
    var kids = pages.map(function (_, i) { return (3 + 3 * i) + ' 0 R'; }).join(' ');
    object(1, '<< /Type /Catalog /Pages 2 0 R >>');
    object(2, '<< /Type /Pages /Kids [' + kids + '] /Count ' + pages.length + ' >>');
    pages.forEach(function (page, i) {
      var n = 3 + 3 * i, w = points(page.width), h = points(page.height);
      var paper = points(Math.max(page.height, PAGE_LENGTH));
      var draw = ascii('q 0 g ' + w + ' 0 0 ' + h + ' 0 ' + +(paper - h).toFixed(4) + ' cm /Dots Do Q');
      object(n, '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ' + w + ' ' + paper + '] /Contents ' + (n + 1) +
             ' 0 R /Resources << /XObject << /Dots ' + (n + 2) + ' 0 R >> >> >>');
      object(n + 1, '<< /Length ' + draw.length + ' >>', draw);
      object(n + 2, '<< /Type /XObject /Subtype /Image /Width ' + page.width + ' /Height ' + page.height +
             ' /ImageMask true /Decode [1 0] /Filter /FlateDecode /Length ' + page.packed.length + ' >>', page.packed);
    });
    var count = 3 + 3 * pages.length, xref = size, table = 'xref\n0 ' + count + '\n0000000000 65535 f \n';
    for (var k = 1; k < count; ++k) table += String(offsets[k]).padStart(10, '0') + ' 00000 n \n';
    add(ascii(table + 'trailer\n<< /Size ' + count + ' /Root 1 0 R >>\nstartxref\n' + xref + '\n%%EOF\n'));
    return new Blob(parts, { type: 'application/pdf' });
  }
  function saveHardcopyPdf() {
    var pages = printedPages();
    pages.forEach(function (page) {
      var rowBytes = (page.width + 7) >> 3, bits = new Uint8Array(rowBytes * page.height);
      for (var y = 0; y < page.height; ++y)
        for (var x = 0; x < page.width; ++x)
          if (page.dots[y * page.width + x]) bits[y * rowBytes + (x >> 3)] |= 0x80 >> (x & 7);
      page.bits = bits;
    });
    if (!pages.length) return Promise.resolve();
    return Promise.all(pages.map(function (page) { return deflate(page.bits); })).then(function (packed) {
      packed.forEach(function (p, i) { pages[i].packed = p; });
      offer('kurvix-print.pdf', 'application/pdf', encodePdf(pages));
    });
  }
  function saveHardcopyEscp() {
    Module._kurvix_printed_bytes();
    offer('KURVIX.PRN', 'application/octet-stream', result());
  }
  download.addEventListener('change', function () {
    var what = download.value;
    download.value = '';
    focusProgram();
    if (!ready) return;
    if (what === 'screenshot-png') saveScreenshot();
    else if (what === 'screenshot-svg') saveScreenshotSvg();
    else if (what === 'settings-sjis') saveSettings(false);
    else if (what === 'settings-utf8') saveSettings(true);
    else if (what === 'hardcopy-png') saveHardcopyPng();
    else if (what === 'hardcopy-pdf') saveHardcopyPdf();
    else if (what === 'hardcopy-escp') saveHardcopyEscp();
  });

  // --- the program's module ---
  return {
    kurvixPage: page,
    preRun: [function () {
      var FS = Module.FS;
      FS.chdir('/home/web_user');
    }],
    onRuntimeInitialized: function () {
      ready = true;
      exampleNames = Module.FS.readdir('/examples').filter(function (n) { return n[0] !== '.'; }).sort();
      exampleNames.forEach(function (name) {
        var option = document.createElement('option');
        option.value = name;
        option.textContent = name;
        examples.appendChild(option);
      });
      // ?example=NAME opens an example, ?mouse=1 starts with the mouse,
      // ?clock=YYYY-MM-DD HH:MM fixes the date and time the program reads.
      var query = new URLSearchParams(location.search);
      if (query.get('mouse') === '1') mouseBox.checked = true;
      if (query.get('clock') && call('kurvix_clock', 'number', ['string'], [query.get('clock')])) start(startedFile);
      var example = query.get('example');
      if (example && exampleNames.indexOf(example) >= 0) {
        openedName = example;
        start('/examples/' + example);
      } else if (mouseBox.checked) {
        start('');
      }
      focusProgram();
    },
    onAbort: function (what) { say(text('loadFailed') + what, true); },
    print: function () {},
    printErr: function (line) { if (window.console) console.warn(line); }
  };
})();
