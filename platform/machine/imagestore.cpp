// Disk and CD images as read-only drives: the library reads the container (raw, VHD, VMDK), the
// partition table and the file system; only the FAT attribute byte it does not hand out is read
// here, from the directory's own bytes as the library delivers them.
#include "platform/machine/imagestore.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/base/ascii.h"
#include "platform/base/dosattr.h"
#include "platform/machine/dospath.h"
#include "platform/machine/vmdkextents.h"

// Last: the library defines TRUE and FALSE as macros.
#include <tsk/libtsk.h>

namespace kettrix::machine {
namespace fs = std::filesystem;

namespace {

// Serves the volume inside a disk or CD image as a drive that refuses writes. The constructor
// opens container, partition and file system in turn and throws ImageError when one does not suit;
// it also reads the root folder, so a damaged root shows at once. Later listings come from
// ListLocked, which reads a folder through ReadFolder on first use and keeps it, while entry
// details go to m_details. File contents are copied whole by Open and ReadAll, or read piece by
// piece through OpenStream. Calls into the library after construction run under m_mutex, which
// also guards the kept listings and the last fault.
constexpr std::size_t kDirEntrySize = 32;
constexpr std::size_t kAttributeAt = 11;
constexpr unsigned char kEndOfDirectory = 0x00;
constexpr unsigned char kDeleted = 0xE5;
constexpr unsigned char kKanjiE5 = 0x05; // a first byte of 0xE5 stored as 0x05
constexpr unsigned kLongNamePart = 0x0F;
constexpr TSK_OFF_T kMaxDirectoryBytes = 65536 * kDirEntrySize; // FAT's limit of entries
constexpr TSK_OFF_T kIsoDescriptorAt = 16 * 2048;               // the primary volume descriptor
constexpr std::size_t kIsoVolumeIdAt = 40;
constexpr std::size_t kIsoVolumeIdSize = 32;
constexpr std::size_t kSectorSize = 512;
constexpr std::size_t kCopyBlock = 65536;

// Fetching the text also clears it, so call this once for a failure: a second call would say
// "unknown reason". Line breaks become spaces to keep the message on one line.
std::string LibraryError() {
    const char* text = tsk_error_get();
    std::string message = text ? text : "unknown reason";
    tsk_error_reset();
    std::replace(message.begin(), message.end(), '\n', ' ');
    while (!message.empty() && message.back() == ' ') {
        message.pop_back();
    }
    return message;
}

std::string TrimRight(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) {
        text.pop_back();
    }
    return text;
}

std::string ContainerName(TSK_IMG_TYPE_ENUM type) {
    if (type & TSK_IMG_TYPE_VHD_VHD) {
        return "VHD";
    }
    if (type & TSK_IMG_TYPE_VMDK_VMDK) {
        return "VMDK";
    }
    if (TSK_IMG_TYPE_ISRAW(type)) {
        return "raw";
    }
    return tsk_img_type_todesc(type);
}

std::string FileSystemName(TSK_FS_TYPE_ENUM type) {
    switch (type) {
    case TSK_FS_TYPE_FAT12:
        return "FAT12";
    case TSK_FS_TYPE_FAT16:
        return "FAT16";
    case TSK_FS_TYPE_FAT32:
        return "FAT32";
    case TSK_FS_TYPE_ISO9660:
        return "ISO 9660";
    default:
        return tsk_fs_type_toname(type);
    }
}

// "BASE.EXT" of the 11 name bytes of a directory entry.
std::string ShortNameOf(const unsigned char* entry) {
    std::string base(reinterpret_cast<const char*>(entry), 8);
    std::string extension(reinterpret_cast<const char*>(entry) + 8, 3);
    // A stored 0xE5 in this place would mark the entry deleted, so a name that really begins with
    // that byte is stored with 0x05 and turned back here.
    if (static_cast<unsigned char>(base[0]) == kKanjiE5) {
        base[0] = static_cast<char>(kDeleted);
    }
    base = TrimRight(base);
    extension = TrimRight(extension);
    // The padding goes from both parts before they are joined: "README  TXT" becomes "README.TXT",
    // and a name with a blank extension gets no dot.
    return extension.empty() ? base : base + "." + extension;
}

// The container by its signature, so that the library opens it as that type: its detection
// tries every type it knows and leaks what the failed tries allocated.
TSK_IMG_TYPE_ENUM ContainerType(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Zero-filled, so that a file too short to fill it matches no signature and is taken as raw.
    char head[21] = {};
    in.read(head, sizeof head);
    if (std::memcmp(head, "KDMV", 4) == 0 || std::memcmp(head, "# Disk DescriptorFile", 21) == 0) {
        return TSK_IMG_TYPE_VMDK_VMDK;
    }
    char foot[8] = {};
    // A file shorter than the head leaves the stream failed, and seekg would then do nothing.
    in.clear();
    in.seekg(-512, std::ios::end); // a VHD ends in its footer; dynamic ones also begin with it
    in.read(foot, sizeof foot);
    if (std::memcmp(head, "conectix", 8) == 0 || std::memcmp(foot, "conectix", 8) == 0) {
        return TSK_IMG_TYPE_VHD_VHD;
    }
    return TSK_IMG_TYPE_RAW;
}

// Only the two file systems drives hold are tried, FAT and ISO 9660, the drive's own first (an
// ISO 9660 image on a fixed drive is found so as to say where it belongs). The library's
// detection of every type it knows would also read files beside the image.
TSK_FS_INFO* OpenFileSystem(TSK_IMG_INFO* img, TSK_OFF_T offset, DriveKind kind) {
    const TSK_FS_TYPE_ENUM order[2] = {
        kind == DriveKind::CdRom ? TSK_FS_TYPE_ISO9660_DETECT : TSK_FS_TYPE_FAT_DETECT,
        kind == DriveKind::CdRom ? TSK_FS_TYPE_FAT_DETECT : TSK_FS_TYPE_ISO9660_DETECT};
    TSK_FS_INFO* fs = tsk_fs_open_img(img, offset, order[0]);
    if (!fs) {
        // Drops the first try's error, so that the message a caller reads afterwards belongs to
        // the second.
        tsk_error_reset();
        fs = tsk_fs_open_img(img, offset, order[1]);
    }
    return fs;
}

// "\\A\\B.DLL" of the names from the root.
std::string PlaceName(const std::vector<std::string>& real) {
    std::string name;
    for (const std::string& part : real) {
        name += "\\" + part;
    }
    return name.empty() ? "\\" : name;
}

struct FileCloser {
    void operator()(TSK_FS_FILE* file) const { tsk_fs_file_close(file); }
};
using FilePtr = std::unique_ptr<TSK_FS_FILE, FileCloser>;

} // namespace

