// The resolution of library names for one run: the same tests in the same order as a module's
// resolution by hand, each answered once per run while no folder entry changes through the
// platform.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/runhost.h"
#include "platform/afx.h"
#include "platform/win16.h"

class CNameResolver {
public:
    explicit CNameResolver(const CRunDirs& dirs) : m_dirs(dirs) {}

    // The module directory, the system directory, the Windows directory, then the current
    // directory and PATH; empty when the name is found nowhere.
    CString Resolve(const CString& strModuleDir, const CString& strName);

private:
    BOOL EntryExists(const CString& strPath);
    CString SearchPath(const CString& strName);
    void ForgetOnChange();

    const CRunDirs& m_dirs;
    std::uint64_t m_nEntryChanges = 0;
    std::unordered_map<std::string, bool> m_exists;        // full path -> existence test
    std::unordered_map<std::string, std::string> m_onPath; // current dir + '|' + name -> found
};
