// libFuzzer target for the probe memo's loader: any bytes, raw or sealed with this machine's
// heading and a valid checksum (so that the entry lines are reached), load as a memo of at most
// as many entries as lines, or as none; answering from it and saving it crash nothing.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/speed/probememo.h"
#include "tests/fuzz/scratch_machine.h"

namespace {

constexpr char kProgramDir[] = "C:\\KETTRIX\\";

std::filesystem::path g_memoHost;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_memoHost = kettrix::fuzz::BootScratchMachine().parent_path() / "HYPROBE.DAT";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string text = (data[0] & 1) ? ProbeMemo::Seal(body) : body;
    kettrix::fuzz::WriteInput(g_memoHost, reinterpret_cast<const std::uint8_t*>(text.data()),
                              text.size());
    ProbeMemo memo(kProgramDir, ProbeMemo::Use::Answers);
    if (memo.LastRunCandidates() >
        static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'))) {
        std::abort();
    }
    kettrix::machine::EntryDetails stamp;
    stamp.fileId = 1;
    const ProbeMemo::Answer answer = memo.Test("C:\\KETTRIX\\FUZZ.DLL", &stamp);
    memo.Note("C:\\KETTRIX\\FUZZ.DLL", &stamp, answer);
    (void)memo.Unchanged("C:\\KETTRIX\\FUZZ.DLL");
    memo.Save();
    return 0;
}