// Closes in the reverse order of opening, because the file system and the partition table read
// through the image handle. Members still null are skipped, which lets the constructor throw after
// any step and leave the cleanup to this destructor.
struct ImageStore::Handles {
    TSK_IMG_INFO* img = nullptr;
    TSK_VS_INFO* vs = nullptr;
    TSK_FS_INFO* fs = nullptr;
    ~Handles() {
        if (fs) {
            tsk_fs_close(fs);
        }
        if (vs) {
            tsk_vs_close(vs);
        }
        if (img) {
            tsk_img_close(img);
        }
    }
};

// A partition of 0 takes the first one with a file system that opens, a higher number names one by
// its place in the table. Each check throws before the next step relies on it.
ImageStore::ImageStore(const fs::path& file, int partition, DriveKind kind)
    : m_tsk(std::make_unique<Handles>()) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        throw ImageError(file.string() + ": no such image file");
    }
    const TSK_IMG_TYPE_ENUM container = ContainerType(file);
    if (container == TSK_IMG_TYPE_VMDK_VMDK) {
        // The library would open (and misread) whatever path an extent line names.
        if (const auto extent = VmdkExtentOutsideFolder(file)) {
            throw ImageError(file.string() + ": its VMDK descriptor names the extent \"" + *extent +
                             "\", which is not a file in the image's folder; only extents "
                             "beside the image are read");
        }
    }
    tsk_error_reset();
    m_tsk->img = tsk_img_open_utf8_sing(file.c_str(), container, 0);
    if (!m_tsk->img) {
        throw ImageError(file.string() + ": not an image the library reads (" + LibraryError() +
                         ")");
    }
    std::string format = ContainerName(m_tsk->img->itype);
    m_volumeSize = static_cast<std::uint64_t>(m_tsk->img->size);
    m_tsk->vs = tsk_vs_open(m_tsk->img, 0, TSK_VS_TYPE_DETECT);
    // Finding no partition table is no failure here, as the image may be one bare volume; the
    // error is cleared so that it does not turn up in a later message.
    tsk_error_reset();
    if (m_tsk->vs) {
        std::vector<const TSK_VS_PART_INFO*> parts;
        for (TSK_PNUM_T i = 0; i < m_tsk->vs->part_count; ++i) {
            const TSK_VS_PART_INFO* part = tsk_vs_part_get(m_tsk->vs, i);
            // The library also lists gaps and the table's own sectors as parts; leaving them out
            // makes the numbers count real partitions.
            if (part && (part->flags & TSK_VS_PART_FLAG_ALLOC)) {
                parts.push_back(part);
            }
        }
        // Numbers follow the table and slot, not the position on the disk, so a partition in an
        // earlier slot comes first even when it starts further in.
        std::stable_sort(parts.begin(), parts.end(), [](const auto* a, const auto* b) {
            return std::pair(a->table_num, a->slot_num) < std::pair(b->table_num, b->slot_num);
        });
        const std::string table =
            m_tsk->vs->vstype == TSK_VS_TYPE_DOS ? "MBR" : tsk_vs_type_todesc(m_tsk->vs->vstype);
        format += ", " + table;
        if (partition > static_cast<int>(parts.size())) {
            throw ImageError(file.string() + ": its " + table + " has " +
                             std::to_string(parts.size()) + " partitions, so #" +
                             std::to_string(partition) + " names none");
        }
        std::string lastError = "no partition";
        for (std::size_t i = 0; i < parts.size() && !m_tsk->fs; ++i) {
            // For partition 2 the entry at index 0 is passed over and index 1 is the one tried.
            if (partition != 0 && static_cast<int>(i) + 1 != partition) {
                continue;
            }
            // Starts are counted in the table's blocks: a start of 63 with blocks of 512 bytes
            // gives byte 32256.
            const auto offset = static_cast<TSK_OFF_T>(parts[i]->start * m_tsk->vs->block_size);
            m_tsk->fs = OpenFileSystem(m_tsk->img, offset, kind);
            if (m_tsk->fs) {
                m_volumeOffset = static_cast<std::uint64_t>(offset);
                // Narrows ReadSectors to this partition; until here the size was that of the whole
                // image.
                m_volumeSize = parts[i]->len * m_tsk->vs->block_size;
                m_description.partition =
                    std::to_string(i + 1) + " of " + std::to_string(parts.size());
            } else {
                lastError = LibraryError();
            }
        }
        if (!m_tsk->fs) {
            throw ImageError(file.string() + ": " +
                             (partition != 0 ? "partition #" + std::to_string(partition) +
                                                   " holds no file system the library reads"
                                             : "no FAT partition in its " + table) +
                             " (" + lastError + ")");
        }
    } else {
        // Without a table the whole image is the one volume, so 0 and 1 both mean it.
        if (partition > 1) {
            throw ImageError(file.string() + ": has no partition table, so #" +
                             std::to_string(partition) + " names nothing");
        }
        m_tsk->fs = OpenFileSystem(m_tsk->img, 0, kind);
        if (!m_tsk->fs) {
            throw ImageError(file.string() +
                             ": neither a partition table nor a FAT or ISO 9660 file system (" +
                             LibraryError() + ")");
        }
    }
    const TSK_FS_TYPE_ENUM type = m_tsk->fs->ftype;
    // exFAT is kept out of the FAT case, as its directories are not made of the records
    // ReadStoredEntries takes apart; it ends in the error below.
    m_fat = TSK_FS_TYPE_ISFAT(type) && type != TSK_FS_TYPE_EXFAT;
    if (!m_fat && !TSK_FS_TYPE_ISISO9660(type)) {
        throw ImageError(file.string() + ": holds a " + FileSystemName(type) +
                         " file system; drives read FAT12, FAT16, FAT32 and ISO 9660");
    }
    if (!m_fat && kind != DriveKind::CdRom) {
        throw ImageError(file.string() + ": an ISO 9660 image belongs on a cdrom drive");
    }
    m_description.size = static_cast<std::uint64_t>(m_tsk->fs->block_count) *
                         static_cast<std::uint64_t>(m_tsk->fs->block_size);
    // A volume of 2880 blocks of 512 bytes at offset 0 needs 1474560 bytes, so a raw file of
    // 1000000 bytes is refused now and not at the first read past its end. Other containers are
    // not compared, since their size is the one they declare for the disk, not that of the file.
    const std::uint64_t nNeeded = m_volumeOffset + m_description.size;
    if (TSK_IMG_TYPE_ISRAW(m_tsk->img->itype) &&
        nNeeded > static_cast<std::uint64_t>(m_tsk->img->size)) {
        throw ImageError(file.string() + ": is cut short: its " + FileSystemName(type) +
                         " volume ends at byte " + std::to_string(nNeeded) + ", the file has " +
                         std::to_string(m_tsk->img->size) +
                         " bytes; copy the image again from its source and compare the sizes");
    }
    m_description.format = format + ", " + FileSystemName(type);
    // ListLocked expects the lock to be held, and so does the fault note it may leave for the
    // message below.
    std::lock_guard lock(m_mutex);
    if (!ListLocked({})) {
        throw ImageError(file.string() + ": its root folder cannot be read (" + m_lastFault + ")");
    }
    m_description.label = VolumeLabel();
}

