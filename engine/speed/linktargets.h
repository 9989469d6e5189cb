// Where a module's names lead, worked out beside the analysis from the listings of the module's,
// the system and the Windows directory. What only the analysing thread can answer is left to
// it: the PATH search (it depends on the current directory), names the listings cannot judge,
// and everything once a folder entry has changed through the platform since the run began.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/modulescan.h"
#include "engine/resolver.h"
#include "linkdb/hyperlinklist.h"
#include "platform/drivescan.h"

enum class TargetKind : BYTE {
    Known,      // the record, or no link
    SearchPath, // in none of the three folders: the PATH search decides
    Resolve,    // the whole resolution on the analysing thread
};

struct NameTarget {
    CString name;
    TargetKind kind = TargetKind::Resolve;
    std::optional<WORD> record; // for Known
};

struct ModuleTargets {
    std::uint64_t entryChanges = 0;  // the count the answers hold for
    std::vector<NameTarget> targets; // each name once, by name

    // The name's target, while no entry has changed since it was worked out; null otherwise.
    const NameTarget* Find(const CString& name) const;
};

// The record a resolved path links to: none for the module itself, nothing found, or a path
// that is no record's.
std::optional<WORD> LinkedRecord(const CHyperLinkList& list, const CString& modulePath,
                                 const CString& found);

class LinkTargets {
public:
    // On the analysing thread, once the path index is complete; neither the index nor the two
    // directories may change while workers use it.
    LinkTargets(const CHyperLinkList& list, const CRunDirs& dirs);

    // On any thread; the listing is that of the module's directory.
    ModuleTargets Find(const CString& modulePath,
                       const kettrix::drivescan::ListedFolder& moduleFolder,
                       const ScanNames& names) const;

private:
    // The answer for a name that the module's own directory lacks; the same for every module.
    NameTarget AfterModuleFolder(const CListingQuery& name) const;

    const CHyperLinkList& m_list;
    const CRunDirs& m_dirs;
    std::uint64_t m_entryChanges;
    bool m_foldersParsed = false; // both directories' paths are valid
    // Every entry of the system directory, then of the Windows directory not already there, by
    // DOS name: the record its path belongs to, if any.
    std::unordered_map<std::string, std::optional<WORD>> m_shared;
};
