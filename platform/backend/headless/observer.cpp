// The observed headless backend: the plain one inside, with the text changes passed on.
#include "platform/backend/headless/observer.h"

#include <memory>

#include "platform/window/backend.h"

// Wraps a headless backend in a second one that hands calls on to it and reports text changes to a
// callback. The inner backend makes itself the current one while it is constructed, so the event
// log, responder and clock stay reachable although the platform holds the wrapper. The factory is
// declared here by hand and linked by its plain name, so the declaration must match its
// definition.
extern "C" kettrix::user::Backend* KettrixCreateBackend();

namespace kettrix::headless {
namespace {

class ObservedBackend final : public user::Backend {
public:
    // Takes ownership of inner, which must not be null: the forwarding methods use it without a
    // check.
    ObservedBackend(std::unique_ptr<user::Backend> inner, std::function<void(HWND)> onText)
        : inner_(std::move(inner)), onText_(std::move(onText)) {}

    std::string_view Name() const override { return inner_->Name(); }
    void WindowCreated(user::Window& w) override { inner_->WindowCreated(w); }
    void WindowDestroyed(user::Window& w) override { inner_->WindowDestroyed(w); }
    void WindowChanged(user::Window& w, user::Change change) override {
        inner_->WindowChanged(w, change);
        // The inner backend handles the change first, so the callback runs after it and may act on
        // the window. An empty callback is skipped, since calling an empty std::function throws.
        if (change == user::Change::Text && onText_) {
            onText_(w.handle);
        }
    }
    void ListItemInserted(user::Window& w, int index) override {
        inner_->ListItemInserted(w, index);
    }
    void ProcessPendingEvents() override { inner_->ProcessPendingEvents(); }
    void WaitForEvents() override { inner_->WaitForEvents(); }
    bool InputPending() override { return inner_->InputPending(); }
    DWORD Ticks() override { return inner_->Ticks(); }
    user::FontMetrics Metrics(const user::FontSpec& face) override { return inner_->Metrics(face); }
    int TextWidth(const user::FontSpec& face, std::string_view ansi) override {
        return inner_->TextWidth(face, ansi);
    }
    SIZE ScreenSize() override { return inner_->ScreenSize(); }
    std::optional<int> AnswerMessageBox(const user::MessageBoxRequest& request) override {
        return inner_->AnswerMessageBox(request);
    }
    void Beep(UINT type) override { inner_->Beep(type); }
    bool IsIconic(user::Window& w) override { return inner_->IsIconic(w); }
    void DrawPixels(user::Window& w, const user::PixelBlock& block) override {
        inner_->DrawPixels(w, block);
    }
    void SetWaitCursor(bool wait) override { inner_->SetWaitCursor(wait); }
    BOOL OpenHelp(std::string_view helpFile) override { return inner_->OpenHelp(helpFile); }
    HWND FindForeignWindow(std::string_view caption) override {
        return inner_->FindForeignWindow(caption);
    }

private:
    std::unique_ptr<user::Backend> inner_;
    std::function<void(HWND)> onText_;
};

} // namespace

void InstallObserved(std::function<void(HWND)> onText) {
    // The raw pointer goes straight into a unique_ptr, which then moves into the wrapper.
    // Destroying the wrapper therefore destroys the inner backend too.
    std::unique_ptr<user::Backend> inner(KettrixCreateBackend());
    user::Install(std::make_unique<ObservedBackend>(std::move(inner), std::move(onText)));
}

} // namespace kettrix::headless