ImageStore::~ImageStore() = default;

// The caller holds m_mutex. It must also come before any other call that resets the library's
// error, since the reason is taken from there.
void ImageStore::NoteReadFault(const std::string& what) {
    m_lastFault = what + ": " + LibraryError();
    ++m_nReadFaults;
}

std::string ImageStore::LastReadFault() const {
    std::lock_guard lock(m_mutex);
    return m_lastFault;
}

std::shared_ptr<const Listing> ImageStore::List(std::span<const std::string> folder) {
    std::lock_guard lock(m_mutex);
    return ListLocked(folder);
}

// Needs m_mutex held, and calls itself instead of List for the parent because List would lock
// again. The folders A and B give the key "A\B\", the root the empty key. Reading a deep folder
// therefore leaves all its parents in m_folders too. A folder that cannot be read is not kept, so
// the next call tries again.
std::shared_ptr<const Listing> ImageStore::ListLocked(std::span<const std::string> folder) {
    std::string key;
    for (const std::string& name : folder) {
        key += name + "\\";
    }
    if (const auto it = m_folders.find(key); it != m_folders.end()) {
        return it->second;
    }
    std::shared_ptr<const Listing> listing;
    if (folder.empty()) {
        listing = ReadFolder(m_tsk->fs->root_inum, {});
    } else {
        const auto parent = ListLocked(folder.first(folder.size() - 1));
        const StoreEntry* entry = parent ? parent->Find(folder.back()) : nullptr;
        if (!entry || !entry->isDirectory) {
            return nullptr;
        }
        listing = ReadFolder(parent->IdOf(*entry), parent->RealOf(*entry));
    }
    if (listing) {
        m_folders[key] = listing; // an image does not change under a running machine
    }
    return listing;
}

