// One directory of the walk, read from the machine.
#include "engine/speed/foldervisit.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "engine/backupfolder.h"
#include "engine/moduleprobe.h"
#include "platform/win16.h"

namespace scan = kettrix::drivescan;

namespace {

// The rebuild's test of a candidate: one reading of the whole file for the signature and, for a
// module, its scan; the stamp comes from the open file. A file too long to hold whole is tested
// and scanned the way the analysis reads it.
void ReadCandidate(const scan::ListedFolder& folder, const scan::StoreEntry& entry,
                   std::size_t nBlockSize, ModuleCandidate& candidate) {
    candidate.answer.bProbed = true;
    std::span<const unsigned char> bytes;
    scan::EntryDetails stamp;
    bool bWhole = false;
    if (scan::ReadListedFile(folder, entry, kWholeReadLimit, &bytes, &stamp, &bWhole) != 0) {
        // Not readable: still noted by the stamp a directory search shows, as for the update.
        const scan::DetailRequest request{&entry, scan::kDetailStamp};
        candidate.stamp = scan::ReadDetails(folder, std::span(&request, 1)).front();
        candidate.answer.bModule = FALSE;
        return;
    }
    candidate.stamp = stamp;
    if (!bWhole) {
        candidate.answer.bModule = ProbeNeSignature(candidate.strPath.c_str());
        if (candidate.answer.bModule) {
            candidate.scan = ScanModuleFile(scan::ListedFile(folder, entry), nBlockSize,
                                            candidate.strPath.c_str());
        }
        return;
    }
    candidate.answer.bModule =
        ProbeNeSignatureWith([&](long lOffset, BYTE* pBuffer, std::size_t nSize) -> std::size_t {
            const auto nAt = static_cast<std::size_t>(lOffset);
            if (lOffset < 0 || nAt >= bytes.size()) {
                return 0;
            }
            const std::size_t nGot = std::min(nSize, bytes.size() - nAt);
            std::memcpy(pBuffer, bytes.data() + nAt, nGot);
            return nGot;
        });
    if (candidate.answer.bModule) {
        candidate.scan = ScanModuleBytes(bytes, nBlockSize, candidate.strPath.c_str());
    }
}

} // namespace

// The folder's listing answers the walk as the directory search would (the same entries in the
// same order), but the details are read only where the walk needs them: the stamps of module
// candidates, and the attributes of subdirectories. The other files of a folder cost nothing
// beyond their names.
FolderVisit VisitFolder(const std::string& strDir, const VisitRules& rules,
                        const SubdirPost& postSubdir) {
    FolderVisit visit;
    visit.strDir = strDir;
    visit.stamp = ReadingStamp::Before();
    visit.folder = scan::ListFolder(strDir);
    if (!visit.folder || rules.strMask.empty()) {
        visit.folder.reset();
        visit.stamp.After();
        return visit;
    }
    visit.bListed = true;
    const scan::ListedFolder& folder = *visit.folder;
    // The rebuild takes its stamps from the files it opens.
    const bool bStamps = rules.pMemo && !rules.readBlockSize;

    // One reading of details per folder: the candidates' stamps, then the subdirectories'
    // attributes.
    std::vector<scan::DetailRequest> requests;
    std::vector<scan::DetailRequest> subdirs;
    std::vector<const scan::StoreEntry*> candidateEntries;
    std::vector<const scan::StoreEntry*> otherFiles;
    for (const scan::StoreEntry& entry : folder.entries()) {
        if (rules.pHook && !entry.isDirectory && !HasModuleExtension(entry.dosName.data())) {
            otherFiles.push_back(&entry);
        }
        if (!scan::MatchesMask(entry.dosName, rules.strMask)) {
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
            if (IsBackupFolder(rules.strBackupDir, (strDir + "\\").append(entry.dosName))) {
                continue;
            }
            subdirs.push_back({&entry, scan::kDetailAttributes});
            continue;
        }
        if (HasModuleExtension(entry.dosName.data())) {
            ModuleCandidate candidate;
            candidate.nFile = visit.nFiles;
            candidate.strPath = (strDir + "\\").append(entry.dosName);
            visit.candidates.push_back(std::move(candidate));
            candidateEntries.push_back(&entry);
            if (bStamps) {
                requests.push_back({&entry, scan::kDetailStamp});
            }
        }
        ++visit.nFiles;
    }
    const std::size_t nStamps = requests.size();
    requests.insert(requests.end(), subdirs.begin(), subdirs.end());
    const auto details = scan::ReadDetails(folder, requests);

    for (std::size_t i = nStamps; i < requests.size(); ++i) {
        if (details[i] && details[i]->attrib == _A_SUBDIR) {
            const std::string_view strName = requests[i].entry->dosName;
            visit.subdirs.emplace_back(strName);
            visit.subtasks.push_back(postSubdir((strDir + "\\").append(strName)));
        }
    }
    if (rules.pHook) {
        visit.learnt = rules.pHook->Learn(strDir, folder, otherFiles);
    }
    for (std::size_t i = 0; i < visit.candidates.size(); ++i) {
        ModuleCandidate& candidate = visit.candidates[i];
        if (bStamps) {
            candidate.stamp = details[i];
        }
        if (rules.readBlockSize) {
            ReadCandidate(folder, *candidateEntries[i], *rules.readBlockSize, candidate);
        } else if (rules.pMemo) {
            candidate.answer = rules.pMemo->Test(candidate.strPath.c_str(),
                                                 candidate.stamp ? &*candidate.stamp : nullptr);
        } else {
            candidate.answer =
                CProbeMemo::Answer{ProbeNeSignature(candidate.strPath.c_str()), true};
        }
    }
    visit.stamp.After();
    return visit;
}
