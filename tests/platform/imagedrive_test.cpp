// Disk and CD images as drives: names and attributes as stored, partitions, containers, the
// boot sector, read-only media, and damaged or unsupported images.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <string>

#include "platform/machine/machine.h"
#include "platform/win16.h"
#include "tests/support/disk_image.h"
#include "tests/support/temp_machine.h"

namespace fs = std::filesystem;
namespace machine = kettrix::machine;
using kettrix::testing::DiskImage;

namespace {

// Builds FAT and ISO images with external tools, puts them on a drive of a temporary machine and
// reads them back through the DOS calls. A test fills an image first, then UseImage enters it in
// the configuration and reboots, and only then do the searches, reads and Describe calls see it.
// FileBytes reads the image file on the host while DosBytes reads a file inside the image, so the
// two views can be compared. Images that the machine must refuse go through BootError, which turns
// the exception into its text.
std::string FileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A file that cannot be opened gives a marker text instead of an empty string, so a failed open is
// not mistaken for an empty file and shows up by itself in the failure message.
std::string DosBytes(const char* dosPath) {
    std::FILE* stream = dos_fopen(dosPath, "rb");
    if (!stream) {
        return "<cannot open>";
    }
    std::string bytes;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, stream)) > 0;) {
        bytes.append(buffer, got);
    }
    std::fclose(stream);
    return bytes;
}

// Name to attribute byte of a directory search.
std::map<std::string, unsigned> Search(const char* pattern, unsigned attrib) {
    // The map sorts by name, so these comparisons do not depend on the order of the search, and a
    // name returned twice would count once.
    std::map<std::string, unsigned> found;
    find_t info;
    for (unsigned result = dos_findfirst(pattern, attrib, &info); result == 0;
         result = dos_findnext(&info)) {
        found[info.name] = info.attrib;
    }
    return found;
}

class ImageDriveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so no test starts to build an
        // image without the tools.
        if (!kettrix::testing::HaveImageTools()) {
            GTEST_SKIP() << "mkfs.fat, mtools, qemu-img or genisoimage missing";
        }
    }

    // Puts the image on drive `letter` and boots the machine with it.
    void UseImage(char letter, machine::DriveKind kind, const fs::path& file, int partition = 0) {
        // The letter becomes an index counted from A: 'D' - 'A' is 3, the same number that
        // Store(3) and dos_absread(3, ...) take later. Partition 0 leaves the choice to the
        // machine, and the numbers given by hand start at 1.
        machine.config().drives[static_cast<std::size_t>(letter - 'A')] =
            machine::DriveConfig{kind, file, true, partition};
        // The new entry takes effect with the reboot, and a refused image throws from here.
        machine.Reboot();
    }

    // The boot error of such a machine, or "" when it boots.
    std::string BootError(char letter, machine::DriveKind kind, const fs::path& file,
                          int partition = 0) {
        try {
            UseImage(letter, kind, file, partition);
        } catch (const machine::MachineError& e) {
            // The refused drive is taken out of the configuration again, so it cannot make a later
            // reboot in the same test fail.
            machine.config().drives[static_cast<std::size_t>(letter - 'A')].reset();
            return e.what();
        }
        return "";
    }

    // Forms a path in the machine's own folder and creates nothing, which is what the test of a
    // missing image relies on.
    fs::path Scratch(const std::string& name) const { return machine.prefix() / name; }

    // The member may share its name with the namespace alias, because the lookup of a name before
    // :: passes over variables.
    kettrix::testing::TempMachine machine;
};

