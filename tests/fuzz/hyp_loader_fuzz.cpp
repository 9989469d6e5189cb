// libFuzzer target for the HYPERLINK.HYP loader: any bytes either load into a list whose
// positions are all valid or are rejected with an empty list; nothing crashes or leaks.
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "linkdb/hyperlinklist.h"
#include "tests/fuzz/scratch_machine.h"

namespace {

constexpr char kProgramDir[] = "C:\\KETTRIX\\";

std::filesystem::path g_hypHost;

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
    g_hypHost = kettrix::fuzz::BootScratchMachine().parent_path() / "HYPERLIN.HYP";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kettrix::fuzz::WriteInput(g_hypHost, data, size);
    CHyperLinkList list{CHyperLinkList::EmptyList{}};
    if (list.Load(kProgramDir)) {
        CheckLoaded(list);
    } else if (list.m_arRecords.GetSize() != 0 || list.m_arFreeSlots.GetSize() != 0 ||
               !list.m_mapIndex.IsEmpty()) {
        std::abort();
    }
    return 0;
}