// Collects what the library does not hand out: the attribute byte of each short name and the
// volume label. Needs m_mutex held.
ImageStore::StoredEntries ImageStore::ReadStoredEntries(std::uint64_t folderAddress) {
    StoredEntries stored;
    const FilePtr folder(tsk_fs_file_open_meta(m_tsk->fs, nullptr, folderAddress));
    if (!folder || !folder->meta) {
        return stored;
    }
    // The size comes from the image, so it is capped at 65536 entries of 32 bytes, 2 MiB, before
    // memory is taken for it; a negative one becomes zero below.
    const TSK_OFF_T size = std::min<TSK_OFF_T>(folder->meta->size, kMaxDirectoryBytes);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(std::max<TSK_OFF_T>(size, 0)));
    const ssize_t got = tsk_fs_file_read(folder.get(), 0, reinterpret_cast<char*>(bytes.data()),
                                         bytes.size(), TSK_FS_FILE_READ_FLAG_NONE);
    if (got <= 0) {
        NoteReadFault("the directory entries of a folder");
        return stored;
    }
    // Runs over the bytes actually read and stops before an incomplete record.
    for (std::size_t at = 0; at + kDirEntrySize <= static_cast<std::size_t>(got);
         at += kDirEntrySize) {
        const unsigned char* entry = bytes.data() + at;
        // This mark ends the directory; what follows it in the cluster was never an entry in use.
        if (entry[0] == kEndOfDirectory) {
            break;
        }
        const unsigned attrib = entry[kAttributeAt];
        // Must come before the volume label test: a long name part has the attribute 0x0F, which
        // contains the label's bit and would otherwise be taken as a label.
        if (entry[0] == kDeleted || (attrib & 0x3F) == kLongNamePart) {
            continue;
        }
        if (attrib & _A_VOLID) {
            // The label uses all 11 bytes as one text, without the dot of a file name.
            stored.label = TrimRight(std::string(reinterpret_cast<const char*>(entry), 11));
            continue;
        }
        stored.attributes.emplace(ShortNameOf(entry), attrib);
    }
    return stored;
}

