// The page's side of the web host (see host.cpp): the canvas, the page's events, the wait, the dialog and
// WebAudio. Linked into the module as an emscripten JavaScript library; the C++ side calls the zorva_page_*
// functions and the page calls back only through _zorva_web_pull, _zorva_web_skip and by waking the wait.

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
    image: null,  // the surface the last put was from (zorva_page_put), and where it lies
    imageAt: 0,
    queue: [],
    wake: null,
    timer: null,  // the wait's timer on the page's own clock
    audio: null,
    kOutputBurst: 0.1,  // seconds of sound the output is asked to make at a time
    mute: false,  // said there is no sound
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

    // While the page is hidden the wait's timer runs in a worker, whose timers a browser does not slow down
    // then, so a hidden page ticks on as a minimised window does; a page the browser froze gets its wake when
    // it is thawed, the worker's message having waited for it. A shown page uses its own timer: waking a
    // worker each tick costs the renderer a third of a percent of a core. Each arming has a number, and only
    // the latest one's wake counts; turning hidden or shown arms the wait again on the other timer.
    worker: null,
    armed: 0,
    deadline: Infinity,

    arm: function() {
      var page = ZorvaPage;
      var delay = Math.max(0, Math.ceil(page.deadline - performance.now()));
      var armed = ++page.armed;
      if (page.timer !== null) clearTimeout(page.timer);
      page.timer = null;
      if (page.worker && document.hidden) page.worker.postMessage([armed, delay]);
      // A millisecond over: firefox may run a page's timer a little early, and a wake short of the deadline
      // would cost the tick a second timer.
      else page.timer = setTimeout(function() { page.ring(armed); }, delay + 1);
    },

    rearm: function() {
      var page = ZorvaPage;
      if (page.wake && page.deadline !== Infinity) page.arm();
    },

    ring: function(armed) {
      var page = ZorvaPage;
      if (armed === page.armed && page.wake) page.wake();
    },

    startTimer: function() {
      var source = 'var timer = null;\n' +
        'onmessage = function(e) {\n' +
        '  clearTimeout(timer);\n' +
        '  var armed = e.data[0];\n' +
        '  timer = setTimeout(function() { postMessage(armed); }, e.data[1]);\n' +
        '};\n';
      try {
        var url = URL.createObjectURL(new Blob([source], {type: 'text/javascript'}));
        ZorvaPage.worker = new Worker(url);
        URL.revokeObjectURL(url);
        ZorvaPage.worker.onmessage = function(e) { ZorvaPage.ring(e.data); };
      } catch (e) {
        ZorvaPage.worker = null;  // no workers here: the page's own timers, slowed while it is hidden
      }
    },

    // Says once, in the page, what is wrong with the sound; "" hides the note.
    say: function(text) {
      var note = document.getElementById('zorva-sound');
      if (!note) return;
      note.textContent = text;
      note.hidden = text === '';
    },

    // Sound goes out as buffers queued back to back, each filled from the program's pull when the one
    // before it ends: the same on every origin (a worklet exists only on secure ones), and cheaper than
    // posting blocks to a worklet.
    feed: function() {
      var audio = ZorvaPage.audio;
      if (!audio || !audio.context || audio.context.state !== 'running') return;
      var context = audio.context;
      // The output makes its sound a burst at a time, its first two at once as it starts: a buffer timed
      // inside what it has already made would start late, over the next one. So a queue is timed two bursts
      // ahead of the output's clock, and starts again once it has come within a burst of it.
      var lead = 2 * audio.burst + 0.1;
      var rebase = audio.queued === 0 || audio.next < context.currentTime + audio.burst;
      if (rebase) {
        // Starting, or the queue ran short. The music's clock runs from when it is first heard, or from when
        // the context was made where the browser wanted a click first; what nobody heard since is skipped.
        var heardAt = performance.now() + lead * 1000;
        if (audio.origin === null) audio.origin = audio.asked ? audio.madeAt : heardAt;
        var missed = Math.floor((heardAt - audio.origin) * audio.rate / 1000) - audio.pulled;
        if (missed > 0) {
          _zorva_web_skip(missed);
          audio.pulled += missed;
        }
      }
      while (audio.queued < 3) {
        var frames = audio.block;
        var pointer = _zorva_web_pull(frames);
        if (!pointer) return;
        audio.pulled += frames;
        var buffer = audio.spare.pop() || context.createBuffer(audio.channels, frames, audio.rate);
        for (var c = 0; c < audio.channels; ++c)
          buffer.copyToChannel(HEAPF32.subarray((pointer >> 2) + c * frames, (pointer >> 2) + (c + 1) * frames), c);
        if (rebase) {
          // Timed once the first block is ready: a first pull slowed by a busy machine must not start the block
          // late, under the next one already timed.
          audio.next = Math.ceil((context.currentTime + lead) * audio.rate) / audio.rate;
          rebase = false;
        }
        var source = context.createBufferSource();
        source.buffer = buffer;
        source.connect(context.destination);
        source.onended = ZorvaPage.ended;
        source.start(audio.next);
        audio.sources.push(source);
        audio.next += frames / audio.rate;
        ++audio.queued;
      }
    },

    ended: function(event) {
      var audio = ZorvaPage.audio;
      if (!audio) return;
      var at = audio.sources.indexOf(event.target);
      if (at < 0) return;
      audio.sources.splice(at, 1);
      audio.spare.push(event.target.buffer);  // played: filled again rather than made again
      --audio.queued;
      ZorvaPage.feed();
    },

    // After the first frame, never before it (see zorva_page_put).
    startAudio: function() {
      var audio = ZorvaPage.audio;
      if (!audio || audio.context) return;
      var Context = window.AudioContext || window.webkitAudioContext;
      var context;
      // The output is asked to make a tenth of a second at a time: the music answers nothing, and the
      // browser's audio thread then wakes ten times a second instead of thirty (most of what the sound cost
      // the page, measured). A longer burst costs little less and puts the first sound off further: 1.6 s
      // after a click at a quarter of a second, against 0.8 s.
      try {
        context = new Context({sampleRate: audio.rate, latencyHint: ZorvaPage.kOutputBurst});
      } catch (e) {
        ZorvaPage.say('no sound in this browser');  // no such rate here, or no sound at all: the program runs silent
        return;
      }
      audio.context = context;
      audio.madeAt = performance.now();
      // The browser's burst may be a little longer than asked. Half a second a buffer, three queued: one
      // ending leaves more than a burst queued, and the page makes a buffer twice a second (each costs it,
      // measured).
      audio.burst = Math.max(ZorvaPage.kOutputBurst, context.baseLatency || 0);
      audio.block = Math.max(128, Math.round(audio.rate * Math.max(0.5, 2 * audio.burst)));
      var resume = function(event) {
        if (!audio.context) return;
        if (event && context.state !== 'running') audio.asked = true;
        audio.context.resume().catch(function() {});
      };
      // A context the browser lets run may still start suspended for a while: the note asks for a click only
      // where the browser says it wants one, or, where it does not say, once the context has had a moment.
      var policy = navigator.getAutoplayPolicy ? navigator.getAutoplayPolicy('audiocontext') : '';
      var patient = true;
      var changed = function() {
        if (ZorvaPage.audio !== audio) return;
        var running = context.state === 'running';
        if (running || (!patient && policy !== 'allowed')) ZorvaPage.say(running ? '' : 'click for sound');
        if (running) {
          audio.stopAsking();
          ZorvaPage.feed();
        }
      };
      context.onstatechange = changed;
      document.addEventListener('pointerdown', resume, true);
      document.addEventListener('keydown', resume, true);
      audio.stopAsking = function() {
        document.removeEventListener('pointerdown', resume, true);
        document.removeEventListener('keydown', resume, true);
      };
      resume();
      setTimeout(function() { patient = false; changed(); }, 500);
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
    ZorvaPage.startTimer();
    window.addEventListener('resize', ZorvaPage.pushSize);
    document.addEventListener('visibilitychange', ZorvaPage.pushSize);
    document.addEventListener('visibilitychange', ZorvaPage.rearm);
    return 1;
  },

  zorva_page_wait__deps: ['$ZorvaPage'],
  zorva_page_wait: function(deadline, out) {
    return Asyncify.handleSleep(function(wakeUp) {
      var page = ZorvaPage;
      page.deadline = deadline;
      page.wake = function() {
        page.wake = null;
        wakeUp(_zorva_page_take(out));
      };
      if (page.queue.length) page.wake();
      else if (deadline !== Infinity) page.arm();
    });
  },

  zorva_page_take__deps: ['$ZorvaPage'],
  zorva_page_take: function(out) {
    var event = ZorvaPage.queue.shift();
    if (!event) return 0;
    for (var i = 0; i < 6; ++i) HEAP32[(out >> 2) + i] = event[i];
    return 1;
  },

  zorva_page_create_window__deps: ['$ZorvaPage'],
  zorva_page_create_window: function(title, icon, iconWidth, iconHeight, width, height, minimized, visible) {
    ZorvaPage.reported = [width, height, minimized ? ZorvaPage.kMinimized : ZorvaPage.kNormal];
    var name = ZorvaPage.text(title);
    document.title = name;
    ZorvaPage.canvas.setAttribute('aria-label', name);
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
    // The whole surface as the canvas takes it, of which it puts the rectangle: made again only when the
    // surface moves or the module's memory grows under it.
    var image = page.image;
    if (!image || page.imageAt !== rgba || image.data.buffer !== HEAPU8.buffer || image.width !== width ||
        image.height !== height) {
      image = page.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
      page.imageAt = rgba;
    }
    page.context.putImageData(image, 0, 0, x, y, rectWidth, rectHeight);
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
    heading.id = 'zorva-dialog-title-' + id;
    heading.textContent = ZorvaPage.text(title);
    var message = document.createElement('p');
    message.id = 'zorva-dialog-text-' + id;
    message.textContent = ZorvaPage.text(text);
    dialog.setAttribute('aria-labelledby', heading.id);
    dialog.setAttribute('aria-describedby', message.id);
    var ok = document.createElement('button');
    ok.textContent = 'OK';
    var answered = false;
    // The box's keys wherever focus is, as long as it is open: OK is its only control, so Tab stays on it.
    var keys = function(event) {
      if (event.key === 'Tab') {
        event.preventDefault();
        ok.focus();
      } else if (event.key === 'Enter' || event.key === ' ' || event.key === 'Escape') {
        answer(event);
      }
    };
    var answer = function(event) {
      if (event) event.preventDefault();
      if (answered) return;
      answered = true;
      document.removeEventListener('keydown', keys, true);
      dialog.close();
      dialog.remove();
      ZorvaPage.push([ZorvaPage.kDialogAnswered, owner, id, 0, 0, 0]);
    };
    ok.addEventListener('click', answer);
    dialog.addEventListener('cancel', answer);
    document.addEventListener('keydown', keys, true);
    dialog.append(heading, message, ok);
    document.body.appendChild(dialog);
    dialog.showModal();
    ok.focus();
  },

  zorva_page_open_audio__deps: ['$ZorvaPage'],
  zorva_page_open_audio: function(rate, channels) {
    if (!(window.AudioContext || window.webkitAudioContext)) {
      if (!ZorvaPage.mute) ZorvaPage.say('no sound in this browser');
      ZorvaPage.mute = true;
      return 0;
    }
    ZorvaPage.audio = {rate: rate, channels: channels, context: null, burst: 0, block: 0, pulled: 0, queued: 0,
                       next: 0, sources: [], spare: [], madeAt: 0, origin: null, asked: false, stopAsking: null};
    if (ZorvaPage.presented) setTimeout(ZorvaPage.startAudio, 0);
    return 1;
  },

  zorva_page_close_audio__deps: ['$ZorvaPage'],
  zorva_page_close_audio: function() {
    var audio = ZorvaPage.audio;
    ZorvaPage.audio = null;
    if (!audio) return;
    if (audio.stopAsking) audio.stopAsking();
    audio.sources.forEach(function(source) { source.onended = null; source.stop(); });
    if (audio.context) audio.context.close();
    ZorvaPage.say('');
  }
});
