// The walk over the fixed drives for NE files of other extensions.
#include "winload/otherfiles.h"

#include <cctype>
#include <memory>

#include "engine/backupfolder.h"
#include "engine/drives.h"
#include "engine/moduleprobe.h"
#include "engine/modulescan.h"
#include "engine/resolver.h"
#include "platform/machine/machine.h"
#include "platform/win16.h"
#include "winload/importnames.h"

namespace kettrix::winload {
namespace {

namespace machine = kettrix::machine;

// The extraction reads the whole file; blocks only matter for the program's pumps.
constexpr std::size_t kScanBlockSize = 1 << 20;
constexpr std::size_t kImportSuffixSize = 4; // the ".DLL" the extraction puts after an import

class OtherFileWalk {
public:
    explicit OtherFileWalk(const CRunDirs& dirs)
        : m_resolver(dirs), m_strBackupDir(BackupFolderOf(dirs)) {}

    void Walk(const std::string& strDir) {
        const machine::Machine& pc = machine::Current();
        const auto folder = pc.Parse(strDir + "\\");
        const auto listing = folder ? pc.List(*folder) : nullptr;
        if (!listing) {
            return;
        }
        std::vector<machine::DetailRequest> subdirs;
        for (const machine::StoreEntry& entry : listing->entries()) {
            if (entry.isDirectory) {
                if (!IsBackupFolder(m_strBackupDir, strDir + "\\" + entry.dosName)) {
                    subdirs.push_back({&entry, machine::kDetailAttributes});
                }
            } else if (!HasModuleExtension(entry.dosName.c_str())) {
                Probe(strDir + "\\", entry.dosName);
            }
        }
        // The scan enters exactly the plain subdirectories, and so does this walk.
        const auto details = pc.Details(*folder, *listing, subdirs);
        for (std::size_t i = 0; i < subdirs.size(); ++i) {
            if (details[i] && details[i]->attrib == _A_SUBDIR) {
                Walk(strDir + "\\" + subdirs[i].entry->dosName);
            }
        }
    }

    OtherFiles Take() { return std::move(m_found); }

private:
    void Probe(const std::string& strDir, const std::string& strName) {
        const std::string strPath = strDir + strName;
        if (!ProbeNeSignature(strPath.c_str())) {
            return;
        }
        const ModuleScan scan = ScanModuleFile(kettrix::kernel::HostFileForReading(strPath.c_str()),
                                               kScanBlockSize, strPath.c_str());
        if (!scan.bRead) {
            m_found.warnings.push_back(strPath +
                                       ": an NE file whose tables cannot be read; the names it "
                                       "uses are not known");
            return;
        }
        OtherNeFile file{strPath, {}, {}};
        const CString strFolder(strDir.c_str());
        for (std::size_t n = 0; n < scan.names.size(); ++n) {
            if (n < scan.nImports) {
                const CString& strEntered = scan.names[n];
                const CString strName =
                    strEntered.Left(strEntered.GetLength() - static_cast<int>(kImportSuffixSize));
                file.imports.push_back({std::string(strName.View()),
                                        UpperPath(ResolveImport(m_resolver, strFolder, strName))});
                continue;
            }
            const CString strFound = m_resolver.Resolve(strFolder, scan.names[n]);
            if (!strFound.IsEmpty()) {
                file.named.push_back(
                    {std::string(scan.names[n].View()), UpperPath(strFound.View())});
            }
        }
        m_found.files.push_back(std::move(file));
    }

    CNameResolver m_resolver;
    const std::string m_strBackupDir;
    OtherFiles m_found;
};

} // namespace

std::string UpperPath(std::string_view path) {
    std::string upper(path);
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return upper;
}

OtherFiles FindOtherNeFiles(const CRunDirs& dirs) {
    OtherFileWalk walk(dirs);
    ScanFixedDrives([] {},
                    [&walk](LPCSTR pszPattern) {
                        // "X:\*.*" names the drive's root "X:".
                        walk.Walk(std::string(pszPattern, 2));
                        return TRUE;
                    });
    return walk.Take();
}

} // namespace kettrix::winload