// Joins two views of one folder: the library's entries give type, size, time and address, the
// stored bytes the FAT attributes. The details go to m_details as a side effect, and the caller
// must hold m_mutex.
std::shared_ptr<const Listing> ImageStore::ReadFolder(std::uint64_t address,
                                                      const std::vector<std::string>& real) {
    TSK_FS_DIR* dir = tsk_fs_dir_open_meta(m_tsk->fs, address);
    if (!dir) {
        NoteReadFault("folder " + PlaceName(real));
        return nullptr;
    }
    const StoredEntries stored = m_fat ? ReadStoredEntries(address) : StoredEntries{};
    std::vector<ReadEntry> entries;
    for (std::size_t i = 0; i < tsk_fs_dir_getsize(dir); ++i) {
        const FilePtr file(tsk_fs_dir_get(dir, i));
        const TSK_FS_NAME* name = file ? file->name : nullptr;
        if (!name || !name->name || (name->flags & TSK_FS_NAME_FLAG_UNALLOC) ||
            (name->type != TSK_FS_NAME_TYPE_REG && name->type != TSK_FS_NAME_TYPE_DIR)) {
            continue; // deleted entries and the library's own virtual files
        }
        // The short name is preferred, because the attributes are looked up by it; the other name
        // serves where the library gives no short one.
        std::string text = name->shrt_name && name->shrt_name[0] ? name->shrt_name : name->name;
        if (text == "." || text == "..") {
            continue;
        }
        const bool isDirectory = name->type == TSK_FS_NAME_TYPE_DIR;
        EntryDetails details;
        if (m_fat) {
            // The name as stored: DOS 6 shows neither long names nor the lower-case flags.
            text = base::AsciiUpper(text);
            const auto attrib = stored.attributes.find(text);
            if (attrib == stored.attributes.end()) {
                continue; // the volume label, or an entry the directory bytes do not show
            }
            details.attrib = attrib->second;
        } else {
            // CD names carry a version and may keep a bare dot: "README.TXT;1" becomes
            // "README.TXT" and "MAKEFILE.;1" becomes "MAKEFILE". The version has to go first for
            // the dot to be last.
            if (const auto version = text.find(';'); version != std::string::npos) {
                text.erase(version);
            }
            if (!text.empty() && text.back() == '.') {
                text.pop_back();
            }
            text = base::AsciiUpper(text);
            // CD files are read-only, as the CD-ROM extension reports them.
            details.attrib = isDirectory ? _A_SUBDIR : _A_RDONLY;
        }
        if (file->meta) {
            details.size = static_cast<std::uint64_t>(std::max<TSK_OFF_T>(file->meta->size, 0));
            details.mtime = file->meta->mtime;
        }
        ReadEntry entry;
        entry.hostName = text;
        entry.isDirectory = isDirectory;
        entry.id = name->meta_addr;
        details.fileId = entry.id;
        // Kept by the library's address, the same id the listing holds, so Details can answer
        // without reading the image.
        m_details[entry.id] = details;
        entries.push_back(std::move(entry));
    }
    tsk_fs_dir_close(dir);
    AssignDosNames(entries);
    // The number is the count of folders kept so far. ListLocked stores a parent before reading
    // its child, so the root gets 0 and the first folder below it 1.
    return std::make_shared<Listing>(static_cast<std::uint32_t>(m_folders.size()), real,
                                     std::move(entries));
}