TEST_F(ImageDriveTest, AFloppyShowsItsNamesAndAttributesAsTheDirectoryStoresThem) {
    const auto floppy = DiskImage::Volume(Scratch("floppy.img"), {12, 1440, "DISK1"});
    floppy.Put("::/HIDDEN.DLL", "h");
    floppy.Put("::/lower.dll", "l");
    floppy.MakeDir("::/SUB");
    floppy.MakeDir("::/ARCDIR");
    floppy.Put("::/SUB/Long File Name.dll", "long");
    floppy.Attrib("+r +h", "::/HIDDEN.DLL");
    floppy.Attrib("+s", "::/lower.dll");
    floppy.Attrib("+a", "::/ARCDIR");
    UseImage('A', machine::DriveKind::Removable, floppy.file());

    // HIDDEN.DLL and LOWER.DLL carry _A_ARCH although the test sets it on neither: copying a file
    // into the image does that. Of the two folders only ARCDIR has the bit, from its own +a. The
    // root has no dot entries, even with _A_SUBDIR in the mask.
    const std::map<std::string, unsigned> all = {{"ARCDIR", _A_SUBDIR | _A_ARCH},
                                                 {"HIDDEN.DLL", _A_RDONLY | _A_HIDDEN | _A_ARCH},
                                                 {"LOWER.DLL", _A_SYSTEM | _A_ARCH},
                                                 {"SUB", _A_SUBDIR}};
    EXPECT_EQ(Search("A:\\*.*", _A_HIDDEN | _A_SYSTEM | _A_SUBDIR), all);
    // The root holds a hidden file, a system file and two folders, so a plain search finds
    // nothing.
    EXPECT_EQ(Search("A:\\*.*", _A_NORMAL), (std::map<std::string, unsigned>{}));
    // The short name is the one stored in the image: the first six letters of the name without its
    // spaces, then ~1.
    EXPECT_EQ(Search("A:\\SUB\\*.*", _A_NORMAL),
              (std::map<std::string, unsigned>{{"LONGFI~1.DLL", _A_ARCH}}));
    EXPECT_EQ(DosBytes("a:\\sub\\longfi~1.dll"), "long");
    unsigned attrib = 0;
    ASSERT_EQ(dos_getfileattr("A:\\HIDDEN.DLL", &attrib), 0u);
    EXPECT_EQ(attrib, _A_RDONLY | _A_HIDDEN | _A_ARCH);
    EXPECT_EQ(GetDriveType(0), DRIVE_REMOVABLE);
    const auto shape = machine::Current().Store(0)->Describe();
    EXPECT_EQ(shape.format, "raw, FAT12");
    EXPECT_EQ(shape.label, "DISK1");
}

TEST_F(ImageDriveTest, TheDefaultIsTheFirstFatPartitionAndHashNamesAnother) {
    const auto disk = DiskImage::Partitioned(Scratch("disk.img"),
                                             {{16, 16 * 1024, "FIRST"}, {16, 16 * 1024, "SECOND"}});
    // The last argument of Put is the partition, counted from 1 as in the configuration.
    disk.Put("::/ONE.TXT", "one", 1);
    disk.Put("::/TWO.TXT", "two", 2);
    UseImage('D', machine::DriveKind::Fixed, disk.file());
    EXPECT_EQ(DosBytes("D:\\ONE.TXT"), "one");
    // TWO.TXT lies in the second partition, so its absence shows that the default took the first.
    EXPECT_EQ(dos_access("D:\\TWO.TXT", 0), -1);
    EXPECT_EQ(machine::Current().Store(3)->Describe().partition, "1 of 2");
    UseImage('D', machine::DriveKind::Fixed, disk.file(), 2);
    EXPECT_EQ(DosBytes("D:\\TWO.TXT"), "two");
    const auto shape = machine::Current().Store(3)->Describe();
    EXPECT_EQ(shape.format, "raw, MBR, FAT16");
    EXPECT_EQ(shape.partition, "2 of 2");
    EXPECT_EQ(shape.label, "SECOND");
    EXPECT_NE(BootError('D', machine::DriveKind::Fixed, disk.file(), 3).find("#3 names none"),
              std::string::npos);
}

TEST_F(ImageDriveTest, Fat32VolumesAndEveryContainerReadTheSame) {
    const auto fat32 = DiskImage::Partitioned(Scratch("fat32.img"), {{32, 40 * 1024, "BIG"}});
    fat32.MakeDir("::/WINDOWS");
    fat32.MakeDir("::/WINDOWS/SYSTEM");
    // 70000 bytes do not fit in 16 bits and are more than the largest usual cluster of 64 KB, so
    // the read has to follow the FAT chain at least once.
    fat32.Put("::/WINDOWS/SYSTEM/GDI.EXE", std::string(70000, 'g'));
    const std::pair<std::string, std::string> containers[] = {{"", "raw, MBR, FAT32"},
                                                              {"vpc", "VHD, MBR, FAT32"},
                                                              {"vpc-fixed", "VHD, MBR, FAT32"},
                                                              {"vmdk", "VMDK, MBR, FAT32"}};
    for (const auto& [format, description] : containers) {
        // The empty format stands for the raw image itself, and the other names are formats that
        // it is converted to. The same content must come out of all four.
        const fs::path file = format.empty() ? fat32.file() : fat32.Convert(format);
        UseImage('D', machine::DriveKind::Fixed, file);
        EXPECT_EQ(DosBytes("D:\\WINDOWS\\SYSTEM\\GDI.EXE"), std::string(70000, 'g')) << format;
        EXPECT_EQ(machine::Current().Store(3)->Describe().format, description);
    }
}

