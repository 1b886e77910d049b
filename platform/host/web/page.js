// The page's side of the web host (see host.cpp): the canvas, the page's events, the wait, the dialog and
// WebAudio. Linked into the module as an emscripten JavaScript library; the C++ side calls the zorva_page_*
// functions and the page calls back only through _zorva_web_pull and by waking the wait.

mergeInto(LibraryManager.library, {
  $ZorvaPage: {
    // host::EventKind and host::Placement, as numbers (zorva_page_open), and the page's one window.
    kClientSized: 0,
    kDialogAnswered: 0,
    kNormal: 0,
    kMinimized: 0,
    kWindow: 1,

    canvas: null,
    context: null,
    live: false,
    reported: [],  // width, height, placement: what the program was last told
    presented: 0,  // frames put on the canvas
    queue: [],
    wake: null,
    timer: null,
    audio: null,
    ansi: null,

    // The program's strings are ANSI; a page's are not.
    text: function(pointer) {
      var end = pointer;
      while (HEAPU8[end]) ++end;
      return ZorvaPage.ansi.decode(HEAPU8.subarray(pointer, end));
    },

    push: function(event) {
      var queue = ZorvaPage.queue;
      // Only the newest size matters to a program that has not yet looked.
      var last = queue[queue.length - 1];
      if (last && last[0] === ZorvaPage.kClientSized && event[0] === ZorvaPage.kClientSized) queue.pop();
      queue.push(event);
      if (ZorvaPage.wake) ZorvaPage.wake();
    },

    pushSize: function() {
      var page = ZorvaPage;
      if (!page.live || page.canvas.hidden) return;
      var root = document.documentElement;
      var size = document.hidden ? [0, 0, page.kMinimized] : [root.clientWidth, root.clientHeight, page.kNormal];
      if (size.join() === page.reported.join()) return;
      page.reported = size;
      page.push([page.kClientSized, page.kWindow, 0, size[0], size[1], size[2]]);
    },

    // Pulls from the program whenever the worklet runs low, and hands it the block.
    feed: function() {
      var audio = ZorvaPage.audio;
      if (!audio || !audio.node) return;
      if (audio.waited) {
        // The music went on while the page waited for a gesture: it starts where it would be by now.
        audio.waited = false;
        var missed = Math.floor((performance.now() - audio.askedAt) * audio.rate / 1000) - audio.pulled;
        if (missed > 0) {
          _zorva_web_skip(missed);
          audio.pulled += missed;
        }
      }
      var frames = audio.block;
      var samples = frames * audio.channels;
      var pointer = _zorva_web_pull(frames);
      if (!pointer) return;
      audio.pulled += frames;
      var from = HEAP16.subarray(pointer >> 1, (pointer >> 1) + samples);
      var block = new Float32Array(samples);
      for (var i = 0; i < samples; ++i) block[i] = from[i] / 32768;
      audio.node.port.postMessage(block, [block.buffer]);
    },

    worklet: function(low) {
      return "class ZorvaPull extends AudioWorkletProcessor {\n" +
        "  constructor(options) {\n" +
        "    super();\n" +
        "    this.channels = options.processorOptions.channels;\n" +
        "    this.blocks = []; this.at = 0; this.queued = 0; this.asked = false;\n" +
        "    this.port.onmessage = (e) => {\n" +
        "      this.blocks.push(e.data); this.queued += e.data.length / this.channels; this.asked = false;\n" +
        "    };\n" +
        "  }\n" +
        "  process(inputs, outputs) {\n" +
        "    const out = outputs[0], ch = this.channels, n = out[0].length;\n" +
        "    for (let i = 0; i < n; ++i) {\n" +
        "      const block = this.blocks[0];\n" +
        "      for (let c = 0; c < out.length; ++c) out[c][i] = block ? block[this.at * ch + Math.min(c, ch - 1)] : 0;\n" +
        "      if (!block) continue;\n" +
        "      --this.queued;\n" +
        "      if (++this.at * ch >= block.length) { this.blocks.shift(); this.at = 0; }\n" +
        "    }\n" +
        "    if (!this.asked && this.queued < " + low + ") { this.asked = true; this.port.postMessage(0); }\n" +
        "    return true;\n" +
        "  }\n" +
        "}\n" +
        "registerProcessor('zorva-pull', ZorvaPull);\n";
    },

    // After the first frame, never before it (see zorva_page_put).
    startAudio: function() {
      var audio = ZorvaPage.audio;
      if (!audio || audio.context) return;
      var Context = window.AudioContext || window.webkitAudioContext;
      var context;
      try {
        context = new Context({sampleRate: audio.rate, latencyHint: 'playback'});
      } catch (e) {
        return;  // no such rate here, or no sound at all: the program runs silent
      }
      audio.context = context;
      // About a quarter of a second kept ahead, in blocks of an eighth.
      audio.block = Math.max(128, Math.round(audio.rate / 8));
      var note = document.getElementById('zorva-sound');
      var resume = function() { if (audio.context) audio.context.resume(); };
      var shown = function() {
        var running = context.state === 'running';
        if (note) note.hidden = running;
        if (!running) audio.waited = true;
        if (running) {
          document.removeEventListener('pointerdown', resume, true);
          document.removeEventListener('keydown', resume, true);
        }
      };
      context.onstatechange = shown;
      document.addEventListener('pointerdown', resume, true);
      document.addEventListener('keydown', resume, true);
      shown();
      var source = ZorvaPage.worklet(Math.round(audio.rate / 4));
      var url = URL.createObjectURL(new Blob([source], {type: 'text/javascript'}));
      context.audioWorklet.addModule(url).then(function() {
        URL.revokeObjectURL(url);
        if (ZorvaPage.audio !== audio) return;
        audio.node = new AudioWorkletNode(context, 'zorva-pull', {
          numberOfInputs: 0,
          outputChannelCount: [audio.channels],
          processorOptions: {channels: audio.channels}
        });
        audio.node.port.onmessage = ZorvaPage.feed;
        audio.node.connect(context.destination);
      }, function() {});
    }
  },

  zorva_page_open__deps: ['$ZorvaPage'],
  zorva_page_open: function(clientSized, dialogAnswered, normal, minimized) {
    ZorvaPage.kClientSized = clientSized;
    ZorvaPage.kDialogAnswered = dialogAnswered;
    ZorvaPage.kNormal = normal;
    ZorvaPage.kMinimized = minimized;
    var canvas = document.getElementById('zorva');
    if (!canvas || !canvas.getContext) return 0;
    ZorvaPage.canvas = canvas;
    // Desynchronized: the canvas goes to the screen without waiting for the page's own frames, which halves
    // what each upload costs the renderer.
    ZorvaPage.context = canvas.getContext('2d', {alpha: false, desynchronized: true});
    if (!ZorvaPage.context) return 0;
    ZorvaPage.ansi = new TextDecoder('windows-1252');
    window.addEventListener('resize', ZorvaPage.pushSize);
    document.addEventListener('visibilitychange', ZorvaPage.pushSize);
    return 1;
  },

  zorva_page_wait__deps: ['$ZorvaPage'],
  zorva_page_wait: function(deadline, out) {
    return Asyncify.handleSleep(function(wakeUp) {
      var page = ZorvaPage;
      var deliver = function() {
        if (page.timer !== null) clearTimeout(page.timer);
        page.timer = null;
        page.wake = null;
        var event = page.queue.shift();
        if (!event) {
          wakeUp(0);
          return;
        }
        for (var i = 0; i < 6; ++i) HEAP32[(out >> 2) + i] = event[i];
        wakeUp(1);
      };
      if (page.queue.length) {
        deliver();
        return;
      }
      page.wake = deliver;
      if (deadline !== Infinity)
        page.timer = setTimeout(deliver, Math.max(0, Math.ceil(deadline - performance.now())));
    });
  },

  zorva_page_create_window__deps: ['$ZorvaPage'],
  zorva_page_create_window: function(title, icon, iconWidth, iconHeight, width, height, minimized, visible) {
    ZorvaPage.reported = [width, height, minimized ? ZorvaPage.kMinimized : ZorvaPage.kNormal];
    document.title = ZorvaPage.text(title);
    if (icon && iconWidth > 0 && iconHeight > 0) {
      var picture = document.createElement('canvas');
      picture.width = iconWidth;
      picture.height = iconHeight;
      var bytes = new Uint8ClampedArray(HEAPU8.slice(icon, icon + iconWidth * iconHeight * 4).buffer);
      picture.getContext('2d').putImageData(new ImageData(bytes, iconWidth, iconHeight), 0, 0);
      var link = document.querySelector('link[rel="icon"]') || document.createElement('link');
      link.rel = 'icon';
      link.type = 'image/png';
      link.href = picture.toDataURL('image/png');
      document.head.appendChild(link);
    }
    ZorvaPage.canvas.hidden = !visible;
    ZorvaPage.live = true;
  },

  zorva_page_destroy_window__deps: ['$ZorvaPage'],
  zorva_page_destroy_window: function() {
    ZorvaPage.live = false;
    ZorvaPage.canvas.hidden = true;
  },

  zorva_page_set_visible__deps: ['$ZorvaPage'],
  zorva_page_set_visible: function(visible) {
    ZorvaPage.canvas.hidden = !visible;
    ZorvaPage.pushSize();
  },

  zorva_page_report_size__deps: ['$ZorvaPage'],
  zorva_page_report_size: function() {
    ZorvaPage.reported = [];
    ZorvaPage.pushSize();
  },

  zorva_page_put__deps: ['$ZorvaPage'],
  zorva_page_put: function(rgba, width, height, x, y, rectWidth, rectHeight) {
    var page = ZorvaPage;
    var canvas = page.canvas;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      canvas.style.width = width + 'px';
      canvas.style.height = height + 'px';
    }
    // The rows the rectangle spans, of which the canvas takes the rectangle.
    var bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba + y * width * 4, rectHeight * width * 4);
    page.context.putImageData(new ImageData(bytes, width, rectHeight), 0, y, x, 0, rectWidth, rectHeight);
    // Making an audio context holds up the page for tens of milliseconds: only once the first frame and
    // the first tick's after it are shown (or a second after the first, should no tick draw).
    ++page.presented;
    if (page.presented === 1) {
      performance.mark('zorva-first-frame');
      setTimeout(page.startAudio, 1000);
    } else if (page.presented === 2) {
      setTimeout(page.startAudio, 0);
    }
  },

  zorva_page_screen: function(width, height) {
    HEAP32[width >> 2] = screen.width;
    HEAP32[height >> 2] = screen.height;
  },

  zorva_page_dialog__deps: ['$ZorvaPage'],
  zorva_page_dialog: function(owner, id, title, text) {
    var dialog = document.createElement('dialog');
    dialog.className = 'zorva-dialog';
    var heading = document.createElement('h1');
    heading.textContent = ZorvaPage.text(title);
    var message = document.createElement('p');
    message.textContent = ZorvaPage.text(text);
    var ok = document.createElement('button');
    ok.textContent = 'OK';
    var answered = false;
    var answer = function(event) {
      if (event) event.preventDefault();
      if (answered) return;
      answered = true;
      dialog.close();
      dialog.remove();
      ZorvaPage.push([ZorvaPage.kDialogAnswered, owner, id, 0, 0, 0]);
    };
    ok.addEventListener('click', answer);
    dialog.addEventListener('cancel', answer);
    dialog.addEventListener('keydown', function(event) {
      if (event.key === 'Enter' || event.key === ' ' || event.key === 'Escape') answer(event);
    });
    dialog.append(heading, message, ok);
    document.body.appendChild(dialog);
    dialog.showModal();
    ok.focus();
  },

  zorva_page_open_audio__deps: ['$ZorvaPage'],
  zorva_page_open_audio: function(rate, channels) {
    if (!(window.AudioContext || window.webkitAudioContext) || !window.AudioWorkletNode) return 0;
    ZorvaPage.audio = {rate: rate, channels: channels, context: null, node: null, block: 0, pulled: 0, waited: false,
                       askedAt: performance.now()};
    if (ZorvaPage.presented) setTimeout(ZorvaPage.startAudio, 0);
    return 1;
  },

  zorva_page_close_audio__deps: ['$ZorvaPage'],
  zorva_page_close_audio: function() {
    var audio = ZorvaPage.audio;
    ZorvaPage.audio = null;
    if (!audio) return;
    if (audio.node) audio.node.disconnect();
    if (audio.context) audio.context.close();
    var note = document.getElementById('zorva-sound');
    if (note) note.hidden = true;
  }
});
