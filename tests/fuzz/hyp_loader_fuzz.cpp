// libFuzzer target for the HYPERLINK.HYP loader: any bytes either load into a list whose
// positions are all valid or are rejected with an empty list; nothing crashes or leaks.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "linkdb/hyperlinklist.h"
#include "linkdb/programdir.h"
#include "platform/machine/machine.h"

namespace fs = std::filesystem;
namespace machine = kettrix::machine;

namespace {

fs::path g_prefix;
fs::path g_hypHost;

void RemovePrefix() {
    std::error_code ec;
    fs::remove_all(g_prefix, ec);
}

void CheckLoaded(const CHyperLinkList& list) {
    const int nRecords = list.m_arRecords.GetSize();
    for (int i = 0; i < nRecords; ++i) {
        for (int j = 0; j <= list.GetUsesUpperBound(i); ++j) {
            (void)list.GetUsesPath(i, j);
        }
        for (int j = 0; j <= list.GetUsedByUpperBound(i); ++j) {
            (void)list.GetUsedByPath(i, j);
        }
    }
    for (int i = 0; i < list.m_arFreeSlots.GetSize(); ++i) {
        if (list.m_arFreeSlots[i] >= nRecords) {
            std::abort();
        }
    }
    if (list.m_mapIndex.GetCount() > nRecords) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern = (fs::temp_directory_path() / "kettrix-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::abort();
    }
    g_prefix = pattern;
    std::atexit(RemovePrefix);
    machine::MachineConfig config;
    config.prefix = g_prefix;
    config.drives[2] = machine::DriveConfig{machine::DriveKind::Fixed, g_prefix / "drive_c"};
    fs::create_directories(g_prefix / "drive_c" / "KETTRIX");
    machine::WriteMachineConfig(config);
    machine::Boot(g_prefix);
    g_strProgramDir = "C:\\KETTRIX\\";
    g_hypHost = g_prefix / "drive_c" / "KETTRIX" / "HYPERLIN.HYP";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(g_hypHost, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    CHyperLinkList list{CHyperLinkList::EmptyList{}};
    if (list.Load()) {
        CheckLoaded(list);
    } else if (list.m_arRecords.GetSize() != 0 || list.m_arFreeSlots.GetSize() != 0 ||
               !list.m_mapIndex.IsEmpty()) {
        std::abort();
    }
    return 0;
}
