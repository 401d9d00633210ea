// The window on GLFW, with Dear ImGui for the developer panels (left out of a build without the
// developer aids, such as the web release).
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#if DASHLINE_DEV_AIDS
#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/dev_gui.hpp"
#include "platform/input.hpp"
#include "platform/window/game_window.hpp"
#include "platform/window/gamepad.hpp"
#include "platform/window/input_queue.hpp"
#include "platform/window/key_map.hpp"
#include "platform/window/letterbox.hpp"

namespace dl {

namespace {

// GLFW hands the reason for a failure to its error callback, not to the failing call's caller.
// Fail reads it from here. Each error overwrites the last one.
std::string gLastGlfwError;

// GLFW calls this as a C function. The description belongs to GLFW, so it is copied into a string
// of our own.
extern "C" void OnGlfwError(int, const char* description) {
    gLastGlfwError = description ? description : "unknown";
}

// PollGamepads copies buttons and axes across by index, so a differing size or order would play
// the wrong key. The sizes and two of the indices are checked at compile time.
static_assert(PadState{}.buttons.size() == GLFW_GAMEPAD_BUTTON_LAST + 1 &&
                  PadState{}.axes.size() == GLFW_GAMEPAD_AXIS_LAST + 1 &&
                  PadState::kStart == GLFW_GAMEPAD_BUTTON_START &&
                  PadState::kDpadLeft == GLFW_GAMEPAD_BUTTON_DPAD_LEFT,
              "PadState follows GLFW's gamepad layout");

#if DASHLINE_DEV_AIDS
// The developer panels' controls on Dear ImGui. Controls in a horizontal group share a line.
class ImGuiDevGui final : public DevGui {
  public:
    glm::vec2 screen{0.0f};

    // Called once a frame before the panels are laid out. Dear ImGui recognises a control from
    // frame to frame by its id, so the count restarts at 0 and the same sequence of controls gets
    // the same ids again; otherwise a slider being dragged would be lost on the next frame.
    void NewPass() {
        ids_ = 0;
        dialogHovered_ = false;
    }
    // The pointer is over a dialog: its clicks are the dialog's, even between its controls.
    [[nodiscard]] bool dialogHovered() const noexcept { return dialogHovered_; }

    [[nodiscard]] glm::vec2 screenSize() const override { return screen; }

    // The width is fixed and the height follows the contents: a size of 300 x 200 gives an area
    // 300 wide and at most 200 tall.
    void BeginArea(glm::vec2 position, glm::vec2 size) override {
        ImGui::SetNextWindowPos({position.x, position.y});
        // As tall as its rows, at most `size`: an area taller than its controls would keep the
        // pointer from the panels under it.
        ImGui::SetNextWindowSizeConstraints({size.x, 0.0f}, {size.x, size.y});
        ImGui::PushID(ids_++);
        // A see-through area: the game stays visible and clickable between the controls.
        ImGui::Begin("##area", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove |
                         ImGuiWindowFlags_NoBringToFrontOnFocus |
                         ImGuiWindowFlags_AlwaysAutoResize);
    }
    // The reverse of BeginArea. Dear ImGui keeps an id stack per window and the id was pushed
    // before Begin, so the window must end before the pop.
    void EndArea() override {
        ImGui::End();
        ImGui::PopID();
    }
    void BeginHorizontal() override {
        horizontal_ = true;
        first_ = true;
    }
    void EndHorizontal() override { horizontal_ = false; }

