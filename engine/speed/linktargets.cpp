// Link targets found off the analysing thread.
#include "engine/speed/linktargets.h"

#include <algorithm>
#include <string_view>

namespace scan = kettrix::drivescan;

const NameTarget* ModuleTargets::Find(const CString& name) const {
    if (entryChanges != scan::EntryChanges()) {
        return nullptr;
    }
    const auto found = std::lower_bound(
        targets.begin(), targets.end(), name,
        [](const NameTarget& target, const CString& key) { return target.name < key; });
    return found == targets.end() || found->name != name ? nullptr : &*found;
}

std::optional<WORD> LinkedRecord(const CHyperLinkList& list, const CString& modulePath,
                                 const CString& found) {
    CObject* index = nullptr;
    if (found.IsEmpty() || found == modulePath || !list.m_mapIndex.Lookup(found, index)) {
        return std::nullopt;
    }
    return static_cast<CLinkIndex*>(index)->m_nIndex;
}

LinkTargets::LinkTargets(const CHyperLinkList& list, const CRunDirs& dirs)
    : m_list(list), m_dirs(dirs), m_entryChanges(scan::EntryChanges()) {
    const CSearchFolder folders[] = {CSearchFolder::Of(dirs.strSystemDir),
                                     CSearchFolder::Of(dirs.strWindowsDir)};
    m_foldersParsed = folders[0].bParsed && folders[1].bParsed;
    for (const CSearchFolder& folder : folders) {
        if (!m_foldersParsed || !folder.listing) {
            continue;
        }
        for (const scan::StoreEntry& entry : folder.listing->entries()) {
            const std::string name(entry.dosName);
            if (!m_shared.contains(name)) {
                m_shared.emplace(name, LinkedRecord(list, CString(), folder.strDir + name.c_str()));
            }
        }
    }
}

NameTarget LinkTargets::AfterModuleFolder(const CListingQuery& name) const {
    NameTarget target{name.strName, TargetKind::Resolve, std::nullopt};
    if (!m_foldersParsed || !name.IsPlainIn(m_dirs.strSystemDir) ||
        !name.IsPlainIn(m_dirs.strWindowsDir)) {
        return target;
    }
    const auto& dosName = name.listingName;
    const auto found = dosName ? m_shared.find(*dosName) : m_shared.end();
    if (found == m_shared.end()) {
        target.kind = TargetKind::SearchPath;
        return target;
    }
    target.kind = TargetKind::Known;
    // The path found is spelled with the name as given: only a name already in its DOS form
    // spells a record's path.
    if (*dosName == name.strName.View()) {
        target.record = found->second;
    }
    return target;
}

ModuleTargets LinkTargets::Find(const CString& modulePath, const scan::ListedFolder& moduleFolder,
                                const ScanNames& names) const {
    ModuleTargets result;
    result.entryChanges = m_entryChanges;
    // A change before or during the work leaves everything to the analysing thread: the
    // listings taken may no longer hold.
    if (scan::EntryChanges() != m_entryChanges) {
        return result;
    }
    // Each name once, in the order looked up by: the targets come out sorted, and a name met
    // twice costs one comparison, not a search of those found so far.
    thread_local std::vector<std::string_view> sorted;
    sorted.clear();
    ScanNames::Reader reader(names);
    for (std::size_t n = 0; n < names.size(); ++n) {
        sorted.push_back(reader.Next());
    }
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());

    const CSearchFolder module{modulePath.Left(modulePath.ReverseFind('\\') + 1),
                               moduleFolder.listing, TRUE};
    result.targets.reserve(sorted.size());
    for (const std::string_view text : sorted) {
        const CString strName(text.data(), static_cast<int>(text.size()));
        const CListingQuery name(strName);
        switch (AskListing(module, name)) {
        case ListingAnswer::Holds:
            result.targets.push_back({strName, TargetKind::Known,
                                      LinkedRecord(m_list, modulePath, module.strDir + strName)});
            break;
        case ListingAnswer::Lacks:
            result.targets.push_back(AfterModuleFolder(name));
            break;
        case ListingAnswer::AskTheFolder:
            result.targets.push_back({strName, TargetKind::Resolve, std::nullopt});
            break;
        }
    }
    if (scan::EntryChanges() != m_entryChanges) {
        result.targets.clear();
    }
    return result;
}