TEST_F(ImageDriveTest, TheBootSectorIsTheVolumesOwn) {
    const auto disk = DiskImage::Partitioned(Scratch("disk.img"), {{16, 16 * 1024, "WIN31"}});
    UseImage('D', machine::DriveKind::Fixed, disk.file());
    BYTE sector[512];
    ASSERT_EQ(dos_absread(3, 1, 0, sector), 0);
    // Sector 0 of the drive is the first sector of the volume. In a partitioned image that lies at
    // disk.Offset(), not at the start of the file, where the partition table is.
    const std::string bytes = FileBytes(disk.file()).substr(disk.Offset(), 512);
    EXPECT_EQ(std::memcmp(sector, bytes.data(), 512), 0);
    EXPECT_EQ(sector[0x10], 2); // two FATs, as mkfs.fat makes them
    // Sector 16777216 is far past the end of this volume, so the read must report an error.
    EXPECT_NE(dos_absread(3, 1, 1L << 24, sector), 0);
}

TEST_F(ImageDriveTest, WritesFailWithTheWriteProtectError) {
    const auto disk = DiskImage::Partitioned(Scratch("disk.img"), {{16, 16 * 1024, "WIN31"}});
    disk.MakeDir("::/WINDOWS");
    disk.Put("::/WINDOWS/APP.DLL", "app");
    UseImage('D', machine::DriveKind::Fixed, disk.file());
    // Taken before the first attempt and compared at the end: a call that reports failure but has
    // already changed the image would show up there.
    const std::string before = FileBytes(disk.file());
    auto openFile = [](const char* path, UINT style) {
        OFSTRUCT of;
        return OpenFile(path, &of, style) == HFILE_ERROR ? of.nErrCode : 0;
    };
    // The argument is evaluated before the body runs, so errno is the one left by the call under
    // test. The DOS-style functions return their error as a number, while these C-style ones
    // return -1 and set errno.
    auto errnoOf = [](int result) { return result == -1 ? errno : 0; };
    EXPECT_EQ(dos_setfileattr("D:\\WINDOWS\\APP.DLL", _A_NORMAL), machine::kWriteProtect);
    EXPECT_EQ(openFile("D:\\WINDOWS\\APP.DLL", OF_DELETE), machine::kWriteProtect);
    EXPECT_EQ(openFile("D:\\WINDOWS\\APP.DLL", OF_WRITE), machine::kWriteProtect);
    EXPECT_EQ(openFile("D:\\WINDOWS\\NEW.DLL", OF_CREATE | OF_WRITE), machine::kWriteProtect);
    EXPECT_EQ(errnoOf(dos_remove("D:\\WINDOWS\\APP.DLL")), EROFS);
    EXPECT_EQ(errnoOf(dos_rename("D:\\WINDOWS\\APP.DLL", "D:\\WINDOWS\\B.DLL")), EROFS);
    EXPECT_EQ(errnoOf(dos_mkdir("D:\\NEWDIR")), EROFS);
    EXPECT_EQ(errnoOf(dos_open("D:\\WINDOWS\\APP.DLL", _O_RDWR)), EROFS);
    EXPECT_EQ(errnoOf(dos_access("D:\\WINDOWS\\APP.DLL", 2)), EROFS);
    EXPECT_EQ(dos_fopen("D:\\WINDOWS\\APP.DLL", "r+b"), nullptr);
    EXPECT_EQ(errno, EROFS);
    EXPECT_EQ(DosBytes("D:\\WINDOWS\\APP.DLL"), "app");
    EXPECT_EQ(FileBytes(disk.file()), before);
}

TEST_F(ImageDriveTest, ACdImageIsACdRomDriveWithReadOnlyFiles) {
    const fs::path tree = Scratch("cd");
    fs::create_directories(tree / "SETUP");
    std::ofstream(tree / "SETUP" / "INSTALL.EXE") << "setup";
    kettrix::testing::MakeIsoImage(tree, Scratch("cd.iso"), "OFFICE");
    UseImage('E', machine::DriveKind::CdRom, Scratch("cd.iso"));
    EXPECT_EQ(DosBytes("E:\\SETUP\\INSTALL.EXE"), "setup");
    // Files on the CD get the read-only bit and no archive bit, unlike files copied to a FAT
    // image.
    EXPECT_EQ(Search("E:\\SETUP\\*.*", _A_NORMAL),
              (std::map<std::string, unsigned>{{"INSTALL.EXE", _A_RDONLY}}));
    // Function 0x150B of interrupt 2F asks whether a drive belongs to the CD-ROM extensions.
    // Drives count from 0 for A, so 4 is E, and a nonzero ax on return means yes.
    DOSREGS regs{0x150B, 0, 4, 0};
    dos_int2f(&regs);
    EXPECT_NE(regs.ax, 0);
    EXPECT_EQ(dos_setfileattr("E:\\SETUP\\INSTALL.EXE", _A_NORMAL), machine::kWriteProtect);
    const auto shape = machine::Current().Store(4)->Describe();
    EXPECT_EQ(shape.format, "raw, ISO 9660");
    EXPECT_EQ(shape.label, "OFFICE");
    // The same image that worked on a CD-ROM drive is refused on a fixed disk.
    EXPECT_NE(BootError('F', machine::DriveKind::Fixed, Scratch("cd.iso"))
                  .find("belongs on a cdrom drive"),
              std::string::npos);
}

