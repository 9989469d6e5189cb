// One directory of the walk, read from the machine.
#include "engine/speed/foldervisit.h"

#include <iterator>
#include <memory>
#include <span>

#include "engine/backupfolder.h"
#include "engine/moduleprobe.h"
#include "platform/win16.h"

namespace scan = kettrix::drivescan;

namespace {

// The rebuild's test of a candidate: one reading of the whole file for the signature and, for a
// module, its scan; the stamp comes from the open file. A file too long to hold whole is tested
// and scanned the way the analysis reads it.
void ReadCandidate(const scan::ListedFolder& folder, const std::string& path, std::size_t blockSize,
                   ModuleCandidate& candidate) {
    const scan::StoreEntry& entry = *candidate.entry;
    candidate.answer.probed = true;
    std::span<const unsigned char> bytes;
    scan::EntryDetails stamp;
    bool whole = false;
    if (scan::ReadListedFile(folder, entry, kWholeReadLimit, &bytes, &stamp, &whole) != 0) {
        // Not readable: still noted by the stamp a directory search shows, as for the update.
        const scan::DetailRequest request{&entry, scan::kDetailStamp};
        candidate.stamp = scan::ReadDetails(folder, std::span(&request, 1)).front();
        candidate.answer.module = FALSE;
        return;
    }
    candidate.stamp = stamp;
    if (!whole) {
        candidate.answer.module = ProbeNeSignature(path.c_str());
        if (candidate.answer.module) {
            candidate.scan = std::make_unique<ModuleScan>(
                ScanModuleFile(scan::ListedFile(folder, entry), blockSize));
        }
        return;
    }
    candidate.answer.module =
        ProbeNeSignatureWith([&](long offset, BYTE* buffer, std::size_t size) {
            return CopyBytesAt(bytes, offset, buffer, size);
        });
    if (candidate.answer.module) {
        candidate.scan = std::make_unique<ModuleScan>(ScanModuleBytes(bytes, blockSize));
    }
}

} // namespace

// The folder's listing answers the walk as the directory search would (the same entries in the
// same order), but the details are read only where the walk needs them: the stamps of module
// candidates, and the attributes of subdirectories. The other files of a folder cost nothing
// beyond their names.
FolderVisit VisitFolder(const std::string& dir, const VisitRules& rules,
                        const SubdirPost& postSubdir) {
    FolderVisit visit;
    visit.stamp = ReadingStamp::Before();
    visit.folder = scan::ListFolder(dir);
    if (!visit.folder || rules.mask.empty()) {
        visit.folder.reset();
        visit.stamp.After();
        return visit;
    }
    const scan::ListedFolder& folder = *visit.folder;
    // The rebuild takes its stamps from the files it opens.
    const bool readStamps = rules.memo && !rules.readBlockSize;

    // What one folder's visit collects before it keeps it, in room left from the thread's
    // last visit: thousands of folders would otherwise each grow their own.
    struct Scratch {
        std::vector<scan::DetailRequest> requests; // the candidates' stamps, then the subdirs'
        std::vector<scan::DetailRequest> subdirs;
        std::vector<const scan::StoreEntry*> otherFiles;
        std::vector<ModuleCandidate> candidates;
        std::string path; // the folder's path and a backslash, then an entry's name
        ProbeMemo::Cursor memoCursor; // where the thread's last memo test found its line
    };
    thread_local Scratch scratch;
    scratch.requests.clear();
    scratch.subdirs.clear();
    scratch.otherFiles.clear();
    scratch.candidates.clear();
    scratch.path.assign(dir).append(1, '\\');
    const std::size_t dirLength = scratch.path.size();
    const auto pathOf = [&](const scan::StoreEntry& entry) -> const std::string& {
        scratch.path.resize(dirLength);
        return scratch.path.append(entry.dosName);
    };

    // One reading of details per folder: the candidates' stamps, then the subdirectories'
    // attributes.
    for (const scan::StoreEntry& entry : folder.entries()) {
        const bool moduleName = HasModuleExtension(entry.dosName.data());
        if (rules.hook && !entry.isDirectory && !moduleName) {
            scratch.otherFiles.push_back(&entry);
        }
        if (!scan::MatchesMask(entry.dosName, rules.mask)) {
            continue;
        }
        // A folder's path is parsed with its backslash at the end.
        const std::size_t pathLength =
            dirLength + entry.dosName.size() + (entry.isDirectory ? 1 : 0);
        if (pathLength >= MAX_DOS_PATH && (entry.isDirectory || moduleName)) {
            ++visit.tooLong; // out of DOS's reach: neither opened nor entered
            visit.fileCount += entry.isDirectory ? 0 : 1;
            continue;
        }
        if (entry.isDirectory) {
            if (IsBackupFolder(rules.backupDir, pathOf(entry))) {
                continue;
            }
            scratch.subdirs.push_back({&entry, scan::kDetailAttributes});
            continue;
        }
        if (moduleName) {
            ModuleCandidate candidate;
            candidate.fileIndex = static_cast<std::uint32_t>(visit.fileCount);
            candidate.entry = &entry;
            scratch.candidates.push_back(std::move(candidate));
            if (readStamps) {
                scratch.requests.push_back({&entry, scan::kDetailStamp});
            }
        }
        ++visit.fileCount;
    }
    // Held until the walk takes the visit: no room left over from growing.
    visit.candidates.assign(std::make_move_iterator(scratch.candidates.begin()),
                            std::make_move_iterator(scratch.candidates.end()));
    std::vector<scan::DetailRequest>& requests = scratch.requests;
    const std::size_t stampCount = requests.size();
    requests.insert(requests.end(), scratch.subdirs.begin(), scratch.subdirs.end());
    const auto details = scan::ReadDetails(folder, requests);

    visit.subdirs.reserve(scratch.subdirs.size());
    for (std::size_t i = stampCount; i < requests.size(); ++i) {
        if (details[i] && details[i]->attrib == _A_SUBDIR) {
            const scan::StoreEntry* entry = requests[i].entry;
            visit.subdirs.push_back({entry, postSubdir(pathOf(*entry))});
        }
    }
    if (rules.hook) {
        visit.learnt = rules.hook->Learn(dir, folder, scratch.otherFiles);
    }
    for (std::size_t i = 0; i < visit.candidates.size(); ++i) {
        ModuleCandidate& candidate = visit.candidates[i];
        if (readStamps) {
            candidate.stamp = details[i];
        }
        const std::string& path = pathOf(*candidate.entry);
        if (rules.readBlockSize) {
            ReadCandidate(folder, path, *rules.readBlockSize, candidate);
        } else if (rules.memo) {
            candidate.answer = rules.memo->Test(
                path.c_str(), candidate.stamp ? &*candidate.stamp : nullptr, scratch.memoCursor);
        } else {
            candidate.answer = ProbeMemo::Answer{ProbeNeSignature(path.c_str()), true};
        }
    }
    visit.stamp.After();
    return visit;
}
