// Link targets found off the analysing thread.
#include "engine/speed/linktargets.h"

#include <algorithm>

namespace scan = kettrix::drivescan;

const NameTarget* ModuleTargets::Find(const CString& strName) const {
    if (nEntryChanges != scan::EntryChanges()) {
        return nullptr;
    }
    const auto found = std::lower_bound(
        targets.begin(), targets.end(), strName,
        [](const NameTarget& target, const CString& strKey) { return target.strName < strKey; });
    return found == targets.end() || found->strName != strName ? nullptr : &*found;
}

std::optional<WORD> LinkedRecord(const CHyperLinkList& list, const CString& strModulePath,
                                 const CString& strFound) {
    CObject* pIndex = nullptr;
    if (strFound.IsEmpty() || strFound == strModulePath ||
        !list.m_mapIndex.Lookup(strFound, pIndex)) {
        return std::nullopt;
    }
    return static_cast<CLinkIndex*>(pIndex)->m_nIndex;
}

CLinkTargets::CLinkTargets(const CHyperLinkList& list, const CRunDirs& dirs)
    : m_list(list), m_dirs(dirs), m_nEntryChanges(scan::EntryChanges()) {
    const CSearchFolder folders[] = {CSearchFolder::Of(dirs.strSystemDir),
                                     CSearchFolder::Of(dirs.strWindowsDir)};
    m_bFoldersParsed = folders[0].bParsed && folders[1].bParsed;
    for (const CSearchFolder& folder : folders) {
        if (!m_bFoldersParsed || !folder.listing) {
            continue;
        }
        for (const scan::StoreEntry& entry : folder.listing->entries()) {
            const std::string strName(entry.dosName);
            if (!m_shared.contains(strName)) {
                m_shared.emplace(strName,
                                 LinkedRecord(list, CString(), folder.strDir + strName.c_str()));
            }
        }
    }
}

NameTarget CLinkTargets::AfterModuleFolder(const CString& strName) const {
    NameTarget target{strName, TargetKind::Resolve, std::nullopt};
    if (!m_bFoldersParsed || !IsPlainName(m_dirs.strSystemDir, strName) ||
        !IsPlainName(m_dirs.strWindowsDir, strName)) {
        return target;
    }
    const auto name = ListingName(strName);
    const auto found = name ? m_shared.find(*name) : m_shared.end();
    if (found == m_shared.end()) {
        target.kind = TargetKind::SearchPath;
        return target;
    }
    target.kind = TargetKind::Known;
    // The path found is spelled with the name as given: only a name already in its DOS form
    // spells a record's path.
    if (*name == strName.View()) {
        target.record = found->second;
    }
    return target;
}

ModuleTargets CLinkTargets::Find(const CString& strModulePath,
                                 const scan::ListedFolder& moduleFolder,
                                 const ScanNames& names) const {
    ModuleTargets result;
    result.nEntryChanges = m_nEntryChanges;
    // A change before or during the work leaves everything to the analysing thread: the
    // listings taken may no longer hold.
    if (scan::EntryChanges() != m_nEntryChanges) {
        return result;
    }
    const CSearchFolder module{strModulePath.Left(strModulePath.ReverseFind('\\') + 1),
                               moduleFolder.listing, TRUE};
    for (std::size_t n = 0; n < names.size(); ++n) {
        const CString strName(names[n].data(), static_cast<int>(names[n].size()));
        if (std::any_of(result.targets.begin(), result.targets.end(),
                        [&](const NameTarget& known) { return known.strName == strName; })) {
            continue;
        }
        switch (AskListing(module, strName)) {
        case ListingAnswer::Holds:
            result.targets.push_back(
                {strName, TargetKind::Known,
                 LinkedRecord(m_list, strModulePath, module.strDir + strName)});
            break;
        case ListingAnswer::Lacks:
            result.targets.push_back(AfterModuleFolder(strName));
            break;
        case ListingAnswer::AskTheFolder:
            result.targets.push_back({strName, TargetKind::Resolve, std::nullopt});
            break;
        }
    }
    if (scan::EntryChanges() != m_nEntryChanges) {
        result.targets.clear();
    }
    std::sort(result.targets.begin(), result.targets.end(),
              [](const NameTarget& a, const NameTarget& b) { return a.strName < b.strName; });
    return result;
}
