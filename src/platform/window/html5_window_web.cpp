// The window in the browser: the page's canvas with a WebGL 2 context (OpenGL ES 3.0), touches,
// mouse and keys through emscripten's html5 callbacks, the page's visibility as focus.
//
// The canvas fills the page (see web/index.html); its drawing buffer is its CSS size times the
// device pixel ratio, at most 2: a phone at 3 gains little sharpness for 2.25 times the pixels.
// The renderer letterboxes the 576 x 1024 picture into it in either orientation.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/input.hpp"
#include "platform/ui.hpp"
#include "platform/window/game_window.hpp"
#include "platform/window/input_queue.hpp"
#include "platform/window/letterbox.hpp"

namespace dl {

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr double kMaxPixelRatio = 2.0;

// Page events the html5 callbacks do not cover, queued in JavaScript until the next poll:
// visibilitychange, pagehide and pageshow become focus changes (1 regained, 0 lost). The first
// touchend, click or key resumes every audio context (iOS starts sound only from a touchend).
EM_JS(void, dl_web_install_page_events, (), {
    var queue = [];
    Module['dashlineFocusQueue'] = queue;
    var push = function(v) { queue.push(v); };
    document.addEventListener(
        'visibilitychange', function() { push(document.visibilityState == 'visible' ? 1 : 0); });
    window.addEventListener(
        'pagehide', function() { push(0); });
    window.addEventListener(
        'pageshow', function() { push(1); });
    // A lost context is a focus loss too (the run pauses); the window hears of its return.
    var drawing = {lost : false, restored : false};
    Module['dashlineDrawing'] = drawing;
    Module['canvas'].addEventListener(
        'webglcontextlost', function(e) {
            e.preventDefault();  // or the browser never gives it back
            drawing.lost = true;
            push(0);
        });
    Module['canvas'].addEventListener(
        'webglcontextrestored', function() {
            drawing.lost = false;
            drawing.restored = true;
            push(1);
        });

    var contexts = [];
    Module['dashlineAudioContexts'] = contexts;
    var Original = window.AudioContext || window.webkitAudioContext;
    if (Original) {
        var Recording = function(options) {
            var ctx = new Original(options);
            contexts.push(ctx);
            return ctx;
        };
        Recording.prototype = Original.prototype;
        window.AudioContext = Recording;
        window.webkitAudioContext = Recording;
    }
    var unlock = function() {
        contexts.forEach(function(ctx) {
            if (ctx.state != 'running') ctx.resume();
        });
    };
    [ 'touchend', 'click', 'keydown' ].forEach(
        function(name) { document.addEventListener(name, unlock, true); });
});

// The player's typing: a hidden <input> that takes the focus while a text field of the game has
// the keyboard, so that a phone brings its keyboard up. What is typed into it (from any keyboard)
// is queued as code points and the input is emptied; Enter and Backspace are queued with them
// (-3 and -2).
EM_JS(void, dl_web_install_text_input, (), {
    var input = document.createElement('input');
    input.id = 'dashline-text';
    input.type = 'text';
    input.autocomplete = 'off';
    input.autocapitalize = 'words';
    input.spellcheck = false;
    input.setAttribute('aria-label', 'Text for the game');
    // Out of sight but focusable; 16 px keeps a phone from zooming in on it.
    input.style.cssText = 'position:fixed;left:0;bottom:0;width:1px;height:1px;opacity:0;' +
                          'border:0;padding:0;font-size:16px;pointer-events:none';
    document.body.appendChild(input);
    var queue = [];
    Module['dashlineTextQueue'] = queue;
    // Enter and Backspace go in the same queue, so that they keep their place among the letters.
    var keys = function(e) {
        if (e.repeat) return;
        if (e.key == 'Backspace') queue.push(-2);
        if (e.key == 'Enter') queue.push(-3);
    };
    var typed = function() {
        for (var ch of input.value) queue.push(ch.codePointAt(0));
        input.value = "";
    };
    input.addEventListener('keydown', keys);
    input.addEventListener('input', typed);
});

EM_JS(int, dl_web_take_text, (), {
    var queue = Module['dashlineTextQueue'];
    return queue && queue.length ? queue.shift() : -1;
});
constexpr int kTypedBackspace = -2;
constexpr int kTypedEnter = -3;

EM_JS(void, dl_web_text_focus, (int on), {
    var input = document.getElementById('dashline-text');
    if (!input) return;
    if (on)
        input.focus({preventScroll : true});
    else
        input.blur();
});

// 1 while the GL context is away, 2 once after it came back, else 0.
EM_JS(int, dl_web_drawing_state, (int take), {
    var drawing = Module['dashlineDrawing'];
    if (!drawing) return 0;
    if (drawing.lost) return 1;
    if (!drawing.restored) return 0;
    if (take) drawing.restored = false;
    return 2;
});

EM_JS(int, dl_web_take_focus_event, (), {
    var queue = Module['dashlineFocusQueue'];
    return queue && queue.length ? queue.shift() : -1;
});

// Runs handed to the game: a file picked in the page's <input type=file id=dashline-open-run>
// (the page shell's "Open a run"; made here when the page has none) or dropped on the canvas is
// read, written into the page's file system and its path queued until the next poll.
EM_JS(void, dl_web_install_file_import, (), {
    var queue = [];
    Module['dashlineDroppedQueue'] = queue;
    var count = 0;
    var take = function(file) {
        if (!file || file.size > 4194304) return;  // a run is a few KB; the reader says no anyway
        file.arrayBuffer().then(function(buffer) {
            var path = '/tmp/run-' + (++count) + '.dlrun';
            try {
                FS.mkdirTree('/tmp');
            } catch (e) {
            }
            FS.writeFile(path, new Uint8Array(buffer));
            queue.push(path);
        });
    };
    var picker = document.getElementById('dashline-open-run');
    if (!picker) {
        picker = document.createElement('input');
        picker.type = 'file';
        picker.id = 'dashline-open-run';
        picker.style.display = 'none';
        document.body.appendChild(picker);
    }
    picker.accept = '.dlrun';
    picker.addEventListener(
        'change', function() {
            if (picker.files && picker.files.length) take(picker.files[0]);
            picker.value = "";
        });
    var canvas = Module['canvas'];
    canvas.addEventListener(
        'dragover', function(e) { e.preventDefault(); });
    canvas.addEventListener(
        'drop', function(e) {
            e.preventDefault();
            if (e.dataTransfer && e.dataTransfer.files.length) take(e.dataTransfer.files[0]);
        });
});

// The next queued path written into `out` (its length), or -1 when none waits.
EM_JS(int, dl_web_take_dropped, (char* out, int size), {
    var queue = Module['dashlineDroppedQueue'];
    if (!queue || !queue.length) return -1;
    var path = queue.shift();
    stringToUTF8(path, out, size);
    return lengthBytesUTF8(path);
});

// Tells the page a frame is shown (its timings: web/shell.js).
EM_JS(void, dl_web_frame_shown, (), {
    var shown = Module['dashlineFrameShown'];
    if (shown) shown(performance.now());
});

// clang-format off
EM_JS(int, dl_web_touch_screen_only, (), {
    return typeof matchMedia == 'function' && matchMedia('(pointer: coarse)').matches &&
        !matchMedia('(any-pointer: fine)').matches;
});
// clang-format on

std::optional<Key> KeyFromCode(const char* code) {
    struct Named {
        const char* code;
        Key key;
    };
    static constexpr Named kNamed[] = {
        {"Space", Key::Space},       {"Escape", Key::Escape},
        {"ArrowLeft", Key::Left},    {"ArrowRight", Key::Right},
        {"ArrowUp", Key::Up},        {"ArrowDown", Key::Down},
        {"F12", Key::F12},           {"Enter", Key::Enter},
        {"NumpadEnter", Key::Enter}, {"Backspace", Key::Backspace},
    };
    for (const Named& n : kNamed) {
        if (std::strcmp(code, n.code) == 0) return n.key;
    }
    // "KeyA" ... "KeyZ"
    if (std::strlen(code) == 4 && std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' &&
        code[3] <= 'Z') {
        return static_cast<Key>(static_cast<int>(Key::A) + (code[3] - 'A'));
    }
    return std::nullopt;
}

class Html5Window final : public GameWindow {
  public:
    ~Html5Window() override {
        if (context_ > 0) emscripten_webgl_destroy_context(context_);
    }

