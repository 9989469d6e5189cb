// Test images made with mkfs.fat, mtools, qemu-img and genisoimage.
#include "tests/support/disk_image.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <stdexcept>

namespace kettrix::testing {
namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kSector = 512;
// 2048 sectors of 512 bytes put the first partition at 1 MiB.
constexpr std::uint64_t kFirstPartitionSector = 2048;
// Four entries of 16 bytes run from here to byte 510, where the two signature bytes begin.
constexpr std::size_t kPartitionTableAt = 446;
constexpr std::size_t kPartitionEntrySize = 16;

// Nothing is expanded inside single quotes, so only the quote itself needs care: it closes the
// string, adds an escaped quote and reopens it. it's becomes 'it'\''s'.
std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

std::string Quote(const fs::path& path) {
    return Quote(path.string());
}

// Lowest byte first whatever the host's byte order: 2048 (0x800) is stored as 00 08 00 00.
void PutLittle32(unsigned char* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

// A volume at `sector` of an existing disk file, or with no sector a new file of its own.
std::string MkfsCommand(const FatVolume& volume, const fs::path& file,
                        std::optional<std::uint64_t> sector) {
    std::string command =
        "mkfs.fat -F " + std::to_string(volume.fatBits) + " -f " + std::to_string(volume.fats);
    // --offset counts sectors and writes into a file that must exist; -C creates the file and
    // refuses one that is already there.
    command += sector ? " --offset " + std::to_string(*sector) : std::string(" -C");
    if (!volume.label.empty()) {
        command += " -n " + Quote(volume.label);
    }
    return command + " " + Quote(file) + " " + std::to_string(volume.sizeKb);
}

} // namespace

void RunCommand(const std::string& command) {
    // The variable turns off mtools' own plausibility checks of the volume. stderr joins stdout so
    // that the exception can carry the tool's message.
    const std::string full = "MTOOLS_SKIP_CHECK=1 " + command + " 2>&1";
    std::FILE* pipe = popen(full.c_str(), "r");
    if (!pipe) {
        throw std::runtime_error("cannot run: " + command);
    }
    std::string output;
    std::array<char, 512> buffer;
    // The pipe is read to its end before pclose, so a talkative command can't stall on a full
    // pipe.
    while (std::fgets(buffer.data(), buffer.size(), pipe)) {
        output += buffer.data();
    }
    if (pclose(pipe) != 0) {
        throw std::runtime_error("failed: " + command + "\n" + output);
    }
}

bool HaveImageTools() {
    // The braces let one redirection silence the whole chain, and && makes the first absent tool
    // decide the result.
    return std::system("{ command -v mkfs.fat && command -v mcopy && command -v mattrib && "
                       "command -v qemu-img && command -v genisoimage; } >/dev/null 2>&1") == 0;
}

DiskImage DiskImage::Volume(const fs::path& file, const FatVolume& volume) {
    DiskImage image;
    image.m_file = file;
    // A raw volume counts as partition 1 at offset 0, so the other methods need no special case
    // for it.
    image.m_offsets = {0};
    // Needed because mkfs.fat -C won't overwrite a file.
    fs::remove(file);
    RunCommand(MkfsCommand(volume, file, std::nullopt));
    return image;
}

DiskImage DiskImage::Partitioned(const fs::path& file, const std::vector<FatVolume>& volumes) {
    DiskImage image;
    image.m_file = file;
    std::array<unsigned char, kSector> mbr{};
    std::uint64_t sector = kFirstPartitionSector;
    for (std::size_t i = 0; i < volumes.size(); ++i) {
        const std::uint64_t sectors = volumes[i].sizeKb * 1024 / kSector;
        unsigned char* entry = mbr.data() + kPartitionTableAt + i * kPartitionEntrySize;
        // The partition type has to agree with the FAT width that mkfs.fat is given for the same
        // volume.
        entry[4] = volumes[i].fatBits == 32 ? 0x0C : volumes[i].fatBits == 16 ? 0x06 : 0x01;
        // Start and length are given in sectors; the older cylinder, head and sector fields stay
        // zero.
        PutLittle32(entry + 8, static_cast<std::uint32_t>(sector));
        PutLittle32(entry + 12, static_cast<std::uint32_t>(sectors));
        image.m_offsets.push_back(sector * kSector);
        // Partitions follow each other without gaps. Two volumes of 1024 KB take 2048 sectors each
        // and start at sectors 2048 and 4096, that is at bytes 1048576 and 2097152.
        sector += sectors;
    }
    mbr[510] = 0x55;
    mbr[511] = 0xAA;
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(mbr.data()), mbr.size());
    }
    // The stream above is closed by now, so the table is on disk. The file must reach full size
    // before the volumes are formatted in place; 2048 spare sectors follow the last one.
    fs::resize_file(file, (sector + kFirstPartitionSector) * kSector);
    for (std::size_t i = 0; i < volumes.size(); ++i) {
        RunCommand(MkfsCommand(volumes[i], file, image.m_offsets[i] / kSector));
    }
    return image;
}

std::uint64_t DiskImage::Offset(int partition) const {
    // Partition 0 wraps round to a huge index, so at() throws for it just as for a number past the
    // last partition.
    return m_offsets.at(static_cast<std::size_t>(partition - 1));
}

std::string DiskImage::Drive(int partition) const {
    return Quote(m_file.string() + "@@" + std::to_string(Offset(partition)));
}

void DiskImage::CopyTree(const fs::path& folder, int partition) const {
    // One mcopy runs for each top-level entry, and -s takes in what lies below it. An empty folder
    // runs none.
    for (const auto& entry : fs::directory_iterator(folder)) {
        RunCommand("mcopy -s -i " + Drive(partition) + " " + Quote(entry.path()) + " ::/");
    }
}

void DiskImage::Put(const std::string& dosPath, const std::string& bytes, int partition) const {
    // mcopy copies from a host file, so the bytes pass through a scratch file beside the image. It
    // is closed before the command reads it.
    const fs::path scratch = m_file.string() + ".put";
    {
        std::ofstream out(scratch, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // -o overwrites an existing file without asking, since nobody is there to answer a prompt.
    RunCommand("mcopy -o -i " + Drive(partition) + " " + Quote(scratch) + " " + Quote(dosPath));
    fs::remove(scratch);
}

void DiskImage::MakeDir(const std::string& dosPath, int partition) const {
    RunCommand("mmd -i " + Drive(partition) + " " + Quote(dosPath));
}

void DiskImage::Attrib(const std::string& flags, const std::string& dosPath, int partition) const {
    // flags goes in unquoted so that the shell splits "+r +h" into two arguments.
    RunCommand("mattrib -i " + Drive(partition) + " " + flags + " " + Quote(dosPath));
}

fs::path DiskImage::Convert(const std::string& format) const {
    // qemu-img has no format called vpc-fixed; it is vpc with an option. The file suffix keeps the
    // full name, so disk.img.vpc and disk.img.vpc-fixed can exist side by side.
    const bool fixed = format == "vpc-fixed";
    const fs::path out = m_file.string() + "." + format;
    RunCommand("qemu-img convert -f raw -O " +
               std::string(fixed ? "vpc -o subformat=fixed" : format) + " " + Quote(m_file) + " " +
               Quote(out));
    return out;
}

void MakeIsoImage(const fs::path& folder, const fs::path& file, const std::string& label) {
    RunCommand("genisoimage -quiet -V " + Quote(label) + " -o " + Quote(file) + " " +
               Quote(folder));
}

} // namespace kettrix::testing
