// The search over the fixed drives for NE files of other extensions. Riding a run, each folder's
// files are tested and read in the run's folder task for it; walking for itself, the folders are
// read from the machine's listings on the calling thread, the NE test of the files, the bulk of
// the cost, runs on workers, and the few NE files found are read after. Either way a folder that
// the last run's knowledge still holds for is taken from it without opening its files. The
// thread that finishes the search resolves their names.
#include "winload/otherfiles.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <iterator>
#include <optional>
#include <span>
#include <thread>

#include "engine/backupfolder.h"
#include "engine/drives.h"
#include "engine/moduleprobe.h"
#include "engine/modulescan.h"
#include "engine/resolver.h"
#include "engine/speed/folderfiles.h"
#include "engine/speed/workers.h"
#include "platform/drivescan.h"
#include "platform/win16.h"
#include "winload/importnames.h"
#include "winload/knownfolders.h"

namespace kettrix::winload {
namespace {

namespace drivescan = kettrix::drivescan;
using drivescan::StoreEntry;

// The extraction reads the whole file; blocks only matter for the program's pumps.
constexpr std::size_t kScanBlockSize = 1 << 20;
constexpr std::size_t kImportSuffixSize = 4; // the ".DLL" the extraction puts after an import
// Fewer files than this are probed on the run's thread: starting workers would cost more.
constexpr std::size_t kFilesForWorkers = 2000;
constexpr std::size_t kProbeBatch = 64;
// The bytes of a file's start that the NE test reads at once.
constexpr std::size_t kProbeStart = 4096;

// The other files of one folder to test; the walk holds many of them beside a run, so a file
// costs only its entry until it is tested.
struct CandidateFolder {
    std::string dir;
    drivescan::ListedFolder folder;
};

struct Candidate {
    std::size_t folder; // among the walk's candidate folders
    const StoreEntry* entry;
};

constexpr std::uint64_t kFnvPrime = 1099511628211ull;

// The prime's powers 0 to 8: n zero bytes hash as one multiplication by the n-th, as x ^ 0 == x.
constexpr std::array<std::uint64_t, 9> kFnvPrimePowers = [] {
    std::array<std::uint64_t, 9> powers{1};
    for (std::size_t i = 1; i < powers.size(); ++i) {
        powers[i] = powers[i - 1] * kFnvPrime;
    }
    return powers;
}();

std::uint64_t HashBytes(std::uint64_t hash, std::string_view bytes) {
    for (const char c : bytes) {
        hash = (hash ^ static_cast<unsigned char>(c)) * kFnvPrime; // FNV-1a
    }
    return hash;
}

std::uint64_t HashName(std::uint64_t hash, std::string_view name) {
    return HashBytes(HashBytes(hash, name), "\n");
}

// The number's eight bytes, low first. A rebuild hashes six for every other file, mostly small
// ones: their zero high bytes are taken at once.
std::uint64_t HashNumber(std::uint64_t hash, std::uint64_t number) {
    std::size_t bytes = 0;
    for (; number != 0; number >>= 8) {
        hash = (hash ^ (number & 0xff)) * kFnvPrime;
        ++bytes;
    }
    return hash * kFnvPrimePowers[sizeof number - bytes];
}

// The names of a folder's other files with their stamps; none when a stamp could not be read.
std::optional<std::uint64_t> HashStamps(const drivescan::ListedFolder& folder,
                                        std::span<const StoreEntry* const> files) {
    const auto stamps = drivescan::ReadChangeStamps(folder, files);
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a's offset basis
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::optional<drivescan::ChangeStamp>& stamp = stamps[i];
        if (!stamp) {
            return std::nullopt;
        }
        hash = HashName(hash, files[i]->dosName);
        for (const std::uint64_t number :
             {stamp->size, static_cast<std::uint64_t>(stamp->mtime),
              static_cast<std::uint64_t>(stamp->mtimeNs), static_cast<std::uint64_t>(stamp->ctime),
              static_cast<std::uint64_t>(stamp->ctimeNs), stamp->fileId}) {
            hash = HashNumber(hash, number);
        }
    }
    return hash;
}

// The scan's NE test, on any thread: through the store, without the platform's state. One read
// of the file's start answers it for most files: a short file is then known whole, and the NE
// header of a module mostly lies within it.
bool ProbeListedFile(const CandidateFolder& folder, const StoreEntry& entry) {
    const drivescan::OpenedFile file = drivescan::OpenListedFile(folder.folder, entry);
    BYTE abStart[kProbeStart];
    const std::optional<std::size_t> nStart = file.valid() ? file.ReadAt(0, abStart) : std::nullopt;
    if (!nStart) {
        return false;
    }
    const std::span<const BYTE> start(abStart, *nStart);
    const bool bWhole = start.size() < sizeof abStart;
    return ProbeNeSignatureWith([&](long lOffset, BYTE* pBuffer, std::size_t nSize) {
               const auto nAt = static_cast<std::size_t>(lOffset);
               if (nAt + nSize <= start.size() || bWhole) {
                   return CopyBytesAt(start, lOffset, pBuffer, nSize);
               }
               return file.ReadAt(nAt, std::span(pBuffer, nSize)).value_or(0);
           }) != FALSE;
}

// Each result in its own slot, so that the workers share nothing but the counter.
std::vector<char> ProbeAll(const std::vector<CandidateFolder>& folders,
                           const std::vector<Candidate>& candidates) {
    std::vector<char> results(candidates.size(), 0);
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t at; (at = next.fetch_add(kProbeBatch)) < candidates.size();) {
            for (std::size_t i = at; i < std::min(at + kProbeBatch, candidates.size()); ++i) {
                const Candidate& candidate = candidates[i];
                results[i] = ProbeListedFile(folders[candidate.folder], *candidate.entry) ? 1 : 0;
            }
        }
    };
    const RunThreads threads = RunWorkers();
    const unsigned workerCount =
        threads.always || candidates.size() >= kFilesForWorkers ? threads.workers : 1;
    std::vector<std::jthread> workers;
    for (unsigned i = 1; i < workerCount; ++i) {
        workers.emplace_back(work);
    }
    work();
    return results; // the workers join as they go out of scope, before the results are read
}

