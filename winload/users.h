// Who keeps a library in use: the list's modules that use it, the NE files of other extensions
// that import it or name it in their bytes, and the INI entries that name it.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "linkdb/hyperlinklist.h"
#include "winload/windowsloads.h"

namespace kettrix::winload {

enum class UserKind { Module, Imports, Names, IniEntry };

struct LibraryUser {
    UserKind kind = UserKind::Module;
    std::string path; // the module or file; the INI file for an entry
    std::string section;
    std::string key;
    int lineNumber = 0;
};

// "C:\APP\APP.EXE", "C:\WINDOWS\SYSTEM\SB.DRV imports it", "C:\WINDOWS\SYSTEM.INI [boot] drivers".
std::string DescribeUser(const LibraryUser& user);
const char* UserKindName(UserKind kind);

class LibraryUsers {
public:
    LibraryUsers(const CHyperLinkList& list, const WindowsLoads& loads);

    // Every user of the file at dosPath (any letter case): the list's modules first, in list
    // order, then the other NE files, then the INI entries.
    std::vector<LibraryUser> Of(const std::string& dosPath) const;
    // Whether anything outside the list's own links keeps the file in use.
    bool KeptByWindows(const std::string& dosPath) const;

private:
    const CHyperLinkList& m_list;
    std::unordered_map<std::string, std::vector<LibraryUser>> m_outside; // by upper-case path
};

// delete's check: the first few users of the file and how many there are; empty when nothing
// uses it.
std::string RefusalToDelete(const CHyperLinkList& list, const CRunDirs& dirs,
                            const std::string& dosPath);

} // namespace kettrix::winload
