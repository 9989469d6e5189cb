// The headless backend: the window tree in memory, no drawing. Tests and the command-line tool
// install it, answer its message boxes, inject input and drive its clock.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/window/backend.h"

namespace kettrix::headless {

// Installs a fresh headless backend as the platform's current one.
void Install();

// What a user would have seen or heard, in order.
struct Event {
    enum class Kind { Beep, MessageBox, Help, Menu, MenuTitle, SystemMenu } kind;
    // beep or message box type; menu: the popup opened from the keyboard; menu title: the
    // title highlighted in menu mode, (UINT)-1 when the mode ends
    UINT type;
    std::string text; // message boxes: Windows-1252; help: the help file
    std::string caption;
    HWND owner;
    int answer;
};
const std::vector<Event>& Events();
void ClearEvents();

// Answers every message box; without one, a box is answered with its default button.
using Responder = std::function<int(const user::MessageBoxRequest&)>;
void SetResponder(Responder responder);

// The clock runs with real time until a test sets it; from then on only the test moves it.
void SetTicks(DWORD ticks);
void AdvanceTicks(DWORD milliseconds);

// Called whenever a loop waits for input that nobody will give: the test acts there (clicks,
// ends a dialog). Without one, such a wait is a deadlock and ends the process with a message.
void SetIdle(std::function<void()> idle);

// Input as a user gives it; FALSE when the window does not take input (disabled, hidden).
BOOL Click(HWND button);
BOOL SelectItem(HWND listBox, int index);
BOOL DoubleClickItem(HWND listBox, int index);
BOOL ChooseMenu(HWND window, UINT command);
// Popups opened from the keyboard from now on are closed by Escape (else by a click away).
void CloseMenusByEscape(bool escape);
BOOL PressKey(HWND window, UINT virtualKey, bool shift = false);
BOOL ReleaseKey(HWND window, UINT virtualKey);
// A typed character (WM_CHAR), Windows-1252.
BOOL TypeCharacter(HWND window, char character);
// A key with Alt held (WM_SYSKEYDOWN, F10 too), and Alt with a letter (WM_SYSCHAR).
BOOL PressSysKey(HWND window, UINT virtualKey);
BOOL PressAltLetter(HWND window, char letter);
BOOL CloseWindow(HWND window);

// Pixel blocks drawn onto windows since the last ClearEvents (for paint tests).
struct Drawing {
    HWND window;
    int x, y, width, height;
};
const std::vector<Drawing>& Drawings();

} // namespace kettrix::headless