// The roots ("X:") of the fixed drives as the scan walks them.
std::vector<std::string> FixedDriveRoots() {
    std::vector<std::string> roots;
    std::string unread; // the run itself reports a drive that cannot be read
    ScanFixedDrives([] {},
                    [&roots](LPCSTR pszPattern) {
                        roots.emplace_back(pszPattern, 2); // "X:\*.*" names the root "X:"
                        return TRUE;
                    },
                    unread);
    return roots;
}

// The program's folder as the machine spells it ("C:\KETTRIX").
std::string ProgramFolderOf(const CRunDirs& dirs) {
    std::string dir(dirs.strProgramDir.View());
    if (!dir.empty() && dir.back() == '\\') {
        dir.pop_back();
    }
    return drivescan::CanonicalPath(dir).value_or(std::string());
}

} // namespace

// What the walk is given on the caller's thread; from then on it asks the machine only. Riding
// a run's walk, it is told of each folder by the run's folder tasks instead.
class OtherFilesSearch::Walk : public FolderFilesHook {
public:
    Walk(const CRunDirs& dirs, std::optional<OtherFiles> knownRun, Learning learning)
        : m_backupDir(BackupFolderOf(dirs)), m_programDir(ProgramFolderOf(dirs)),
          m_roots(FixedDriveRoots()), m_known(std::move(knownRun)), m_learning(learning),
          m_knownFolders(m_known ? KnownFolders(*m_known) : KnownFolders()) {}

