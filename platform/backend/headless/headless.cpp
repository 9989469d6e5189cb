// The headless backend: input only as injected, message boxes answered by a responder, a clock
// that tests control, and text metrics of the dialog font as a fixed model.
#include "platform/backend/headless/headless.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/user/msgbox.h"
#include "platform/window/input.h"

namespace kettrix::headless {
namespace {

// Stands in for a display: what the program shows or sounds is appended to events_ or drawings_,
// and what a user would do is posted to the window code by the free functions below. Those
// functions reach the backend through g_current, which the constructor sets and which Backend()
// fills on first use. Answers, idle handler, clock and logs belong to one instance, so a new
// Install starts with empty logs, default answers and real time. Input helpers such as Click
// bypass the backend and need none installed by this code.
class HeadlessBackend;
HeadlessBackend* g_current = nullptr;

// A simple stand-in for the bitmap fonts: every character as wide as the average, so that
// dialog units come out as the display gives them (7 x 13 for the bold dialog font, 8 x 16 for
// the System font).
int CharWidth(const user::FontSpec& face) {
    // Multiplies before dividing so that integer division loses little: bold at 13 pixels gives 13
    // * 7 / 13 = 7, bold at 16 gives 112 / 13 = 8, and plain at 13 gives 5.
    return face.pixelHeight * (face.bold ? 7 : 5) / 13;
}

class HeadlessBackend final : public user::Backend {
public:
    HeadlessBackend() : start_(std::chrono::steady_clock::now()) { g_current = this; }
    ~HeadlessBackend() override {
        // A replacement is constructed, and has set g_current to itself, before it is handed over
        // to user::Install. An older instance destroyed after that must leave the pointer alone.
        if (g_current == this) {
            g_current = nullptr;
        }
    }

    std::string_view Name() const override { return "headless"; }
    void ProcessPendingEvents() override {}
    void WaitForEvents() override {
        if (!idle_) {
            std::fprintf(stderr, "kettrix headless: a loop waits for input that never comes\n");
            std::abort();
        }
        idle_();
    }
    bool InputPending() override { return false; }
    DWORD Ticks() override {
        if (manualClock_) {
            return ticks_;
        }
        // Counts from construction on the steady clock, so changes of the system time do not show.
        // The cast keeps the low 32 bits, and the value wraps after about 49.7 days.
        return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::steady_clock::now() - start_)
                                      .count());
    }
    user::FontMetrics Metrics(const user::FontSpec& face) override {
        const int width = CharWidth(face);
        // The part above the baseline is what remains after the descent, so the two add up to the
        // height despite rounding: 13 pixels split into 11 and 2, 16 into 14 and 2.
        const int descent = face.pixelHeight * 2 / 13;
        return {
            face.pixelHeight, face.pixelHeight - descent, descent, face.pixelHeight * 2 / 13, width,
            2 * width};
    }
    int TextWidth(const user::FontSpec& face, std::string_view ansi) override {
        return static_cast<int>(ansi.size()) * CharWidth(face);
    }
    SIZE ScreenSize() override { return {800, 600}; }
    std::optional<int> AnswerMessageBox(const user::MessageBoxRequest& request) override {
        // A responder's answer is passed on unchecked, even if the box has no such button. The
        // event is recorded afterwards because it holds the answer, so anything the responder
        // itself causes to be logged comes before it.
        const int answer = responder_ ? responder_(request) : DefaultAnswer(request.type);
        events_.push_back({Event::Kind::MessageBox, request.type, request.text, request.caption,
                           request.owner, answer});
        return answer;
    }
    void Beep(UINT type) override {
        events_.push_back({Event::Kind::Beep, type, {}, {}, nullptr, 0});
    }
    BOOL OpenHelp(std::string_view helpFile) override {
        events_.push_back({Event::Kind::Help, 0, std::string(helpFile), {}, nullptr, 0});
        return TRUE;
    }
    int OpenMenu(user::Window& window, int popup) override {
        events_.push_back({Event::Kind::Menu, static_cast<UINT>(popup), {}, {}, window.handle, 0});
        return escapeMenus_ ? popup : -1;
    }
    void OpenSystemMenu(user::Window& window) override {
        events_.push_back({Event::Kind::SystemMenu, 0, {}, {}, window.handle, 0});
    }
    void HighlightMenuTitle(user::Window& window, int title) override {
        events_.push_back(
            {Event::Kind::MenuTitle, static_cast<UINT>(title), {}, {}, window.handle, 0});
    }
    void DrawPixels(user::Window& window, const user::PixelBlock& block) override {
        drawings_.push_back({window.handle, block.x, block.y, block.width, block.height});
    }

