// One folder of the module walk, read the way the directory search would list it.
#include "engine/folderreading.h"

#include "engine/moduleprobe.h"
#include "platform/machine/machine.h"
#include "platform/machine/shortname.h"

namespace machine = kettrix::machine;

// Gathers all that the walk needs of one folder and records whether the folder entries held still
// meanwhile. The change count is taken before anything else and compared at the end; IsCurrent
// later compares it once more before a reading made ahead is used. A folder that cannot be listed
// gives a reading without files or details, which can be current like any other.
FolderReading ReadFolder(const std::string& strPattern, bool bStamps) {
    const machine::Machine& pc = machine::Current();
    FolderReading reading;
    reading.nEntryChanges = pc.EntryChanges();
    // "C:\DIR\*.*" splits into "C:\DIR" and "*.*", while Parse is given "C:\DIR\" with its
    // backslash.
    const std::size_t nSlash = strPattern.rfind('\\');
    reading.strDir = strPattern.substr(0, nSlash);
    reading.strMask = strPattern.substr(nSlash + 1);
    const auto folder = pc.Parse(strPattern.substr(0, nSlash + 1));
    if (folder && !reading.strMask.empty()) {
        reading.listing = pc.List(*folder);
    }
    if (reading.listing) {
        std::vector<machine::DetailRequest> subdirs;
        for (const machine::StoreEntry& entry : reading.listing->entries()) {
            if (!machine::MatchesMask(entry.dosName, reading.strMask)) {
                continue;
            }
            if (entry.isDirectory) {
                subdirs.push_back({&entry, machine::kDetailAttributes});
                continue;
            }
            // Points into the listing, which the reading holds on to for as long as these pointers
            // are needed.
            reading.files.push_back(&entry);
            if (bStamps && HasModuleExtension(entry.dosName.c_str())) {
                reading.requests.push_back({&entry, machine::kDetailStamp});
            }
        }
        // Counted before the subdirectories are appended: with three stamps and two
        // subdirectories, requests 0 to 2 are the candidates and 3 to 4 the subdirectories.
        reading.nCandidates = reading.requests.size();
        reading.requests.insert(reading.requests.end(), subdirs.begin(), subdirs.end());
        reading.details = pc.Details(*folder, *reading.listing, reading.requests);
    }
    reading.bSteady = pc.EntryChanges() == reading.nEntryChanges;
    return reading;
}

bool IsCurrent(const FolderReading& reading) {
    return reading.bSteady && machine::Current().EntryChanges() == reading.nEntryChanges;
}