    // The whole walk, the files tested and the NE files read.
    void Run() {
        WalkBegins(); // nothing of a run's walk that did not go over every folder
        m_folders.clear();
        m_candidates.clear();
        for (const std::string& root : m_roots) {
            if (const auto folder = drivescan::ListFolder(root)) {
                WalkFolder(root, *folder);
            }
        }
        const std::vector<char> isNe = ProbeAll(m_folders, m_candidates);
        for (std::size_t i = 0; i < m_candidates.size(); ++i) {
            if (isNe[i]) {
                m_found.files.push_back(
                    Read(m_folders[m_candidates[i].folder], *m_candidates[i].entry));
            }
        }
    }

    void WalkBegins() override {
        m_found = OtherFiles();
        m_found.folders.reserve(m_known ? m_known->folders.size() : 0);
        m_bRidden = false;
    }

    std::unique_ptr<Learnt> Learn(const std::string& strDir, const drivescan::ListedFolder& folder,
                                  const std::vector<const StoreEntry*>& files) override {
        auto learnt = std::make_unique<FolderLearnt>();
        learnt->mark = FolderMark{strDir, 0, std::nullopt};
        for (const StoreEntry* entry : files) {
            learnt->mark.namesHash = HashName(learnt->mark.namesHash, entry->dosName);
        }
        if (const auto known = KnownFiles(learnt->mark, folder, files)) {
            for (const OtherNeFile* file : *known) {
                learnt->files.push_back(*file);
            }
            return learnt;
        }
        const CandidateFolder candidates{strDir, folder};
        for (const StoreEntry* entry : files) {
            if (ProbeListedFile(candidates, *entry)) {
                learnt->files.push_back(Read(candidates, *entry));
            }
        }
        return learnt;
    }

    void Take(std::unique_ptr<Learnt> learnt) override {
        auto& folder = static_cast<FolderLearnt&>(*learnt);
        std::move(folder.files.begin(), folder.files.end(), std::back_inserter(m_found.files));
        m_found.folders.push_back(std::move(folder.mark));
    }

    void WalkEnded() override { m_bRidden = true; }

    // A run's walk went over every folder and told this one.
    bool Ridden() const { return m_bRidden; }

    OtherFiles Found() { return std::move(m_found); }
    const std::optional<OtherFiles>& Known() const { return m_known; }

private:
    void WalkFolder(const std::string& dir, const drivescan::ListedFolder& folder) {
        std::vector<drivescan::DetailRequest> subdirs;
        std::vector<const StoreEntry*> files;
        FolderMark mark{dir, 0, std::nullopt};
        for (const StoreEntry& entry : folder.entries()) {
            if (entry.isDirectory) {
                if (!IsBackupFolder(m_backupDir, (dir + "\\").append(entry.dosName))) {
                    subdirs.push_back({&entry, drivescan::kDetailAttributes});
                }
            } else if (!HasModuleExtension(entry.dosName.data())) {
                files.push_back(&entry);
                mark.namesHash = HashName(mark.namesHash, entry.dosName);
            }
        }
        if (const auto known = KnownFiles(mark, folder, files)) {
            for (const OtherNeFile* file : *known) {
                m_found.files.push_back(*file);
            }
        } else {
            if (!files.empty()) {
                m_folders.push_back({dir, folder});
            }
            for (const StoreEntry* entry : files) {
                m_candidates.push_back({m_folders.size() - 1, entry});
            }
        }
        m_found.folders.push_back(std::move(mark));
        // The scan enters exactly the plain subdirectories, and so does this walk.
        const auto details = drivescan::ReadDetails(folder, subdirs);
        for (std::size_t i = 0; i < subdirs.size(); ++i) {
            if (details[i] && details[i]->attrib == _A_SUBDIR) {
                const std::string subdirPath = (dir + "\\").append(subdirs[i].entry->dosName);
                if (const auto subdir = drivescan::ListFolder(subdirPath)) {
                    WalkFolder(subdirPath, *subdir);
                }
            }
        }
    }