std::string ImageStore::VolumeLabel() {
    if (m_fat) {
        return ReadStoredEntries(m_tsk->fs->root_inum).label;
    }
    // On a CD the label is a fixed field of the volume descriptor, at byte 32768 + 40 = 32808. A
    // failed read gives an empty label and is not counted as a read fault.
    char id[kIsoVolumeIdSize] = {};
    if (tsk_fs_read(m_tsk->fs, kIsoDescriptorAt + static_cast<TSK_OFF_T>(kIsoVolumeIdAt), id,
                    sizeof id) != static_cast<ssize_t>(sizeof id)) {
        tsk_error_reset();
        return {};
    }
    return TrimRight(std::string(id, sizeof id));
}

// Answers from what ReadFolder noted when the folder was listed; false means that no listing has
// met this id.
bool ImageStore::Details(const Listing& folder, const StoreEntry& entry, EntryDetails* out) {
    std::lock_guard lock(m_mutex);
    const auto it = m_details.find(folder.IdOf(entry));
    if (it == m_details.end()) {
        return false;
    }
    *out = it->second;
    return true;
}

unsigned ImageStore::Open(const StorePlace& place, int flags, mode_t, int* fd) {
    // Asked before the place is looked at, so opening a missing file for writing reports write
    // protection and not a missing file.
    if ((flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND)) != 0) {
        return kWriteProtect;
    }
    if (!place.entry) {
        return kFileNotFound;
    }
    if (place.entry->isDirectory) {
        return kAccessDenied;
    }
    std::lock_guard lock(m_mutex);
    // Declared after the lock, so it is closed before the lock is released, as closing calls the
    // library too.
    const FilePtr file(tsk_fs_file_open_meta(m_tsk->fs, nullptr, place.folder->IdOf(*place.entry)));
    if (!file || !file->meta) {
        NoteReadFault("file " + PlaceName(place.real));
        return kReadFault;
    }
    // The file's clusters, read once into memory that the caller reads like any file.
    const int memory = memfd_create("kettrix-image-file", MFD_CLOEXEC);
    if (memory < 0) {
        return kAccessDenied;
    }
    std::vector<char> block(kCopyBlock);
    const TSK_OFF_T size = file->meta->size;
    // Goes on by what was really read, as a read may return less than asked. A file of 150000
    // bytes takes at least three rounds: 65536, 65536 and 18928.
    for (TSK_OFF_T at = 0; at < size;) {
        const auto want = static_cast<std::size_t>(std::min<TSK_OFF_T>(kCopyBlock, size - at));
        const ssize_t got =
            tsk_fs_file_read(file.get(), at, block.data(), want, TSK_FS_FILE_READ_FLAG_NONE);
        if (got <= 0) {
            NoteReadFault("file " + PlaceName(place.real));
            close(memory);
            return kReadFault;
        }
        // A short write, as when memory runs out, fails the open; the caller never gets a file
        // missing its end.
        if (write(memory, block.data(), static_cast<std::size_t>(got)) != got) {
            close(memory);
            return kReadFault;
        }
        at += got;
    }
    // The writes left the position at the end, where the caller's first read would find nothing.
    lseek(memory, 0, SEEK_SET);
    *fd = memory;
    return kNoError;
}