    // With a width the label acts as a column. For width 100 starting at x, the plate runs from x
    // - 4 to x + 96 and the next control of the row starts at x + 100. With width 0 the plate fits
    // the text and the next control simply follows it.
    void Label(std::string_view text, float width) override {
        Place();
        const float x = ImGui::GetCursorPosX();
        ImGui::AlignTextToFramePadding();
        // A dark plate under the label: the panel has no background and the game's own
        // interface may lie under it.
        ImVec2 at = ImGui::GetCursorScreenPos();
        at.y += ImGui::GetStyle().FramePadding.y;  // where the aligned text sits
        // Both ends are passed because a string_view need not end in a null character.
        const ImVec2 extent = ImGui::CalcTextSize(text.data(), text.data() + text.size());
        const float plate = width > 0 ? width - 8.0f : extent.x;
        ImGui::GetWindowDrawList()->AddRectFilled({at.x - 4, at.y - 2},
                                                  {at.x + plate + 4, at.y + extent.y + 2},
                                                  IM_COL32(0, 0, 0, 150), 4.0f);
        ImGui::TextUnformatted(text.data(), text.data() + text.size());
        // The cursor is already moved to the column's end here, and placed_ tells the next Place()
        // so. A second, plain SameLine would pull the next control back to just behind the text.
        if (width > 0 && horizontal_) {
            ImGui::SameLine(x + width);
            placed_ = true;
        }
    }
    // Dear ImGui edits the local copy and the caller must store what is returned. The visible
    // label is empty, so the slider's identity comes wholly from the two ids pushed around it.
    // With 300 units left on the row it is 256 wide; with 80 left it stops shrinking at 60.
    float HorizontalSlider(std::string_view id, float value, float min, float max) override {
        Place();
        ImGui::PushID(ids_++);
        ImGui::PushID(id.data(), id.data() + id.size());
        // Room is left for a button after the slider on the same row.
        ImGui::SetNextItemWidth(std::max(ImGui::GetContentRegionAvail().x - 44.0f, 60.0f));
        ImGui::SliderFloat("", &value, min, max);
        ImGui::PopID();
        ImGui::PopID();
        return value;
    }
    bool Button(std::string_view text, float width) override {
        Place();
        PushControlId();
        // Dear ImGui takes a null-terminated label here, which a string_view does not promise.
        const std::string label(text);
        const bool clicked = ImGui::Button(label.c_str(), {width, 0});
        PopControlId();
        return clicked;
    }

    // Place and size count only at the first showing; after that the user's own moving and
    // resizing stands. The title is also the window's identity. EndWindow must follow even when
    // this returns false, as Dear ImGui wants an End for every Begin.
    bool BeginWindow(std::string_view title, glm::vec2 position, glm::vec2 size) override {
        ImGui::SetNextWindowPos({position.x, position.y}, ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize({size.x, size.y}, ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowBgAlpha(0.88f);
        const std::string t(title);
        const bool shown = ImGui::Begin(
            t.c_str(), nullptr, ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoCollapse);
        // Gathered over all dialogs of the pass, so that a later dialog without the pointer does
        // not clear what an earlier one found. EndDevPanels reads the result.
        dialogHovered_ = dialogHovered_ || ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows);
        inWindow_ = true;
        horizontal_ = false;
        return shown;
    }
    void EndWindow() override {
        ImGui::End();
        inWindow_ = false;
    }
    bool Header(std::string_view text, bool openAtFirst) override {
        const std::string label(text);
        return ImGui::CollapsingHeader(label.c_str(),
                                       openAtFirst ? ImGuiTreeNodeFlags_DefaultOpen : 0);
    }
    // Returns the value after a possible click; the caller keeps it and passes it in again next
    // frame.
    bool Checkbox(std::string_view text, bool value) override {
        Place();
        PushControlId();
        const std::string label(text);
        ImGui::Checkbox(label.c_str(), &value);
        PopControlId();
        return value;
    }
    void Text(std::string_view text) override {
        Place();
        // A wrap position of 0 wraps the text at the right edge of the window's contents.
        ImGui::PushTextWrapPos(0.0f);
        ImGui::TextUnformatted(text.data(), text.data() + text.size());
        ImGui::PopTextWrapPos();
    }
    void Graph(std::string_view id, std::span<const float> values, float min, float max,
               glm::vec2 size) override {
        Place();
        // Text after ## is not drawn but still counts towards the id, so the graph has an identity
        // without a caption.
        const std::string label = "##" + std::string(id);
        ImGui::PlotLines(label.c_str(), values.data(), static_cast<int>(values.size()), 0, nullptr,
                         min, max,
                         {size.x > 0 ? size.x : ImGui::GetContentRegionAvail().x, size.y});
    }

  private:
    // Runs before a control is drawn and decides whether it continues the row. In a row of a label
    // with a width, a button and another button, the label starts the line, the first button finds
    // placed_ set and stays where the label put the cursor, and the second button gets the
    // SameLine.
    void Place() {
        if (horizontal_ && !first_ && !placed_) ImGui::SameLine();
        first_ = false;
        placed_ = false;
    }
    // In an area controls are told apart by their order (the bend panel has two "0" buttons);
    // in a dialog by their text, so that a section folded away leaves the others' state alone.
    void PushControlId() {
        if (!inWindow_) ImGui::PushID(ids_++);
    }
    // Must mirror PushControlId. The two agree because inWindow_ changes only in BeginWindow and
    // EndWindow, never between a push and its pop.
    void PopControlId() {
        if (!inWindow_) ImGui::PopID();
    }

    int ids_ = 0;
    bool horizontal_ = false, first_ = true, placed_ = false;
    bool inWindow_ = false;
    bool dialogHovered_ = false;
};
#endif

// Input takes one path: GLFW's callbacks and the gamepad poll push timed WindowEvents into queue_,
// and PollInput applies the queue to the game's Input. GLFW holds a pointer to this object, so it
// must stay at one address while the window lives.
class GlfwWindow final : public GameWindow {
  public:
    // The order matters: the ImGui backends release their GL objects and callbacks while the
    // window and its context still exist, then the window goes, then GLFW itself. It also cleans
    // up after an Open that failed half way, when window_ may be null. Terminating GLFW ends it
    // for the whole process, so only one such window can be in use at a time.
    ~GlfwWindow() override {
#if DASHLINE_DEV_AIDS
        if (imgui_) {
            ImGui_ImplOpenGL3_Shutdown();
            ImGui_ImplGlfw_Shutdown();
            ImGui::DestroyContext();
        }
#endif
        if (window_) glfwDestroyWindow(window_);
        glfwTerminate();
    }

