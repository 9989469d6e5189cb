// Disk and CD images for tests, made with the tools a user would use: mkfs.fat, mtools,
// qemu-img and genisoimage. Partition tables are written here byte by byte.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kettrix::testing {

// True when every tool the images need is installed; tests skip otherwise.
bool HaveImageTools();

struct FatVolume {
    int fatBits = 16;     // 12, 16 or 32
    std::uint32_t sizeKb; // the volume's size
    std::string label;    // up to 11 characters
    int fats = 2;         // RAM-disk drivers made volumes with one
};

class DiskImage {
public:
    // A raw FAT volume (no partition table), as a floppy or a superfloppy.
    static DiskImage Volume(const std::filesystem::path& file, const FatVolume& volume);
    // A hard disk with an MBR holding one FAT partition per volume, the first at sector 2048.
    static DiskImage Partitioned(const std::filesystem::path& file,
                                 const std::vector<FatVolume>& volumes);

    const std::filesystem::path& file() const { return m_file; }
    // The byte offset of partition n (from 1), 0 for a raw volume.
    std::uint64_t Offset(int partition = 1) const;

    // Copies the contents of a host folder into the volume's root (mcopy -s).
    void CopyTree(const std::filesystem::path& folder, int partition = 1) const;
    // Writes one file at a DOS path of the volume ("::/WINDOWS/A.DLL").
    void Put(const std::string& dosPath, const std::string& bytes, int partition = 1) const;
    void MakeDir(const std::string& dosPath, int partition = 1) const;
    // mattrib flags such as "+r +h", on a DOS path of the volume.
    void Attrib(const std::string& flags, const std::string& dosPath, int partition = 1) const;
    // The image converted by qemu-img: "vpc" (VHD, dynamic), "vpc-fixed", "vmdk".
    std::filesystem::path Convert(const std::string& format) const;

private:
    std::string Drive(int partition) const; // mtools' image@@offset
    std::filesystem::path m_file;
    std::vector<std::uint64_t> m_offsets;
};

// An ISO 9660 image of a host folder (level 1 names, as DOS reads them).
void MakeIsoImage(const std::filesystem::path& folder, const std::filesystem::path& file,
                  const std::string& label);

// Runs a shell command; throws with its output when it fails.
void RunCommand(const std::string& command);

} // namespace kettrix::testing
