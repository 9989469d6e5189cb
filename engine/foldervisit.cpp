// One directory of the walk, read from the machine.
#include "engine/foldervisit.h"

#include "engine/backupfolder.h"
#include "engine/moduleprobe.h"
#include "platform/machine/machine.h"
#include "platform/machine/shortname.h"
#include "platform/win16.h"

namespace machine = kettrix::machine;

// The folder's listing answers the walk as the directory search would (the same entries in the
// same order), but the details are read only where the walk needs them: the stamps of module
// candidates for the memo, and the attributes of subdirectories. The other files of a folder
// cost nothing beyond their names.
FolderVisit VisitFolder(const std::string& strDir, const std::string& strMask,
                        const CProbeMemo* pMemo, const std::string& strBackupDir) {
    FolderVisit visit;
    visit.strDir = strDir;
    visit.stamp = ReadingStamp::Before();
    const machine::Machine& pc = machine::Current();
    const auto folder = pc.Parse(strDir + "\\");
    const auto listing = folder ? pc.List(*folder) : nullptr;
    if (!listing || strMask.empty()) {
        visit.stamp.After();
        return visit;
    }
    visit.bListed = true;

    // One reading of details per folder: the candidates' stamps, then the subdirectories'
    // attributes.
    std::vector<machine::DetailRequest> requests;
    std::vector<machine::DetailRequest> subdirs;
    for (const machine::StoreEntry& entry : listing->entries()) {
        if (!machine::MatchesMask(entry.dosName, strMask)) {
            continue;
        }
        // A folder's path is parsed with its backslash at the end.
        const std::size_t nPathLength =
            strDir.size() + 1 + entry.dosName.size() + (entry.isDirectory ? 1 : 0);
        if (nPathLength >= MAX_DOS_PATH &&
            (entry.isDirectory || HasModuleExtension(entry.dosName.data()))) {
            ++visit.nTooLong; // out of DOS's reach: neither opened nor entered
            visit.nFiles += entry.isDirectory ? 0 : 1;
            continue;
        }
        if (entry.isDirectory) {
            if (IsBackupFolder(strBackupDir, (strDir + "\\").append(entry.dosName))) {
                continue;
            }
            subdirs.push_back({&entry, machine::kDetailAttributes});
            continue;
        }
        if (HasModuleExtension(entry.dosName.data())) {
            ModuleCandidate candidate;
            candidate.nFile = visit.nFiles;
            candidate.strPath = (strDir + "\\").append(entry.dosName);
            visit.candidates.push_back(std::move(candidate));
            if (pMemo) {
                requests.push_back({&entry, machine::kDetailStamp});
            }
        }
        ++visit.nFiles;
    }
    const std::size_t nStamps = requests.size();
    requests.insert(requests.end(), subdirs.begin(), subdirs.end());
    const auto details = pc.Details(*folder, *listing, requests);

    for (std::size_t i = 0; i < visit.candidates.size(); ++i) {
        ModuleCandidate& candidate = visit.candidates[i];
        if (pMemo) {
            candidate.stamp = details[i];
            candidate.answer = pMemo->Test(candidate.strPath.c_str(),
                                           candidate.stamp ? &*candidate.stamp : nullptr);
        } else {
            candidate.answer =
                CProbeMemo::Answer{ProbeNeSignature(candidate.strPath.c_str()), true};
        }
    }
    for (std::size_t i = nStamps; i < requests.size(); ++i) {
        if (details[i] && details[i]->attrib == _A_SUBDIR) {
            visit.subdirs.emplace_back(requests[i].entry->dosName);
        }
    }
    visit.stamp.After();
    return visit;
}
