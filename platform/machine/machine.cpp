// The emulated PC and the mapping of its DOS paths to the entries of the drives' stores.
#include "platform/machine/machine.h"

#include <cstdio>
#include <fcntl.h>

#include "platform/base/dosattr.h"
#include "platform/machine/folderstore.h"
#include "platform/machine/imageopen.h"

namespace kettrix::machine {
namespace fs = std::filesystem;

namespace {

// Turns DOS paths into places in the drives' stores and runs the file operations there. A path
// goes through Parse and then Locate, which lists the folder holding the last name and looks that
// name up; Open, Remove, Rename and the others take the Location it returns. Operations that alter
// a folder's entries have the store forget its listing and raise m_entryChanges, so a Location
// taken earlier describes the folder as it was. One Machine serves the process, made by Boot or by
// the first call of Current.
std::unique_ptr<Machine> g_machine;

// The names of the folder that holds the path, as a view that must not outlive it: {A, B.TXT}
// gives {A}. The root is its own folder, as taking one name from an empty list would wrap the
// size.
std::span<const std::string> FolderOf(const DosPath& path) {
    const std::span<const std::string> names = path.names;
    return path.IsRoot() ? names : names.first(names.size() - 1);
}

// The place of the name itself: for a link, the link and not the file it leads to. Every
// change of a file or a folder's entries acts there.
StorePlace NamePlace(const Location& at) {
    StorePlace place = at.place;
    // Locate puts a link's target in place.real. For a link DOCS/l.txt that leads to OTHER/t.txt,
    // real goes from OTHER, t.txt back to DOCS, l.txt.
    if (place.entry && place.folder && place.entry->IsLink()) {
        place.real = place.folder->real();
        place.real.emplace_back(place.entry->hostName());
    }
    return place;
}

// Beside machine.ini, one per drive letter: the aliases the drive's long host names were given.
fs::path AliasFileOf(const fs::path& prefix, std::size_t drive) {
    if (prefix.empty()) {
        return {};
    }
    return prefix / ("aliases-" + std::string(1, static_cast<char>('A' + drive)) + ".dat");
}

} // namespace

// An image that cannot be opened stops the construction, while a host folder that is not valid
// only leaves its drive without a store: Locate then answers kPathNotFound, against kInvalidDrive
// for a letter not configured.
Machine::Machine(MachineConfig config) : m_config(std::move(config)) {
    for (std::size_t i = 0; i < m_stores.size(); ++i) {
        m_currentDirs[i] = DosPath{static_cast<int>(i), {}};
        const auto& drive = m_config.drives[i];
        if (drive && drive->image) {
            try {
                m_stores[i] = OpenImageStore(drive->host, drive->partition, drive->kind);
            } catch (const ImageError& e) {
                throw MachineError((m_config.prefix / "machine.ini").string() + ":" +
                                   std::to_string(drive->line) + ": drive " +
                                   static_cast<char>('A' + i) + ": " + e.what());
            }
        } else if (drive) {
            auto store =
                std::make_unique<FolderStore>(drive->host, AliasFileOf(m_config.prefix, i));
            if (store->valid()) {
                m_roots[i] = store->root();
                m_stores[i] = std::move(store);
            }
        }
    }
    // A program on D: makes drive 3 current; one that does not parse leaves the default 2, C:.
    if (auto program = Parse(m_config.program)) {
        m_currentDrive = program->drive;
    }
}

const std::optional<DriveConfig>& Machine::drive(int index) const {
    static const std::optional<DriveConfig> none;
    return (index >= 0 && index < 26) ? m_config.drives[static_cast<std::size_t>(index)] : none;
}

DriveStore* Machine::Store(int drive) const {
    return (drive >= 0 && drive < 26) ? m_stores[static_cast<std::size_t>(drive)].get() : nullptr;
}

std::optional<fs::path> Machine::DriveRoot(int drive) const {
    return (drive >= 0 && drive < 26) ? m_roots[static_cast<std::size_t>(drive)] : std::nullopt;
}

std::optional<DosPath> Machine::Parse(std::string_view text) const {
    // A full path ("X:\..."), as every path of a run's workers is, reads nothing of the current
    // drive and directories, which the thread that owns the machine may change meanwhile.
    if (text.size() >= 3 && text[1] == ':' && (text[2] == '\\' || text[2] == '/')) {
        static const std::array<DosPath, 26> kUnused{};
        return ParseDosPath(text, 0, kUnused);
    }
    return ParseDosPath(text, m_currentDrive, m_currentDirs);
}

Location Machine::Locate(std::string_view text, bool allowMissing) const {
    const auto path = Parse(text);
    if (!path) {
        Location location;
        location.error = kPathNotFound;
        return location;
    }
    return Locate(*path, allowMissing);
}

fs::path Location::Host() const {
    if (!base) {
        return {};
    }
    fs::path host = *base;
    for (const std::string& name : place.real) {
        host /= name;
    }
    return host;
}

// For C:\A\B.TXT this lists folder A and looks for B.TXT in it. The Location points into this
// machine (store, base), so it must not be used once Boot has replaced the machine.
Location Machine::Locate(const DosPath& path, bool allowMissing) const {
    Location location;
    location.path = path;
    if (!drive(path.drive)) {
        location.error = kInvalidDrive;
        return location;
    }
    DriveStore* store = Store(path.drive);
    location.store = store;
    const auto listing = store ? store->List(FolderOf(path)) : nullptr;
    if (!listing) {
        location.error = kPathNotFound;
        return location;
    }
    const auto index = static_cast<std::size_t>(path.drive);
    location.base = m_roots[index] ? &*m_roots[index] : &m_config.drives[index]->host;
    // The root is in no listing, so place stays empty: no entry, no folder and no names, which
    // stands for the root itself.
    if (path.IsRoot()) {
        location.exists = true;
        location.isDirectory = true;
        return location;
    }
    // Holding the listing keeps entry valid even after the store forgets the folder.
    location.place.folder = listing;
    const StoreEntry* entry = listing->Find(path.names.back());
    if (!entry) {
        if (!allowMissing) {
            location.error = kFileNotFound;
            return location;
        }
        location.place.real = listing->real();
        location.place.real.push_back(path.names.back());
        return location;
    }
    location.place.entry = entry;
    location.place.real = listing->RealOf(*entry);
    location.exists = true;
    location.isDirectory = entry->isDirectory;
    return location;
}

std::shared_ptr<const Listing> Machine::List(const DosPath& folder) const {
    DriveStore* store = Store(folder.drive);
    return store ? store->List(folder.names) : nullptr;
}

unsigned Machine::Open(const Location& at, int flags, mode_t mode, int* fd) const {
    if (!at.store) {
        return kPathNotFound;
    }
    // Reads may follow a link on the drive; writes and creations never do.
    const bool changing = (flags & (O_WRONLY | O_RDWR | O_TRUNC | O_CREAT)) != 0;
    const unsigned error = at.store->Open(changing ? NamePlace(at) : at.place, flags, mode, fd);
    // Opening a name that was there leaves the folder's entries as they were, so its listing is
    // kept; only a new name makes it out of date.
    if (error == kNoError && !at.exists) {
        at.store->Changed(FolderOf(at.path));
        ++m_entryChanges;
    }
    return error;
}

unsigned Machine::Details(const Location& at, EntryDetails* out) const {
    if (at.path.IsRoot()) {
        *out = EntryDetails{_A_SUBDIR, 0, 0};
        return kNoError;
    }
    if (!at.store || !at.place.entry || !at.place.folder) {
        return kFileNotFound;
    }
    return at.store->Details(*at.place.folder, *at.place.entry, out) ? kNoError : kFileNotFound;
}

unsigned Machine::Remove(const Location& at) const {
    if (!at.store || !at.exists || at.isDirectory) {
        return at.exists ? kAccessDenied : kFileNotFound;
    }
    const unsigned error = at.store->Remove(NamePlace(at));
    // Done whatever the result, so the next lookup does not rely on the listing from before the
    // attempt.
    at.store->Changed(FolderOf(at.path));
    ++m_entryChanges;
    return error;
}

unsigned Machine::MakeDirectory(const Location& at) const {
    if (!at.store || at.path.IsRoot()) {
        return kPathNotFound;
    }
    if (at.exists) {
        return kAccessDenied;
    }
    const unsigned error = at.store->MakeDirectory(at.place);
    at.store->Changed(FolderOf(at.path));
    ++m_entryChanges;
    return error;
}

unsigned Machine::Rename(const Location& from, const Location& to) const {
    if (!from.store || from.store != to.store || from.path.IsRoot() || to.path.IsRoot()) {
        return kAccessDenied;
    }
    const unsigned error = from.store->Rename(NamePlace(from), NamePlace(to));
    from.store->Changed(FolderOf(from.path));
    from.store->Changed(FolderOf(to.path));
    // A renamed folder may also have a listing under its old name, which forgetting the two
    // parents does not reach, as Changed covers one folder only.
    if (from.isDirectory) {
        from.store->Changed(from.path.names);
    }
    ++m_entryChanges;
    return error;
}

unsigned Machine::Replace(const Location& replaced, const Location& replacement) const {
    if (!replacement.store || replacement.store != replaced.store || !replacement.exists ||
        replaced.isDirectory || replacement.isDirectory) {
        return kAccessDenied;
    }
    const unsigned error = replaced.store->Replace(NamePlace(replaced), NamePlace(replacement));
    replaced.store->Changed(FolderOf(replaced.path));
    replaced.store->Changed(FolderOf(replacement.path));
    ++m_entryChanges;
    return error;
}

unsigned Machine::Commit(const Location& folder) const {
    if (!folder.store || !folder.isDirectory) {
        return kPathNotFound;
    }
    return folder.store->Commit(folder.place);
}

unsigned Machine::SetAttributes(const Location& at, unsigned attrib) const {
    if (!at.store || !at.exists) {
        return kFileNotFound;
    }
    // Attributes are no part of a listing, so nothing is forgotten and m_entryChanges stays.
    return at.store->SetAttributes(NamePlace(at), attrib);
}

bool Machine::IsLink(const Location& at) const {
    if (!at.store || !at.exists || at.path.IsRoot()) {
        return false;
    }
    // The entry's mark is known without asking the store, but it covers only links that stay on
    // the drive; the store answers for the rest, such as a file with a second name.
    return (at.place.entry && at.place.entry->IsLink()) || at.store->IsLink(NamePlace(at));
}

Machine& Current() {
    if (!g_machine) {
        try {
            Boot(DefaultPrefix());
        } catch (const MachineError& e) {
            std::fprintf(stderr, "kettrix: %s\n", e.what());
            // An empty machine fills g_machine, so later calls do not try to boot again.
            g_machine = std::make_unique<Machine>(MachineConfig{});
        }
    }
    return *g_machine;
}

void Boot(const fs::path& prefix) {
    Boot(LoadMachineConfig(fs::absolute(prefix)));
}

void Boot(MachineConfig config) {
    // The old machine goes only once the new one is complete: if the constructor throws, g_machine
    // keeps what it had. References got from Current before this are no longer valid after it.
    g_machine = std::make_unique<Machine>(std::move(config));
}

} // namespace kettrix::machine
