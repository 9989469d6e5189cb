// A drive backed by a disk or CD image, read-only, through The Sleuth Kit: a library of its own,
// libkettrix_imagestore, that the platform loads for the first image drive (imageopen.h).
#pragma once

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/machine/config.h"
#include "platform/machine/imageopen.h"
#include "platform/machine/store.h"

namespace kettrix::machine {

class ImageStore : public DriveStore {
public:
    // Opens the volume: the whole image, or partition `partition` (from 1) of its table, or
    // with 0 its first FAT partition. ISO 9660 only on cdrom drives. Throws ImageError.
    ImageStore(const std::filesystem::path& file, int partition, DriveKind kind);
    ~ImageStore() override;
    ImageStore(const ImageStore&) = delete;
    ImageStore& operator=(const ImageStore&) = delete;

    bool ReadOnly() const override { return true; }
    bool OneThreadAtATime() const override { return true; } // the image's reader is not shared
    std::shared_ptr<const Listing> List(std::span<const std::string> folder) override;
    using DriveStore::Details;
    bool Details(const Listing& folder, const StoreEntry& entry, EntryDetails* out) override;

    unsigned Open(const StorePlace& place, int flags, mode_t mode, int* fd) override;
    unsigned Remove(const StorePlace&) override;
    unsigned MakeDirectory(const StorePlace&) override;
    unsigned Rename(const StorePlace&, const StorePlace&) override;
    unsigned Replace(const StorePlace&, const StorePlace&) override;
    unsigned Commit(const StorePlace&) override;
    unsigned SetAttributes(const StorePlace&, unsigned) override;

    std::FILE* OpenStream(const StorePlace& place, unsigned* error) override;
    unsigned ReadAll(const StorePlace& place, std::vector<unsigned char>& bytes) override;

    bool ReadSectors(long first, int count, void* buffer) override;
    std::uint64_t ReadFaults() const override { return m_nReadFaults; }
    std::string LastReadFault() const override;
    StoreDescription Describe() const override { return m_description; }
    void Changed(std::span<const std::string>) override {}

private:
    struct Handles;
    struct Stream;

    struct StoredEntries {
        std::map<std::string, unsigned> attributes; // by 8.3 name as "BASE.EXT"
        std::string label;                          // the volume label entry, if any
    };

    // The callers below hold m_mutex.
    std::shared_ptr<const Listing> ListLocked(std::span<const std::string> folder);
    std::shared_ptr<const Listing> ReadFolder(std::uint64_t address,
                                              const std::vector<std::string>& real);
    StoredEntries ReadStoredEntries(std::uint64_t folderAddress);
    // Counts a failed read of what (a folder or file) with the library's reason.
    void NoteReadFault(const std::string& what);
    std::string VolumeLabel();

    std::unique_ptr<Handles> m_tsk;
    std::uint64_t m_volumeOffset = 0;
    std::uint64_t m_volumeSize = 0;
    bool m_fat = false;
    StoreDescription m_description;
    std::string m_lastFault; // what the last failed read was, with the library's reason
    std::atomic<std::uint64_t> m_nReadFaults{0};
    mutable std::mutex m_mutex; // the library's handles serve one caller at a time
    std::unordered_map<std::string, std::shared_ptr<const Listing>> m_folders; // by DOS folder
    std::unordered_map<std::uint64_t, EntryDetails> m_details;                 // by address
};

} // namespace kettrix::machine
