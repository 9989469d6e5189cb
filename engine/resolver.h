// The resolution of library names for one run: the same tests in the same order as a module's
// resolution by hand; the PATH searches answered once per run while no folder entry changes
// through the platform.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/runhost.h"
#include "platform/afx.h"
#include "platform/machine/store.h"
#include "platform/win16.h"

class CNameResolver {
public:
    explicit CNameResolver(const CRunDirs& dirs) : m_dirs(dirs) {}

    // The module directory, the system directory, the Windows directory, then the current
    // directory and PATH; empty when the name is found nowhere.
    CString Resolve(const CString& strModuleDir, const CString& strName);

private:
    // One folder of the search with its listing, taken once per module (the module's own) or
    // per change (the system and Windows directories).
    struct CSearchFolder {
        CString strDir;
        std::shared_ptr<const kettrix::machine::Listing> listing; // none: no such folder
        BOOL bParsed = FALSE;                                     // strDir is a valid path
    };

    static CSearchFolder FolderOf(const CString& strDir);
    static BOOL Holds(const CSearchFolder& folder, const CString& strName);
    CString SearchPath(const CString& strName);
    void ForgetOnChange();

    const CRunDirs& m_dirs;
    std::uint64_t m_nEntryChanges = 0;
    CSearchFolder m_folders[3]; // the module's directory, the system and the Windows directory
    BOOL m_bFolders = FALSE;
    std::unordered_map<std::string, std::string> m_onPath; // current dir + '|' + name -> found
};
