// The shell tests' machine, answers and views.
#include "tests/kettscan/kettscan_fixture.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <ostream>

#include "app/resources.h"
#include "app/runprogress.h"
#include "engine/linkruns.h"
#include "platform/afx/afxwin.h"
#include "platform/base/failures_control.h"
#include "platform/kernel/localmem_control.h"
#include "platform/machine/machine.h"
#include "platform/window/windowtree.h"
#include "tests/support/ne_builder.h"

// Sets up a headless window system around a temporary machine for each test and turns its event
// log into values that tests can compare. The constructor installs the backend, binds the
// resources and points the program's globals at the machine and at m_list; the destructor undoes
// this, so that no failure, window or handler reaches the next test. Message boxes are answered by
// a responder that takes from m_answers. The free functions send input through the program's
// message handling and read windows back as text.
std::ostream& operator<<(std::ostream& os, const Seen& seen) {
    return os << (seen.kind == Seen::Beep ? "beep " : "box ") << std::hex << seen.type << std::dec
              << " \"" << seen.text << "\"";
}

Seen StopBeep() {
    return {Seen::Beep, MB_ICONSTOP, ""};
}

Seen QuestionBeep() {
    return {Seen::Beep, MB_ICONQUESTION, ""};
}

// Builds the expected text from the string table, so tests name a message by its number and don't
// repeat its wording. The resources have to be bound first, which the fixture's constructor does.
Seen Box(UINT nIDS, UINT type, const char* pszArg) {
    CString text;
    AfxFormatString1(text, nIDS, pszArg);
    return {Seen::Box, type, std::string(text)};
}

KettscanTest::KettscanTest() {
    kettrix::headless::Install();
    kettrix::headless::SetTicks(100000);
    MSG left;
    // Messages an earlier test left in the queue are thrown away before this test opens its own
    // windows.
    while (PeekMessage(&left, nullptr, 0, 0, PM_REMOVE)) {
    }
    AfxWinInit(kettrix::res::InstanceOf(KettscanResources()));
    kettrix::headless::SetResponder([this](const kettrix::user::MessageBoxRequest& request) {
        if (m_answers.empty()) {
            // The mask drops the icon bits, so MB_YESNO with MB_ICONQUESTION still counts as a
            // Yes/No box.
            return (request.type & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
        }
        const int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    });
    g_strProgramDir = "C:\\KETTRIX\\";
    g_strSaveDir = "C:\\KETTRIX\\SAVE\\";
    g_strWindowsDir = "C:\\WINDOWS\\";
    g_strSystemDir = "C:\\WINDOWS\\SYSTEM\\";
    m_machine.MakeDir('C', "KETTRIX/SAVE");
    g_pHyperLinks = &m_list;
    g_bAbort = 0;
}

KettscanTest::~KettscanTest() {
    // Failures that were armed but not used up are cleared first, so they hit neither the closing
    // of the windows below nor the next test.
    kettrix::base::ResetFailures();
    kettrix::localmem::ResetFailures();
    for (const HWND hWnd : kettrix::user::TopLevelWindows()) {
        DestroyWindow(hWnd);
    }
    g_pHyperLinks = nullptr;
    g_pMainDialog = nullptr;
    // A test's handler may hold a pointer to the test object, so it must not outlive it.
    kettrix::headless::SetIdle(nullptr);
}

void KettscanTest::WriteModule(const std::string& relative, const std::string& module,
                               const std::string& description,
                               std::initializer_list<const char*> imports) {
    kettrix::testing::NeBuilder builder;
    builder.Module(module).Description(description);
    for (const char* name : imports) {
        builder.Import(name);
    }
    builder.Segment(std::string(100, 'x'));
    m_machine.WriteFile('C', relative, builder.Build());
}

void KettscanTest::RebuildList() {
    CWaitDialogHost host;
    Rebuild(m_list, host);
    // Beeps and boxes of the rebuild are dropped, so tests see just what they cause themselves.
    ClearSeen();
}

// Keeps beeps and message boxes in one sequence, so their order can be checked; other events, such
// as help calls, are left out.
std::vector<Seen> KettscanTest::SeenSince() const {
    std::vector<Seen> seen;
    for (const auto& event : kettrix::headless::Events()) {
        if (event.kind == kettrix::headless::Event::Kind::Beep) {
            seen.push_back({Seen::Beep, event.type, ""});
        } else if (event.kind == kettrix::headless::Event::Kind::MessageBox) {
            seen.push_back({Seen::Box, event.type, event.text});
        }
    }
    return seen;
}

std::vector<std::string> KettscanTest::Captions() const {
    std::vector<std::string> captions;
    for (const auto& event : kettrix::headless::Events()) {
        if (event.kind == kettrix::headless::Event::Kind::MessageBox) {
            captions.push_back(event.caption);
        }
    }
    return captions;
}

std::string KettscanTest::HostBytes(const std::string& dosPath) const {
    const auto location = kettrix::machine::Current().Locate(dosPath);
    if (!location.exists) {
        return {};
    }
    std::ifstream in(location.Host(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool KettscanTest::HostExists(const std::string& dosPath) const {
    return kettrix::machine::Current().Locate(dosPath).exists;
}

void Pump() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // A message the application takes for itself, such as F1, must not be dispatched as well.
        // The loop also handles messages that are posted while it runs.
        if (!AfxGetApp()->PreTranslateMessage(&msg)) {
            DispatchMessage(&msg);
        }
    }
}

std::vector<std::string> Entries(HWND hList) {
    std::vector<std::string> entries;
    const int count = static_cast<int>(SendMessage(hList, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // LB_GETTEXT is given no buffer size, so an entry has to fit into 299 characters and the
        // final zero.
        char text[300] = {};
        SendMessage(hList, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        entries.emplace_back(text);
    }
    return entries;
}

std::string ShellOutput(const std::string& command) {
    std::string out;
    // The parentheses make the redirection cover every command of a sequence, as in "a; echo
    // exit=$?", and not just the last one.
    if (FILE* pipe = popen(("(" + command + ") 2>&1").c_str(), "r")) {
        char buffer[4096];
        while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) {
            out.append(buffer, n);
        }
        pclose(pipe);
    }
    return out;
}

std::string TextOf(HWND hWnd) {
    char text[300] = {};
    GetWindowText(hWnd, text, sizeof text);
    return text;
}
