// Name resolution: the three folders asked of their listings, the PATH search's answers kept
// for the run.
#include "engine/resolver.h"

#include <algorithm>
#include <string_view>

#include "engine/backupfolder.h"
namespace scan = kettrix::drivescan;

CSearchFolder CSearchFolder::Of(const CString& strDir) {
    CSearchFolder folder;
    folder.strDir = strDir;
    if (scan::CanonicalPath(strDir.View())) {
        folder.bParsed = TRUE;
        if (const auto listed = scan::ListFolder(strDir.View())) {
            folder.listing = listed->listing;
        }
    }
    return folder;
}

CListingQuery::CListingQuery(const CString& strName) : strName(strName) {
    const std::string_view name = strName.View();
    // A plain loop: a search for any of a set calls a search of the set for every character.
    const bool bSeparator = std::any_of(name.begin(), name.end(),
                                        [](char c) { return c == '\\' || c == '/' || c == '\0'; });
    bPlain = !name.empty() && name != "." && name != ".." && !bSeparator ? TRUE : FALSE;
    if (bPlain) {
        listingName = scan::IsShortName(name) ? std::string(name) : scan::NormalizeTypedName(name);
    }
}

BOOL CListingQuery::IsPlainIn(const CString& strDir) const {
    return bPlain &&
                   static_cast<std::size_t>(strDir.GetLength() + strName.GetLength()) < MAX_DOS_PATH
               ? TRUE
               : FALSE;
}

ListingAnswer AskListing(const CSearchFolder& folder, const CListingQuery& name) {
    if (!folder.bParsed || !name.IsPlainIn(folder.strDir)) {
        return ListingAnswer::AskTheFolder;
    }
    if (!folder.listing) {
        return ListingAnswer::Lacks;
    }
    return name.listingName && folder.listing->Find(*name.listingName) ? ListingAnswer::Holds
                                                                       : ListingAnswer::Lacks;
}

CNameResolver::CNameResolver(const CRunDirs& dirs)
    : m_dirs(dirs), m_strBackupDir(BackupFolderOf(dirs)) {
}

CString CNameResolver::Resolve(const CString& strModuleDir, const CString& strName) {
    ForgetOnChange();
    if (m_folders[0].strDir != strModuleDir) {
        m_folders[0] = CSearchFolder::Of(strModuleDir);
    }
    const CListingQuery name(strName);
    for (const CSearchFolder& folder : m_folders) {
        if (HoldsName(folder, name)) {
            return folder.strDir + strName;
        }
    }
    return SearchPath(strName);
}

// The existence test of dos_access on the folder's path and the name.
BOOL CNameResolver::HoldsName(const CSearchFolder& folder, const CListingQuery& name) {
    switch (AskListing(folder, name)) {
    case ListingAnswer::Holds:
        return TRUE;
    case ListingAnswer::Lacks:
        return FALSE;
    case ListingAnswer::AskTheFolder:
        break;
    }
    return dos_access(folder.strDir + name.strName, 0) == 0;
}

CString CNameResolver::SearchPath(const CString& strName) {
    ForgetOnChange();
    // The search starts in the current directory, so its answers hold for that directory only.
    char szCurrentDir[MAX_DOS_PATH];
    const std::string_view currentDir =
        dos_getcwd(szCurrentDir, sizeof szCurrentDir) ? szCurrentDir : "";
    if (currentDir != m_strSearchedFrom) {
        m_strSearchedFrom = currentDir;
        m_onPath.clear();
    }
    auto found = m_onPath.find(strName.View());
    if (found == m_onPath.end()) {
        char szFound[MAX_DOS_PATH];
        if (IsBackupFolder(m_strBackupDir, m_strSearchedFrom)) {
            dos_searchenvdirs(strName, "PATH", szFound);
        } else {
            dos_searchenv(strName, "PATH", szFound);
        }
        found =
            m_onPath
                .emplace(std::string(strName.View()),
                         LiesInBackupFolder(m_strBackupDir, szFound) ? CString() : CString(szFound))
                .first;
    }
    return found->second;
}

// A file created, removed or renamed through the platform during the run may change any
// answer kept so far, and any listing held.
void CNameResolver::ForgetOnChange() {
    const std::uint64_t nChanges = scan::EntryChanges();
    if (nChanges != m_nEntryChanges || !m_bFolders) {
        m_nEntryChanges = nChanges;
        m_onPath.clear();
        m_folders[0] = CSearchFolder{};
        m_folders[1] = CSearchFolder::Of(m_dirs.strSystemDir);
        m_folders[2] = CSearchFolder::Of(m_dirs.strWindowsDir);
        m_bFolders = TRUE;
    }
}
