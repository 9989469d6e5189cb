// The walk over the fixed drives for NE files of other extensions. The folders are read from the
// machine's listings on the run's thread; the NE test of the files, the bulk of the cost, runs
// on workers; reading the few NE files found and resolving their names is the run's thread's.
#include "winload/otherfiles.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <fcntl.h>
#include <optional>
#include <thread>
#include <unistd.h>
#include <unordered_map>

#include "engine/backupfolder.h"
#include "engine/drives.h"
#include "engine/moduleprobe.h"
#include "engine/modulescan.h"
#include "engine/resolver.h"
#include "engine/workers.h"
#include "platform/kernel/wholefile.h"
#include "platform/machine/machine.h"
#include "platform/win16.h"
#include "winload/importnames.h"

namespace kettrix::winload {
namespace {

namespace machine = kettrix::machine;
using kettrix::kernel::HostFile;

// The extraction reads the whole file; blocks only matter for the program's pumps.
constexpr std::size_t kScanBlockSize = 1 << 20;
constexpr std::size_t kImportSuffixSize = 4; // the ".DLL" the extraction puts after an import
// Fewer files than this are probed on the run's thread: starting workers would cost more.
constexpr std::size_t kFilesForWorkers = 2000;
constexpr std::size_t kProbeBatch = 64;

struct Candidate {
    std::string path;
    HostFile file;
};

std::uint64_t HashName(std::uint64_t hash, std::string_view name) {
    for (const char c : name) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull; // FNV-1a
    }
    return (hash ^ '\n') * 1099511628211ull;
}

// The scan's NE test, on any thread: through the store, without the platform's state.
bool ProbeHostFile(const HostFile& file) {
    int fd = -1;
    if (!file.store || file.store->Open(file.place, O_RDONLY, 0, &fd) != machine::kNoError) {
        return false;
    }
    const struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    return ProbeNeSignatureWith([fd](long lOffset, BYTE* pBuffer, std::size_t nSize) {
               const ssize_t nRead = pread(fd, pBuffer, nSize, lOffset);
               return nRead < 0 ? std::size_t{0} : static_cast<std::size_t>(nRead);
           }) != FALSE;
}

// Each result in its own slot, so that the workers share nothing but the counter.
std::vector<char> ProbeAll(const std::vector<Candidate>& candidates) {
    std::vector<char> results(candidates.size(), 0);
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t at; (at = next.fetch_add(kProbeBatch)) < candidates.size();) {
            for (std::size_t i = at; i < std::min(at + kProbeBatch, candidates.size()); ++i) {
                results[i] = ProbeHostFile(candidates[i].file) ? 1 : 0;
            }
        }
    };
    const RunThreads threads = RunWorkers();
    const unsigned workerCount =
        threads.bAlways || candidates.size() >= kFilesForWorkers ? threads.nWorkers : 1;
    std::vector<std::jthread> workers;
    for (unsigned i = 1; i < workerCount; ++i) {
        workers.emplace_back(work);
    }
    work();
    return results; // the workers join as they go out of scope, before the results are read
}

class OtherFileWalk {
public:
    OtherFileWalk(const CRunDirs& dirs, const OtherFiles* knownRun)
        : m_backupDir(BackupFolderOf(dirs)) {
        if (knownRun) {
            for (const FolderMark& mark : knownRun->folders) {
                m_knownFolders.emplace(mark.folder, mark.namesHash);
            }
            for (const OtherNeFile& file : knownRun->files) {
                m_knownFiles[file.path.substr(0, file.path.rfind('\\'))].push_back(&file);
            }
        }
    }