    // The page made the canvas's context already (web/shell.js, with these attributes: keep the
    // two alike); asking again gives that one.
    bool Open(std::string* why) {
        EmscriptenWebGLContextAttributes attributes;
        emscripten_webgl_init_context_attributes(&attributes);
        attributes.majorVersion = 2;
        attributes.minorVersion = 0;
        attributes.alpha = EM_FALSE;
        attributes.depth = EM_TRUE;
        attributes.antialias = EM_TRUE;
        // Capture reads the picture back right after drawing it, in the same frame.
        attributes.preserveDrawingBuffer = EM_FALSE;
        // The renderer needs nothing beyond WebGL 2 itself, and turning every extension on asks
        // the GPU process about each one, which took 30 to 90 ms of start-up under SwiftShader.
        attributes.enableExtensionsByDefault = EM_FALSE;
        context_ = emscripten_webgl_create_context(kCanvas, &attributes);
        if (context_ <= 0) {
            if (why) *why = "the browser gives no WebGL 2 context";
            return false;
        }
        emscripten_webgl_make_context_current(context_);
        // The page sizes the canvas before it makes the context (web/shell.js); setting a size,
        // even the one the canvas has, clears its picture, so Fit sets it only when it differs.
        int width = 0, height = 0;
        emscripten_get_canvas_element_size(kCanvas, &width, &height);
        buffer_ = {width, height};
        Fit();

        dl_web_install_page_events();
        dl_web_install_text_input();
        dl_web_install_file_import();
        emscripten_set_touchstart_callback(kCanvas, this, true, OnTouch);
        emscripten_set_touchmove_callback(kCanvas, this, true, OnTouch);
        emscripten_set_touchend_callback(kCanvas, this, true, OnTouch);
        emscripten_set_touchcancel_callback(kCanvas, this, true, OnTouch);
        emscripten_set_mousedown_callback(kCanvas, this, true, OnMouse);
        emscripten_set_mousemove_callback(kCanvas, this, true, OnMouse);
        // A release outside the canvas still ends the drag.
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, OnMouse);
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, OnKey);
        emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, OnKey);
        return true;
    }

    [[nodiscard]] bool ShouldClose() const override { return false; }

    void SetFocusListener(std::function<void(bool)> listener) override {
        onFocus_ = std::move(listener);
    }

    std::vector<std::string> TakeDroppedFiles() override {
        std::vector<std::string> paths;
        char path[256];
        for (int n = dl_web_take_dropped(path, sizeof path); n >= 0;
             n = dl_web_take_dropped(path, sizeof path)) {
            if (n < static_cast<int>(sizeof path)) paths.emplace_back(path);
        }
        return paths;
    }

    void PollInput(Input& input) override {
        // A rotation or a resized page: the canvas follows before the frame is drawn.
        Fit();
        for (int f = dl_web_take_focus_event(); f >= 0; f = dl_web_take_focus_event()) {
            if (onFocus_) onFocus_(f == 1);
        }
        // The hidden input has the page's focus exactly while a field of the game does.
        const bool typing = InputField::AnyFocused();
        if (typing != typing_) {
            typing_ = typing;
            dl_web_text_focus(typing ? 1 : 0);
        }
        for (int c = dl_web_take_text(); c != -1; c = dl_web_take_text()) {
            WindowEvent ev;
            ev.time = Now();
            if (c == kTypedBackspace || c == kTypedEnter) {
                ev.key = c == kTypedEnter ? Key::Enter : Key::Backspace;
                ev.kind = WindowEvent::Kind::KeyDown;
                queue_.Push(ev);
                ev.kind = WindowEvent::Kind::KeyUp;
            } else {
                ev.kind = WindowEvent::Kind::Text;
                ev.codepoint = static_cast<char32_t>(c);
            }
            queue_.Push(ev);
        }
        queue_.Apply(input);
    }

    [[nodiscard]] glm::ivec2 framebufferSize() const override { return buffer_; }
    [[nodiscard]] double Now() const override { return emscripten_get_now() / 1000.0; }
    // The browser shows the drawing buffer when the animation frame returns.
    void SwapBuffers() override {
        if (!DrawingLost()) dl_web_frame_shown();
    }
    [[nodiscard]] bool DrawingLost() const override { return dl_web_drawing_state(0) == 1; }
    bool TakeDrawingRestored() override { return dl_web_drawing_state(1) == 2; }

    DevGui* BeginDevPanels() override { return nullptr; }
    void EndDevPanels() override {}

  private:
    static Html5Window& Self(void* user) { return *static_cast<Html5Window*>(user); }

    void Fit() {
        double w = 0, h = 0;
        emscripten_get_element_css_size(kCanvas, &w, &h);
        css_ = {static_cast<float>(w), static_cast<float>(h)};
        const double ratio = std::min(emscripten_get_device_pixel_ratio(), kMaxPixelRatio);
        const glm::ivec2 buffer{std::max(1, static_cast<int>(std::lround(w * ratio))),
                                std::max(1, static_cast<int>(std::lround(h * ratio)))};
        if (buffer != buffer_) {
            emscripten_set_canvas_element_size(kCanvas, buffer.x, buffer.y);
            buffer_ = buffer;
        }
    }

    void Push(WindowEvent::Kind kind, long x, long y) {
        WindowEvent e;
        e.kind = kind;
        e.position = WindowToReference({static_cast<float>(x), static_cast<float>(y)}, css_);
        e.time = Now();
        queue_.Push(e);
    }

    // One finger plays: the first to touch down, until it lifts; others are ignored.
    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
        Html5Window& w = Self(user);
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            if (!t.isChanged) continue;
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
                if (w.finger_) continue;
                w.finger_ = true;
                w.fingerId_ = t.identifier;
                w.Push(WindowEvent::Kind::PointerDown, t.targetX, t.targetY);
            } else if (w.finger_ && t.identifier == w.fingerId_) {
                if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                    w.Push(WindowEvent::Kind::PointerMove, t.targetX, t.targetY);
                } else {
                    w.Push(WindowEvent::Kind::PointerMove, t.targetX, t.targetY);
                    w.Push(WindowEvent::Kind::PointerUp, t.targetX, t.targetY);
                    w.finger_ = false;
                }
            }
        }
        // Handled: no scrolling, zooming or emulated mouse events.
        return EM_TRUE;
    }

    static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
        Html5Window& w = Self(user);
        if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
        // The window's mouseup reports coordinates against the page; the canvas fills it.
        switch (type) {
            case EMSCRIPTEN_EVENT_MOUSEDOWN:
                w.mouse_ = true;
                w.Push(WindowEvent::Kind::PointerDown, e->targetX, e->targetY);
                return EM_TRUE;
            case EMSCRIPTEN_EVENT_MOUSEMOVE:
                w.Push(WindowEvent::Kind::PointerMove, e->targetX, e->targetY);
                return EM_TRUE;
            default:
                if (!w.mouse_) return EM_FALSE;
                w.mouse_ = false;
                w.Push(WindowEvent::Kind::PointerUp, e->clientX, e->clientY);
                return EM_TRUE;
        }
    }

    static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
        // While typing, the keys go on to the hidden input too: its default is the typing.
        const bool typing = Self(user).typing_;
        if (e->repeat) return EM_FALSE;
        const auto key = KeyFromCode(e->code);
        if (!key) return EM_FALSE;
        // The hidden input queues these itself, in their place among the letters.
        if (typing && (*key == Key::Enter || *key == Key::Backspace)) return EM_FALSE;
        WindowEvent ev;
        ev.kind = type == EMSCRIPTEN_EVENT_KEYDOWN ? WindowEvent::Kind::KeyDown
                                                   : WindowEvent::Kind::KeyUp;
        ev.key = *key;
        ev.time = Self(user).Now();
        Self(user).queue_.Push(ev);
        return typing ? EM_FALSE : EM_TRUE;
    }

    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
    glm::vec2 css_{0.0f};
    glm::ivec2 buffer_{0};
    InputQueue queue_;
    bool typing_ = false;  // the hidden input has the focus
    std::function<void(bool)> onFocus_;
    bool finger_ = false;
    long fingerId_ = 0;
    bool mouse_ = false;
};

}  // namespace

bool DisplayNamed() {
#ifdef DASHLINE_WEB_NODE
    return false;
#else
    return true;
#endif
}

bool PageOnTouchScreenOnly() { return dl_web_touch_screen_only() != 0; }

std::unique_ptr<GameWindow> OpenGameWindow(const WindowOptions&, std::string* why) {
    auto w = std::make_unique<Html5Window>();
    if (!w->Open(why)) return nullptr;
    return w;
}

}  // namespace dl