    // The type packs the button set and the default button into separate bit fields, so each is
    // masked out before comparing and icon bits have no influence. MB_YESNO with MB_DEFBUTTON2
    // gives IDNO; MB_OKCANCEL without it gives IDOK.
    static int DefaultAnswer(UINT type) {
        const UINT buttons = type & MB_TYPEMASK;
        const bool second = (type & MB_DEFMASK) == MB_DEFBUTTON2;
        if (buttons == MB_YESNO || buttons == MB_YESNOCANCEL) {
            return second ? IDNO : IDYES;
        }
        return buttons == MB_OKCANCEL && second ? IDCANCEL : IDOK;
    }

    std::vector<Event> events_;
    std::vector<Drawing> drawings_;
    Responder responder_;
    bool escapeMenus_ = false;
    std::function<void()> idle_;
    bool manualClock_ = false;
    DWORD ticks_ = 0;
    std::chrono::steady_clock::time_point start_;
};

HeadlessBackend& Backend() {
    // Lets a test call the functions below without installing first. Install constructs the
    // backend, and the constructor sets g_current, so the pointer is set when it is dereferenced.
    if (!g_current) {
        Install();
    }
    return *g_current;
}

} // namespace

void Install() {
    user::Install(std::make_unique<HeadlessBackend>());
}

// This is the live log, not a copy: later events are appended to it and may move its elements, so
// references to single events do not survive further activity.
const std::vector<Event>& Events() {
    return Backend().events_;
}
void ClearEvents() {
    Backend().events_.clear();
    Backend().drawings_.clear();
}
const std::vector<Drawing>& Drawings() {
    return Backend().drawings_;
}
void SetResponder(Responder responder) {
    Backend().responder_ = std::move(responder);
}
void SetIdle(std::function<void()> idle) {
    Backend().idle_ = std::move(idle);
}

void SetTicks(DWORD ticks) {
    // Nothing turns the manual clock off again; only a new backend returns to real time.
    Backend().manualClock_ = true;
    Backend().ticks_ = ticks;
}

void AdvanceTicks(DWORD milliseconds) {
    // Adds to the stored ticks_, which is 0 until set, and wraps as a 32-bit counter does:
    // 0xFFFFFFF0 plus 0x20 gives 0x10.
    SetTicks(Backend().ticks_ + milliseconds);
}

BOOL Click(HWND button) {
    return user::PostInput(button, user::UM_CLICKED, 0, 0);
}
BOOL SelectItem(HWND listBox, int index) {
    return user::PostInput(listBox, user::UM_SELECT, static_cast<WPARAM>(index), 0);
}
BOOL DoubleClickItem(HWND listBox, int index) {
    return user::PostInput(listBox, user::UM_DBLCLK, static_cast<WPARAM>(index), 0);
}
void CloseMenusByEscape(bool escape) {
    Backend().escapeMenus_ = escape;
}
BOOL ChooseMenu(HWND window, UINT command) {
    return user::PostInput(window, user::UM_MENU, command, 0);
}
BOOL PressKey(HWND window, UINT virtualKey, bool shift) {
    return user::PostKey(window, WM_KEYDOWN, virtualKey, shift);
}
BOOL ReleaseKey(HWND window, UINT virtualKey) {
    return user::PostKey(window, WM_KEYUP, virtualKey, false);
}
BOOL TypeCharacter(HWND window, char character) {
    // Where char is signed, a byte such as 0xE4 would be widened to 0xFFFFFFE4; the cast through
    // unsigned char keeps it 0xE4.
    return user::PostKey(window, WM_CHAR, static_cast<unsigned char>(character), false);
}
BOOL PressSysKey(HWND window, UINT virtualKey) {
    return user::PostKey(window, WM_SYSKEYDOWN, virtualKey, false);
}
BOOL PressAltLetter(HWND window, char letter) {
    return user::PostKey(window, WM_SYSCHAR, static_cast<unsigned char>(letter), false);
}
BOOL CloseWindow(HWND window) {
    return user::PostInput(window, WM_CLOSE, 0, 0);
}

} // namespace kettrix::headless

// Exported under its unmangled name so that code outside this library can find it. The caller owns
// the returned object, which has already made itself g_current.
extern "C" __attribute__((visibility("default"))) kettrix::user::Backend* KettrixCreateBackend() {
    return new kettrix::headless::HeadlessBackend();
}