TEST_F(ImageDriveTest, BrokenAndUnsupportedImagesAreErrorsOfTheirMachineIniLine) {
    const auto disk = DiskImage::Partitioned(Scratch("disk.img"), {{16, 16 * 1024, "WIN31"}});
    const std::string bytes = FileBytes(disk.file());
    // Works on a copy, so each damaged image differs from the good one by its own change alone.
    auto variant = [&](const std::string& name, const std::function<void(std::string&)>& change) {
        std::string copy = bytes;
        change(copy);
        std::ofstream(Scratch(name), std::ios::binary) << copy;
        return Scratch(name);
    };
    // The cut image keeps the boot sector and nothing after it, so the volume is still recognised
    // as FAT16 and its stated size exceeds the file. The garbage image has its partition entries
    // overwritten.
    const std::pair<fs::path, std::string> cases[] = {
        {Scratch("missing.img"), "no such image file"},
        {variant("text.img", [](std::string& b) { b = "just text\n"; }),
         "neither a partition table nor a FAT"},
        {variant("cut.img", [&](std::string& b) { b.resize(disk.Offset() + 512); }),
         "is cut short: its FAT16 volume ends at byte"},
        {variant("garbage.img",
                 [](std::string& b) {
                     // Bytes 446 to 509 are the four partition entries of 16 bytes. The signature
                     // in the last two bytes of the sector stays, so the entries themselves must
                     // be found invalid.
                     for (std::size_t i = 446; i < 510; ++i) {
                         b[i] = static_cast<char>(0xA7 + i);
                     }
                 }),
         "neither a partition table nor a FAT"},
    };
    for (const auto& [file, reason] : cases) {
        const std::string error = BootError('D', machine::DriveKind::Fixed, file);
        EXPECT_NE(error.find("machine.ini:3: drive D: "), std::string::npos) << error;
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
}

TEST_F(ImageDriveTest, ALoopInAFatChainIsAReadFaultNotAHang) {
    const auto disk = DiskImage::Partitioned(Scratch("disk.img"), {{16, 16 * 1024, "WIN31"}});
    disk.Put("::/BIG.DLL", std::string(64 * 1024, 'b')); // the first file: clusters from 2 on
    std::string bytes = FileBytes(disk.file());
    const std::size_t volume = disk.Offset();
    // Reads a little-endian 16-bit field of the boot sector: the bytes 00 02 give 0x0200, or 512.
    // Without the casts a byte of 0x80 or more could be sign-extended and spoil the upper bits.
    auto word = [&](std::size_t at) {
        return static_cast<unsigned char>(bytes[volume + at]) |
               static_cast<unsigned char>(bytes[volume + at + 1]) << 8;
    };
    const std::size_t sectorSize = word(0x0B);
    // The field at 0x16 counts the sectors of one FAT, and the one at 0x0E the reserved sectors
    // before the first.
    const std::size_t fatSize = word(0x16) * sectorSize;
    const std::size_t fat = volume + word(0x0E) * sectorSize;
    // All copies of the FAT are changed, so the loop is there whichever copy is read. A FAT16
    // entry takes two bytes, which puts cluster 3 at offset 6, and the chain becomes 2, 3, 2, 3
    // and so on.
    for (int copy = 0; copy < bytes[volume + 0x10]; ++copy) {
        bytes[fat + copy * fatSize + 3 * 2] = 2; // cluster 3 leads back to cluster 2
        bytes[fat + copy * fatSize + 3 * 2 + 1] = 0;
    }
    // The image has to be written back before the machine boots with it.
    std::ofstream(disk.file(), std::ios::binary | std::ios::trunc) << bytes;
    UseImage('D', machine::DriveKind::Fixed, disk.file());
    // The directory entry is intact, so the file still exists; the fault comes up when it is
    // opened.
    EXPECT_EQ(dos_access("D:\\BIG.DLL", 0), 0);
    OFSTRUCT of;
    EXPECT_EQ(OpenFile("D:\\BIG.DLL", &of, OF_READ), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, machine::kReadFault);
}

} // namespace