    bool Open(const WindowOptions& o, std::string* why) {
        // Set before glfwInit, which GLFW allows, so that a failing start can give its reason too.
        glfwSetErrorCallback(OnGlfwError);
        if (!glfwInit()) return Fail(why, "cannot start GLFW");
        // GLFW knows the common gamepads; more mappings may come the usual way, in SDL's format.
        if (const char* mappings = std::getenv("SDL_GAMECONTROLLERCONFIG"); mappings && *mappings)
            glfwUpdateGamepadMappings(mappings);
        // Hints apply to windows created after them and stay set, so the second attempt below
        // keeps them all and changes only how the context is made.
        glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
        glfwWindowHint(GLFW_DEPTH_BITS, 24);
        glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
        // As large as asked, or as large as the screen's work area (less the task bars) holds.
        glm::ivec2 areaAt{0}, area{0};
        GLFWmonitor* monitor = glfwGetPrimaryMonitor();
        // Without a monitor, or if the query fails, the area stays 0 x 0 and the window opens at
        // the size asked for.
        if (monitor) glfwGetMonitorWorkarea(monitor, &areaAt.x, &areaAt.y, &area.x, &area.y);
        const glm::ivec2 size = area.x > 0 && area.y > 0 ? FitWindow(o.size, area) : o.size;
        window_ = glfwCreateWindow(size.x, size.y, o.title.c_str(), nullptr, nullptr);
        if (!window_) {
            // Some X servers only give GLES contexts through EGL.
            glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
            window_ = glfwCreateWindow(size.x, size.y, o.title.c_str(), nullptr, nullptr);
        }
        if (!window_) return Fail(why, "cannot open an OpenGL ES 3.0 window");
        if (area.x > 0 && area.y > 0) FitFrameInto(areaAt, area, o.size);
        // The swap interval and ImGui's OpenGL backend both act on the current context, so this
        // comes before them.
        glfwMakeContextCurrent(window_);
        glfwSwapInterval(o.vsync ? 1 : 0);
        // Must precede the callbacks: each finds its window through Self, which reads this
        // pointer. The lambdas capture nothing because GLFW takes plain function pointers.
        glfwSetWindowUserPointer(window_, this);
        glfwSetMouseButtonCallback(window_, [](GLFWwindow* w, int button, int action, int) {
            Self(w).OnMouseButton(button, action);
        });
        glfwSetCursorPosCallback(window_,
                                 [](GLFWwindow* w, double x, double y) { Self(w).OnCursor(x, y); });
        glfwSetKeyCallback(window_, [](GLFWwindow* w, int key, int, int action, int) {
            Self(w).OnKey(key, action);
        });
        glfwSetCharCallback(
            window_, [](GLFWwindow* w, unsigned int codepoint) { Self(w).OnChar(codepoint); });
        glfwSetWindowFocusCallback(window_, [](GLFWwindow* w, int focused) {
            if (Self(w).onFocus_) Self(w).onFocus_(focused == GLFW_TRUE);
        });
        // GLFW's path strings last only for the callback, so they are copied. The limit is per
        // drop: ten files at once leave eight, while two drops of five leave all ten.
        glfwSetDropCallback(window_, [](GLFWwindow* w, int count, const char** paths) {
            for (int i = 0; i < count && i < kMaxDropped; ++i)
                if (paths[i]) Self(w).dropped_.emplace_back(paths[i]);
        });
#if DASHLINE_DEV_AIDS
        if (o.devPanels) {
            IMGUI_CHECKVERSION();
            ImGui::CreateContext();
            // Keeps Dear ImGui from writing its settings file into the working directory.
            ImGui::GetIO().IniFilename = nullptr;
            ImGui::StyleColorsDark();
            // Installed after ours, ImGui's callbacks pass every event on to them.
            ImGui_ImplGlfw_InitForOpenGL(window_, true);
            ImGui_ImplOpenGL3_Init("#version 300 es");
            // Set last: the destructor and the panel calls touch Dear ImGui only once both
            // backends are up.
            imgui_ = true;
        }
#endif
        return true;
    }