// A stream that reads the file's clusters as it is read.
struct ImageStore::Stream {
    // Not owned: the store has to outlive every stream opened from it, since reading and closing
    // lock its mutex.
    ImageStore* store;
    FilePtr file;
    TSK_OFF_T position = 0;
    std::vector<std::string> real; // for the message of a failed read

    static ssize_t Read(void* cookie, char* buffer, size_t size) {
        auto* stream = static_cast<Stream*>(cookie);
        std::lock_guard lock(stream->store->m_mutex);
        // Can be negative, as Seek allows a position past the end; both cases count as the end of
        // the file.
        const TSK_OFF_T left = stream->file->meta->size - stream->position;
        if (left <= 0 || size == 0) {
            return 0;
        }
        const ssize_t got = tsk_fs_file_read(
            stream->file.get(), stream->position, buffer,
            static_cast<size_t>(std::min<TSK_OFF_T>(left, static_cast<TSK_OFF_T>(size))),
            TSK_FS_FILE_READ_FLAG_NONE);
        if (got <= 0) { // nothing where the file's size says there is more: cut or damaged
            stream->store->NoteReadFault("file " + PlaceName(stream->real));
            // With -1 the C library marks the stream as failed; returning 0 would pass a damaged
            // file off as a shorter one.
            errno = EIO;
            return -1;
        }
        stream->position += got;
        return got;
    }
    // Takes no lock, since it uses the stream's own position and a size already in memory. The new
    // absolute position goes back through the offset, as fopencookie requires: -22 from the end of
    // a 1000-byte file gives 978.
    static int Seek(void* cookie, off64_t* offset, int whence) {
        auto* stream = static_cast<Stream*>(cookie);
        const TSK_OFF_T base = whence == SEEK_SET   ? 0
                               : whence == SEEK_CUR ? stream->position
                                                    : stream->file->meta->size;
        if (base + *offset < 0) {
            errno = EINVAL;
            return -1;
        }
        stream->position = base + *offset;
        *offset = stream->position;
        return 0;
    }
    static int Close(void* cookie) {
        auto* stream = static_cast<Stream*>(cookie);
        {
            // The file is closed under the lock, and the stream deleted after it with nothing left
            // to close.
            std::lock_guard lock(stream->store->m_mutex);
            stream->file.reset();
        }
        delete stream;
        return 0;
    }
};

std::FILE* ImageStore::OpenStream(const StorePlace& place, unsigned* error) {
    if (!place.entry || place.entry->isDirectory) {
        *error = place.entry ? kAccessDenied : kFileNotFound;
        return nullptr;
    }
    std::unique_lock lock(m_mutex);
    FilePtr file(tsk_fs_file_open_meta(m_tsk->fs, nullptr, place.folder->IdOf(*place.entry)));
    if (!file || !file->meta) {
        NoteReadFault("file " + PlaceName(place.real));
        *error = kReadFault;
        return nullptr;
    }
    // Released before the stream is made, because Close takes the same mutex and is called below
    // when fopencookie fails.
    lock.unlock();
    auto* stream = new Stream{this, std::move(file), 0, place.real};
    std::FILE* result =
        fopencookie(stream, "rb", {Stream::Read, nullptr, Stream::Seek, Stream::Close});
    if (!result) {
        // With no FILE to own it, the stream must be freed here; otherwise fclose does so through
        // Close.
        Stream::Close(stream);
        *error = kAccessDenied;
    }
    return result;
}

