// The resolution of library names for one run: the same tests in the same order as a module's
// resolution by hand, each answered once per run while no folder entry changes through the
// platform.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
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

    // Looks paths up as they are, without making a string of each first.
    struct CTextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };

    const CRunDirs& m_dirs;
    std::uint64_t m_nEntryChanges = 0;
    // full path -> existence test
    std::unordered_map<std::string, bool, CTextHash, std::equal_to<>> m_exists;
    std::unordered_map<std::string, std::string> m_onPath; // current dir + '|' + name -> found
};