    // The title bar and borders are known once the window exists: the window shrinks further
    // if they would push it past the work area, and goes to the area's top, centred across it.
    void FitFrameInto(glm::ivec2 areaAt, glm::ivec2 area, glm::ivec2 wanted) {
        glm::ivec2 lead{0}, trail{0};
        glfwGetWindowFrameSize(window_, &lead.x, &lead.y, &trail.x, &trail.y);
        // The borders' total on each axis: 8 left and 8 right, 30 above and 8 below make 16 x 38.
        const glm::ivec2 frame = lead + trail;
        const glm::ivec2 size = FitWindow(wanted, area, frame);
        glm::ivec2 now{0};
        glfwGetWindowSize(window_, &now.x, &now.y);
        if (size != now) glfwSetWindowSize(window_, size.x, size.y);
        // GLFW positions the content, not the frame, hence the added lead. With an area 1920 wide
        // starting at 0, borders of 8 and content 576 wide, x is 8 + (1920 - 16 - 576) / 2 = 672,
        // which leaves 664 free on either side of the frame.
        glfwSetWindowPos(window_, areaAt.x + lead.x + (area.x - frame.x - size.x) / 2,
                         areaAt.y + lead.y);
    }

    [[nodiscard]] bool ShouldClose() const override { return glfwWindowShouldClose(window_); }

    void SetFocusListener(std::function<void(bool)> listener) override {
        onFocus_ = std::move(listener);
    }

    // The callbacks run inside glfwPollEvents, so the queue must be applied last; otherwise this
    // frame's events would wait for the next one.
    void PollInput(Input& input) override {
        glfwPollEvents();
        PollGamepads();
        queue_.Apply(input);
    }

    // In pixels, which on a high-density screen can differ from the window size that the pointer
    // and the panels are measured in.
    [[nodiscard]] glm::ivec2 framebufferSize() const override {
        glm::ivec2 s{0};
        glfwGetFramebufferSize(window_, &s.x, &s.y);
        return s;
    }

    [[nodiscard]] double Now() const override { return glfwGetTime(); }
    void SwapBuffers() override { glfwSwapBuffers(window_); }

    // Hands the list over and leaves an empty one, so each file is reported once.
    std::vector<std::string> TakeDroppedFiles() override { return std::exchange(dropped_, {}); }

    DevGui* BeginDevPanels() override {
#if DASHLINE_DEV_AIDS
        if (!imgui_) return nullptr;
        // Both backends must start their frame before Dear ImGui starts its own, since they supply
        // its display size, time and input.
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplGlfw_NewFrame();
        ImGui::NewFrame();
        int w = 0, h = 0;
        glfwGetWindowSize(window_, &w, &h);
        gui_.screen = {static_cast<float>(w), static_cast<float>(h)};
        gui_.NewPass();
        return &gui_;
#else
        return nullptr;
#endif
    }

    void EndDevPanels() override {
#if DASHLINE_DEV_AIDS
        if (!imgui_) return;
        // Only a control or a dialog under the pointer keeps a click from the game.
        guiHot_ = ImGui::IsAnyItemHovered() || ImGui::IsAnyItemActive() || gui_.dialogHovered();
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
#endif
    }

  private:
    static GlfwWindow& Self(GLFWwindow* w) {
        return *static_cast<GlfwWindow*>(glfwGetWindowUserPointer(w));
    }

    // Returns false so that Open can return it directly. The message reads like "cannot start GLFW
    // (reason)", without the brackets if GLFW gave none; why may be null.
    static bool Fail(std::string* why, const std::string& what) {
        if (why) *why = what + (gLastGlfwError.empty() ? "" : " (" + gLastGlfwError + ")");
        return false;
    }