    struct FolderLearnt : Learnt {
        FolderMark mark;
        std::vector<OtherNeFile> files;
    };

    // What the last run found in the folder, when it still holds as m_learning says; none when
    // the folder's files are to be tested. Gives `mark` its stamps' hash: the known one for a
    // folder an update takes by its names (the next rebuild checks it), else from the stamps
    // read now, before any file is tested, so that a change meanwhile shows in the next run.
    // Reads only what was known, on any thread.
    std::optional<std::span<const OtherNeFile* const>>
    KnownFiles(FolderMark& mark, const drivescan::ListedFolder& folder,
               std::span<const StoreEntry* const> files) const {
        const KnownFolders::Folder known = m_knownFolders.Find(mark.folder);
        const bool bSameNames = known.mark && known.mark->namesHash == mark.namesHash;
        if (m_learning == Learning::Update && bSameNames) {
            mark.stampsHash = known.mark->stampsHash;
            return known.files;
        }
        // The runs write into the program's folder after its stamps are read (the list, its
        // lock, the memo, WINLOADS.DAT): no stamp of it holds, and its few files are tested.
        mark.stampsHash = mark.folder != m_programDir ? HashStamps(folder, files) : std::nullopt;
        const bool bSameStamps = m_learning == Learning::Anew && bSameNames && mark.stampsHash &&
                                 known.mark->stampsHash == mark.stampsHash;
        return bSameStamps ? std::optional(known.files) : std::nullopt;
    }

    static OtherNeFile Read(const CandidateFolder& folder, const StoreEntry& entry) {
        OtherNeFile file{(folder.dir + "\\").append(entry.dosName), false, {}, {}};
        const ModuleScan scan =
            ScanModuleFile(drivescan::ListedFile(folder.folder, entry), kScanBlockSize);
        file.damaged = !scan.bRead;
        ScanNames::Reader names(scan.names);
        for (std::size_t n = 0; n < scan.names.size(); ++n) {
            const std::string_view entered = names.Next();
            if (n < scan.nImports) {
                file.imports.push_back(
                    {std::string(entered.substr(0, entered.size() - kImportSuffixSize)), {}});
            } else {
                file.named.push_back({std::string(entered), {}});
            }
        }
        return file;
    }

    const std::string m_backupDir;
    const std::string m_programDir;
    const std::vector<std::string> m_roots;
    const std::optional<OtherFiles> m_known;
    const Learning m_learning;
    const KnownFolders m_knownFolders; // into m_known
    std::vector<CandidateFolder> m_folders;
    std::vector<Candidate> m_candidates;
    OtherFiles m_found;
    bool m_bRidden = false;
};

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

OtherFilesSearch::OtherFilesSearch(const CRunDirs& dirs, std::optional<OtherFiles> knownRun,
                                   Learning learning, bool bBeside)
    : m_dirs(dirs), m_walk(std::make_unique<Walk>(dirs, std::move(knownRun), learning)) {
    if (bBeside) {
        m_riding.emplace(*m_walk);
    }
}

OtherFilesSearch::~OtherFilesSearch() = default;

OtherFiles OtherFilesSearch::Finish() {
    m_riding.reset();
    if (!m_walk->Ridden()) {
        m_walk->Run();
    }
    OtherFiles found = m_walk->Found();
    std::sort(found.files.begin(), found.files.end(),
              [](const OtherNeFile& a, const OtherNeFile& b) { return a.path < b.path; });
    ResolveNames(m_dirs, found);
    return found;
}

bool OtherFilesSearch::FoundKnown(const OtherFiles& found) const {
    return m_walk->Known() == found;
}

OtherFiles FindOtherNeFiles(const CRunDirs& dirs) {
    return OtherFilesSearch(dirs, std::nullopt, Learning::Anew, false).Finish();
}

} // namespace kettrix::winload
