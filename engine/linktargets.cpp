// Link targets found off the analysing thread.
#include "engine/linktargets.h"

#include <algorithm>

#include "platform/machine/machine.h"

namespace machine = kettrix::machine;

// Works out which record each name of a module leads to, from folder listings alone, so that the
// analysing thread seldom has to search. CLinkTargets::Find tries the module's folder, then the
// system and Windows folders, and marks its result with the change count taken at construction.
// This look-up compares that count with the present one and returns null once they differ, which
// sends the caller to its resolver, as an unlisted name does.
const NameTarget* ModuleTargets::Find(const CString& strName) const {
    if (nEntryChanges != machine::Current().EntryChanges()) {
        return nullptr;
    }
    const auto found = std::find_if(targets.begin(), targets.end(), [&](const NameTarget& target) {
        return target.strName == strName;
    });
    return found == targets.end() ? nullptr : &*found;
}

std::optional<WORD> LinkedRecord(const CHyperLinkList& list, const CString& strModulePath,
                                 const CString& strFound) {
    // Nothing is linked when the search found no file, found the module itself, or found a path
    // that the index does not hold.
    CObject* pIndex = nullptr;
    if (strFound.IsEmpty() || strFound == strModulePath ||
        !list.m_mapIndex.Lookup(strFound, pIndex)) {
        return std::nullopt;
    }
    return static_cast<CLinkIndex*>(pIndex)->m_nIndex;
}

CLinkTargets::CLinkTargets(const CHyperLinkList& list, const CRunDirs& dirs)
    : m_list(list), m_nEntryChanges(machine::Current().EntryChanges()),
      m_system(CSearchFolder::Of(dirs.strSystemDir)),
      m_windows(CSearchFolder::Of(dirs.strWindowsDir)) {
}

ModuleTargets CLinkTargets::Find(const CString& strModulePath,
                                 const std::shared_ptr<const machine::Listing>& moduleFolder,
                                 const std::vector<CString>& names) const {
    const machine::Machine& pc = machine::Current();
    ModuleTargets result;
    result.nEntryChanges = m_nEntryChanges;
    // A change before or during the work leaves everything to the analysing thread: the
    // listings taken may no longer hold.
    if (pc.EntryChanges() != m_nEntryChanges) {
        return result;
    }
    // "C:\DIR\A.EXE" gives "C:\DIR\", with the backslash kept so that strDir + strName is a full
    // path.
    const CSearchFolder module{strModulePath.Left(strModulePath.ReverseFind('\\') + 1),
                               moduleFolder, TRUE};
    const CSearchFolder* folders[] = {&module, &m_system, &m_windows};
    for (const CString& strName : names) {
        if (std::any_of(result.targets.begin(), result.targets.end(),
                        [&](const NameTarget& known) { return known.strName == strName; })) {
            continue;
        }
        // This kind stands if none of the three folders holds the name or leaves the question
        // open.
        NameTarget target{strName, TargetKind::SearchPath, std::nullopt};
        for (const CSearchFolder* pFolder : folders) {
            const ListingAnswer answer = AskListing(*pFolder, strName);
            // An undecided folder ends the loop: if the module's folder cannot tell, a hit in the
            // system folder might be the wrong file.
            if (answer == ListingAnswer::AskTheFolder) {
                target.kind = TargetKind::Resolve;
                break;
            }
            if (answer == ListingAnswer::Holds) {
                target.kind = TargetKind::Known;
                // The first folder that holds the name settles it, even when LinkedRecord returns
                // nothing.
                target.record = LinkedRecord(m_list, strModulePath, pFolder->strDir + strName);
                break;
            }
        }
        result.targets.push_back(std::move(target));
    }
    // A change during the loop may have made some answers stale, so all of them are dropped.
    if (pc.EntryChanges() != m_nEntryChanges) {
        result.targets.clear();
    }
    return result;
}
