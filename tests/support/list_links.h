// What a HYPERLINK.HYP loads as, by path: each module with the paths it uses, so that two lists
// compare equal whatever positions their records took. For suites that link the list's layer.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>

#include "linkdb/hyperlinklist.h"

namespace kettrix::testing {

using ListLinks = std::map<std::string, std::set<std::string>>;

// None when the file is missing or rejected.
inline std::optional<ListLinks> LoadListLinks(LPCSTR pszProgramDir) {
    CHyperLinkList list{CHyperLinkList::EmptyList{}};
    if (!list.Load(pszProgramDir)) {
        return std::nullopt;
    }
    ListLinks links;
    for (int i = 0; i < list.m_arRecords.GetSize(); ++i) {
        const CHyperLinkData* pRecord = list.GetRecord(i);
        if (pRecord->m_strPath.IsEmpty()) {
            continue;
        }
        auto& uses = links[std::string(pRecord->m_strPath.View())];
        for (int k = 0; k < pRecord->m_wUses.GetSize(); ++k) {
            uses.emplace(list.GetRecord(pRecord->m_wUses[k])->m_strPath.View());
        }
    }
    return links;
}

} // namespace kettrix::testing