    glm::vec2 Reference(double x, double y) const {
        int w = 0, h = 0;
        // The cursor is given in window coordinates, so it is scaled by the window size and not by
        // the framebuffer's.
        glfwGetWindowSize(window_, &w, &h);
        return WindowToReference({static_cast<float>(x), static_cast<float>(y)},
                                 {static_cast<float>(w), static_cast<float>(h)});
    }

    void OnMouseButton(int button, int action) {
        if (button != GLFW_MOUSE_BUTTON_LEFT) return;
        double x = 0, y = 0;
        glfwGetCursorPos(window_, &x, &y);
        WindowEvent e;
        e.position = Reference(x, y);
        e.time = glfwGetTime();
        if (action == GLFW_PRESS) {
            // The press decides for the whole click. Its release is dropped too, even if the
            // pointer has left the panel by then, so the game never sees an up without its down. A
            // press that began in the game still delivers its release over a panel, so nothing
            // stays held.
            swallowed_ = guiHot_;
            if (swallowed_) return;
            e.kind = WindowEvent::Kind::PointerDown;
        } else {
            if (swallowed_) {
                swallowed_ = false;
                return;
            }
            e.kind = WindowEvent::Kind::PointerUp;
        }
        queue_.Push(e);
    }

    void OnCursor(double x, double y) {
        WindowEvent e;
        e.kind = WindowEvent::Kind::PointerMove;
        e.position = Reference(x, y);
        e.time = glfwGetTime();
        queue_.Push(e);
    }

    void OnKey(int key, int action) {
        // The game hears only the edges, down and up; a held key's repeats would look like new
        // presses.
        if (action == GLFW_REPEAT) return;
        const auto k = KeyFromGlfw(key);
        if (!k) return;
        WindowEvent e;
        e.kind = action == GLFW_PRESS ? WindowEvent::Kind::KeyDown : WindowEvent::Kind::KeyUp;
        e.key = *k;
        e.time = glfwGetTime();
        queue_.Push(e);
    }

    // Every connected gamepad plays as one, through its standard mapping.
    void PollGamepads() {
        // Starts with everything released and is passed on even if no pad is found, so unplugging
        // a pad lets go of the keys it held.
        PadState all;
        for (int jid = GLFW_JOYSTICK_1; jid <= GLFW_JOYSTICK_LAST; ++jid) {
            GLFWgamepadstate state;
            // Skips empty slots and joysticks without a gamepad mapping, whose buttons would have
            // no known order.
            if (!glfwJoystickIsGamepad(jid) || !glfwGetGamepadState(jid, &state)) continue;
            PadState pad;
            for (std::size_t b = 0; b < pad.buttons.size(); ++b)
                pad.buttons[b] = state.buttons[b] == GLFW_PRESS;
            for (std::size_t a = 0; a < pad.axes.size(); ++a) pad.axes[a] = state.axes[a];
            all.Merge(pad);
        }
        const double now = glfwGetTime();
        pads_.Update(all, [this, now](Key key, bool down) {
            WindowEvent e;
            e.kind = down ? WindowEvent::Kind::KeyDown : WindowEvent::Kind::KeyUp;
            e.key = key;
            e.time = now;
            queue_.Push(e);
        });
    }

    // Text comes separately from keys because GLFW has already applied the keyboard layout and
    // modifiers to the code point.
    void OnChar(unsigned int codepoint) {
        WindowEvent e;
        e.kind = WindowEvent::Kind::Text;
        e.codepoint = static_cast<char32_t>(codepoint);
        e.time = glfwGetTime();
        queue_.Push(e);
    }

    GLFWwindow* window_ = nullptr;
    InputQueue queue_;
    GamepadReader pads_;
    std::function<void(bool)> onFocus_;
    // Files dropped since the app last asked (a drop of many keeps the first few).
    static constexpr int kMaxDropped = 8;
    std::vector<std::string> dropped_;
#if DASHLINE_DEV_AIDS
    ImGuiDevGui gui_;
#endif
    bool imgui_ = false;
    bool guiHot_ = false;
    bool swallowed_ = false;
};

}  // namespace

// A variable that is set but empty counts as naming no display.
bool DisplayNamed() {
    auto named = [](const char* var) {
        const char* v = std::getenv(var);
        return v && *v;
    };
    return named("DISPLAY") || named("WAYLAND_DISPLAY");
}

std::unique_ptr<GameWindow> OpenGameWindow(const WindowOptions& options, std::string* why) {
    auto w = std::make_unique<GlfwWindow>();
    // On failure the half-open window is destroyed on return, which also shuts GLFW down; the
    // reason is already in why.
    if (!w->Open(options, why)) return nullptr;
    return w;
}

}  // namespace dl
