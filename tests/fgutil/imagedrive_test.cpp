// GETDRIVETYPEEX on image drives: the configured type, and for fixed disks the image's own boot
// sector decides whether it is a RAM disk, as under DOS.
#include <gtest/gtest.h>
#include <string>

#include "fgutil/fgutil.h"
#include "platform/machine/machine.h"
#include "tests/support/disk_image.h"
#include "tests/support/temp_machine.h"

namespace {

namespace machine = kettrix::machine;
using kettrix::testing::DiskImage;

// Asks GETDRIVETYPEEX about D: when that drive is a disk image. Each case gives a drive kind, a
// number of FATs and the expected answer; the test formats a one-partition image to match, puts it
// in the configuration, reboots and asks. For fixed and RAM disks the FAT count decides between 1
// and 3, whichever kind was configured, while the removable and remote cases answer 0 and 2.
struct Case {
    const char* name;
    machine::DriveKind kind;
    int fats;
    int16_t expected;
};

class ImageDriveTypeTest : public ::testing::TestWithParam<Case> {};

TEST_P(ImageDriveTypeTest, AnswersByTypeAndTheImagesBootSector) {
    if (!kettrix::testing::HaveImageTools()) {
        GTEST_SKIP() << "mkfs.fat, mtools, qemu-img or genisoimage missing";
    }
    kettrix::testing::TempMachine temp;
    const auto disk = DiskImage::Partitioned(temp.prefix() / "d.img",
                                             {{16, 16 * 1024, "WIN31", GetParam().fats}});
    // Drives count from zero here and in GETDRIVETYPEEX, so 3 means D: in both places. The entry
    // has to be set before the reboot below.
    temp.config().drives[3] = machine::DriveConfig{GetParam().kind, disk.file(), true, 0};
    temp.Reboot();
    EXPECT_EQ(GETDRIVETYPEEX(3), GetParam().expected);
}

// The case name becomes part of the test's name, so it must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Drives, ImageDriveTypeTest,
    ::testing::Values(Case{"FixedWithTwoFats", machine::DriveKind::Fixed, 2, 1},
                      Case{"FixedWithOneFat", machine::DriveKind::Fixed, 1, 3},
                      Case{"RamDiskWithOneFat", machine::DriveKind::RamDisk, 1, 3},
                      Case{"RamDiskWithTwoFats", machine::DriveKind::RamDisk, 2, 1},
                      Case{"Removable", machine::DriveKind::Removable, 2, 0},
                      Case{"Remote", machine::DriveKind::Remote, 2, 2}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