unsigned ImageStore::ReadAll(const StorePlace& place, std::vector<unsigned char>& bytes) {
    if (!place.entry || place.entry->isDirectory) {
        return place.entry ? kAccessDenied : kFileNotFound;
    }
    std::lock_guard lock(m_mutex);
    const FilePtr file(tsk_fs_file_open_meta(m_tsk->fs, nullptr, place.folder->IdOf(*place.entry)));
    if (!file || !file->meta) {
        NoteReadFault("file " + PlaceName(place.real));
        return kReadFault;
    }
    // Sized in advance from the file's length. After a failed read the vector keeps that size with
    // the rest unfilled, so the caller must go by the returned code.
    bytes.resize(static_cast<std::size_t>(std::max<TSK_OFF_T>(file->meta->size, 0)));
    for (std::size_t at = 0; at < bytes.size();) {
        const ssize_t got = tsk_fs_file_read(file.get(), static_cast<TSK_OFF_T>(at),
                                             reinterpret_cast<char*>(bytes.data() + at),
                                             bytes.size() - at, TSK_FS_FILE_READ_FLAG_NONE);
        if (got <= 0) {
            NoteReadFault("file " + PlaceName(place.real));
            return kReadFault;
        }
        at += static_cast<std::size_t>(got);
    }
    return kNoError;
}

unsigned ImageStore::Remove(const StorePlace&) {
    return kWriteProtect;
}
unsigned ImageStore::MakeDirectory(const StorePlace&) {
    return kWriteProtect;
}
unsigned ImageStore::Rename(const StorePlace&, const StorePlace&) {
    return kWriteProtect;
}
unsigned ImageStore::Replace(const StorePlace&, const StorePlace&) {
    return kWriteProtect;
}
unsigned ImageStore::Commit(const StorePlace&) {
    return kWriteProtect;
}
unsigned ImageStore::SetAttributes(const StorePlace&, unsigned) {
    return kWriteProtect;
}

// Sectors are 512 bytes counted from the start of the volume, whatever the file system's block
// size: a 2048-byte CD block spans four.
bool ImageStore::ReadSectors(long first, int count, void* buffer) {
    if (first < 0 || count <= 0) {
        return false;
    }
    const std::uint64_t offset = static_cast<std::uint64_t>(first) * kSectorSize;
    const std::size_t length = static_cast<std::size_t>(count) * kSectorSize;
    // On a volume of 1474560 bytes, sector 2879 alone ends exactly at the limit and passes; two
    // sectors from there are refused as a whole, not cut.
    if (offset + length > m_volumeSize) {
        return false;
    }
    std::lock_guard lock(m_mutex);
    const ssize_t got = tsk_img_read(m_tsk->img, static_cast<TSK_OFF_T>(m_volumeOffset + offset),
                                     static_cast<char*>(buffer), length);
    // Clears the error of a failed read, so that a later message does not report it as its own
    // cause.
    tsk_error_reset();
    return got == static_cast<ssize_t>(length);
}

} // namespace kettrix::machine

// The library's entry, found by name when the platform loads it (imageopen.cpp).
extern "C" kettrix::machine::DriveStore* KettrixOpenImageStore(const std::filesystem::path& file,
                                                               int partition,
                                                               kettrix::machine::DriveKind kind) {
    // The caller owns the store. An ImageError from the constructor passes through to it.
    return new kettrix::machine::ImageStore(file, partition, kind);
}
