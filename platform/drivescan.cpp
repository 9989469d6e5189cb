// The drives as the engine's walks and reads see them.
#include "platform/drivescan.h"

#include <string>

#include "platform/machine/machine.h"

namespace kettrix::drivescan {

std::optional<ListedFolder> ListFolder(std::string_view dosDir) {
    const machine::Machine& pc = machine::Current();
    // A folder's path is parsed with its backslash at the end.
    const auto path = pc.Parse(std::string(dosDir) + "\\");
    if (!path) {
        return std::nullopt;
    }
    auto listing = pc.List(*path);
    machine::DriveStore* store = pc.Store(path->drive);
    if (!listing || !store) {
        return std::nullopt;
    }
    return ListedFolder{store, std::move(listing)};
}

std::vector<std::optional<EntryDetails>> ReadDetails(const ListedFolder& folder,
                                                     std::span<const DetailRequest> requests) {
    return folder.store->Details(*folder.listing, requests);
}

kernel::HostFile ListedFile(const ListedFolder& folder, const StoreEntry& entry) {
    return kernel::HostFile{
        folder.store, machine::StorePlace{folder.listing->RealOf(entry), &entry, folder.listing}};
}

unsigned ReadListedFile(const ListedFolder& folder, const StoreEntry& entry,
                        std::span<const unsigned char>* bytes) {
    // Kept for the thread's life: most modules are small, and a buffer that has grown once
    // costs nothing for the next one.
    thread_local std::vector<unsigned char> buffer;
    const kernel::HostFile file = ListedFile(folder, entry);
    const unsigned error = file.store->ReadAll(file.place, buffer);
    *bytes = error == machine::kNoError ? std::span<const unsigned char>(buffer)
                                        : std::span<const unsigned char>();
    return error;
}

std::uint64_t EntryChanges() {
    return machine::Current().EntryChanges();
}

} // namespace kettrix::drivescan