    void Walk(const std::string& dir, const machine::DosPath& folder) {
        const machine::Machine& pc = machine::Current();
        const auto listing = pc.List(folder);
        if (!listing) {
            return;
        }
        std::vector<machine::DetailRequest> subdirs;
        std::vector<const machine::StoreEntry*> files;
        FolderMark mark{dir, 0};
        for (const machine::StoreEntry& entry : listing->entries()) {
            if (entry.isDirectory) {
                if (!IsBackupFolder(m_backupDir, dir + "\\" + entry.dosName)) {
                    subdirs.push_back({&entry, machine::kDetailAttributes});
                }
            } else if (!HasModuleExtension(entry.dosName.c_str())) {
                files.push_back(&entry);
                mark.namesHash = HashName(mark.namesHash, entry.dosName);
            }
        }
        if (const auto known = m_knownFolders.find(dir);
            known != m_knownFolders.end() && known->second == mark.namesHash) {
            for (const OtherNeFile* file : m_knownFiles[dir]) {
                m_found.files.push_back(*file);
            }
        } else {
            for (const machine::StoreEntry* entry : files) {
                m_candidates.push_back(
                    {dir + "\\" + entry->dosName,
                     {pc.Store(folder.drive), {listing->RealOf(*entry), entry, listing}}});
            }
        }
        m_found.folders.push_back(std::move(mark));
        // The scan enters exactly the plain subdirectories, and so does this walk.
        const auto details = pc.Details(folder, *listing, subdirs);
        for (std::size_t i = 0; i < subdirs.size(); ++i) {
            if (details[i] && details[i]->attrib == _A_SUBDIR) {
                machine::DosPath subdir = folder;
                subdir.names.push_back(subdirs[i].entry->dosName);
                Walk(dir + "\\" + subdirs[i].entry->dosName, subdir);
            }
        }
    }

    OtherFiles Finish() {
        const std::vector<char> isNe = ProbeAll(m_candidates);
        for (std::size_t i = 0; i < m_candidates.size(); ++i) {
            if (isNe[i]) {
                m_found.files.push_back(Read(m_candidates[i]));
            }
        }
        return std::move(m_found);
    }

private:
    static OtherNeFile Read(const Candidate& candidate) {
        OtherNeFile file{candidate.path, false, {}, {}};
        const ModuleScan scan =
            ScanModuleFile(candidate.file, kScanBlockSize, candidate.path.c_str());
        file.damaged = !scan.bRead;
        for (std::size_t n = 0; n < scan.names.size(); ++n) {
            if (n < scan.nImports) {
                const CString& entered = scan.names[n];
                file.imports.push_back(
                    {std::string(
                         entered.Left(entered.GetLength() - static_cast<int>(kImportSuffixSize))
                             .View()),
                     {}});
            } else {
                file.named.push_back({std::string(scan.names[n].View()), {}});
            }
        }
        return file;
    }

    const std::string m_backupDir;
    std::unordered_map<std::string, std::uint64_t> m_knownFolders;
    std::unordered_map<std::string, std::vector<const OtherNeFile*>> m_knownFiles;
    std::vector<Candidate> m_candidates;
    OtherFiles m_found;
};

} // namespace

void ResolveNames(const CRunDirs& dirs, OtherFiles& found) {
    CNameResolver resolver(dirs);
    for (OtherNeFile& file : found.files) {
        const CString folderDir(file.path.substr(0, file.path.rfind('\\') + 1).c_str());
        for (NameUse& use : file.imports) {
            use.resolved = UpperPath(ResolveImport(resolver, folderDir, use.name.c_str()));
        }
        for (NameUse& use : file.named) {
            use.resolved = UpperPath(resolver.Resolve(folderDir, use.name.c_str()).View());
        }
    }
}

std::vector<std::string> OtherFiles::Warnings() const {
    std::vector<std::string> warnings;
    for (const OtherNeFile& file : files) {
        if (file.damaged) {
            warnings.push_back(file.path +
                               ": an NE file whose tables cannot be read; the names it uses are "
                               "not known");
        }
    }
    return warnings;
}

std::string UpperPath(std::string_view path) {
    std::string upper(path);
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return upper;
}

OtherFiles FindOtherNeFiles(const CRunDirs& dirs, const OtherFiles* knownRun) {
    OtherFileWalk walk(dirs, knownRun);
    std::string unread; // the run itself reports a drive that cannot be read
    ScanFixedDrives([] {},
                    [&walk](LPCSTR pszPattern) {
                        // "X:\*.*" names the drive's root "X:".
                        const std::string strRoot(pszPattern, 2);
                        if (const auto root = machine::Current().Parse(strRoot + "\\")) {
                            walk.Walk(strRoot, *root);
                        }
                        return TRUE;
                    },
                    unread);
    OtherFiles found = walk.Finish();
    std::sort(found.files.begin(), found.files.end(),
              [](const OtherNeFile& a, const OtherNeFile& b) { return a.path < b.path; });
    ResolveNames(dirs, found);
    return found;
}

} // namespace kettrix::winload
