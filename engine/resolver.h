// The resolution of library names for one run: the same tests in the same order as a module's
// resolution by hand; the PATH searches answered once per run while no folder entry changes
// through the platform.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/runhost.h"
#include "platform/afx.h"
#include "platform/drivescan.h"
#include "platform/win16.h"

// One folder of the search with its listing as it stood when taken.
struct CSearchFolder {
    CString strDir;
    std::shared_ptr<const kettrix::drivescan::Listing> listing; // none: no such folder
    BOOL bParsed = FALSE;                                       // strDir is a valid path

    static CSearchFolder Of(const CString& strDir);
};

// A name as the listings are asked of it, tested and normalised once for every folder asked.
struct CListingQuery {
    explicit CListingQuery(const CString& strName);

    // The listing of the folder strDir can judge the name: no separators or dot names of its
    // own, a path short enough; anything else is left to the existence test itself.
    BOOL IsPlainIn(const CString& strDir) const;

    const CString& strName;
    BOOL bPlain = FALSE; // of itself, whatever the folder
    // The name of the entry a plain name stands for, normalised as the path parser does; no
    // value when no entry can have it.
    std::optional<std::string> listingName;
};

// What a folder's listing says of a name: there, not there, or nothing, for a name or path
// unusual enough that only the existence test itself can answer (see HoldsName).
enum class ListingAnswer { Holds, Lacks, AskTheFolder };
ListingAnswer AskListing(const CSearchFolder& folder, const CListingQuery& name);

class CNameResolver {
public:
    explicit CNameResolver(const CRunDirs& dirs);

    // The module directory, the system directory, the Windows directory, then the current
    // directory and PATH; empty when the name is found nowhere.
    CString Resolve(const CString& strModuleDir, const CString& strName);
    // The last step alone: the current directory and PATH, for a name that none of the three
    // folders holds. The current directory is left out while it is the backup folder (the
    // program makes SAVE its current directory), and a file found in that folder is no answer.
    CString SearchPath(const CString& strName);

private:
    static BOOL HoldsName(const CSearchFolder& folder, const CListingQuery& name);
    void ForgetOnChange();

    const CRunDirs& m_dirs;
    const std::string m_strBackupDir;
    std::uint64_t m_nEntryChanges = 0;
    CSearchFolder m_folders[3]; // the module's directory, the system and the Windows directory
    BOOL m_bFolders = FALSE;
    // The PATH search's answers by name, for the current directory they were searched from.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>{}(name);
        }
    };
    std::string m_strSearchedFrom;
    std::unordered_map<std::string, CString, NameHash, std::equal_to<>> m_onPath;
};
