// A temporary machine with the program's resources, the application object bound to them, a
// HyperLink list built from modules written for the test, and message boxes answered from a
// script.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "app/globals.h"
#include "linkdb/hyperlinklist.h"
#include "platform/backend/headless/headless.h"
#include "tests/support/temp_machine.h"

// One message box or beep as the user met it, in the order they came.
struct Seen {
    enum Kind { Beep, Box } kind;
    UINT type; // beep: icon type; box: buttons and icon
    std::string text;
    bool operator==(const Seen&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Seen& seen);

Seen StopBeep();
Seen QuestionBeep();
// A message box of the string table: string nIDS with %1 replaced by pszArg.
Seen Box(UINT nIDS, UINT type, const char* pszArg = nullptr);

class KettscanTest : public ::testing::Test {
protected:
    KettscanTest();
    ~KettscanTest() override;

    // An NE module with its module name and description, importing the given modules.
    void WriteModule(const std::string& relative, const std::string& module,
                     const std::string& description, std::initializer_list<const char*> imports);
    // Builds the list from the drives, as a rebuild does, and makes it the program's list.
    void RebuildList();

    // The answers message boxes get, in order; when none is left the default button answers.
    std::deque<int> m_answers;
    // Message boxes and beeps since the fixture started, or since the last ClearSeen.
    std::vector<Seen> SeenSince() const;
    void ClearSeen() { kettrix::headless::ClearEvents(); }
    // Every message box's caption so far.
    std::vector<std::string> Captions() const;

    std::string HostBytes(const std::string& dosPath) const; // empty when missing
    bool HostExists(const std::string& dosPath) const;

    kettrix::testing::TempMachine m_machine;
    CHyperLinkList m_list{CHyperLinkList::EmptyList{}};
};

// Dispatches every posted input as the program's loops do, F1 included.
void Pump();
// The entries of a list box, in their order.
std::vector<std::string> Entries(HWND hList);
// What a shell command prints on standard output and standard error together.
std::string ShellOutput(const std::string& command);
// The text of a window.
std::string TextOf(HWND hWnd);
