// CHECKFILE's throughput against reading the same file and running zlib's crc32 over it.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>
#include <zlib.h>

#include "fgutil/fgutil.h"
#include "platform/machine/machine.h"

namespace {

// Times CHECKFILE on one file of 67,108,864 pseudo-random bytes, and as a comparison a plain read
// of it with zlib's CRC. Both get the file from TheFile, whose static Fixture boots a machine in a
// temporary folder and writes the file on first use, then removes the folder at exit. CHECKFILE
// takes the DOS path inside that machine, while the comparison opens the host path.
constexpr std::size_t kFileSize = 64u << 20;

struct Fixture {
    std::filesystem::path host;
    Fixture() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kettrix-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::abort();
        }
        const std::filesystem::path prefix = std::filesystem::path(pattern) / "machine";
        kettrix::machine::Boot(prefix);
        host = prefix / "drive_c" / "WINDOWS" / "BIG.BIN";
        std::vector<char> bytes(kFileSize);
        std::mt19937 random(7);
        for (char& c : bytes) {
            c = static_cast<char>(random());
        }
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before anything reads it.
        std::ofstream(host, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ~Fixture() {
        // Four steps up from BIG.BIN: WINDOWS, drive_c, machine, and then the folder that mkdtemp
        // made.
        std::filesystem::remove_all(host.parent_path().parent_path().parent_path().parent_path());
    }
};

Fixture& TheFile() {
    static Fixture fixture;
    return fixture;
}

void BM_CheckFile(benchmark::State& state) {
    // Called only so that the file exists before the timing starts.
    TheFile();
    for (auto _ : state) {
        benchmark::DoNotOptimize(CHECKFILE("C:\\WINDOWS\\BIG.BIN"));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}

void BM_ReadAndZlibCrc32(benchmark::State& state) {
    const auto& host = TheFile().host;
    std::vector<unsigned char> buffer(64 * 1024);
    for (auto _ : state) {
        std::FILE* fp = std::fopen(host.c_str(), "rb");
        // With Z_NULL zlib returns the initial CRC value; each block's result then feeds the next
        // call.
        uLong crc = crc32(0L, Z_NULL, 0);
        std::size_t got;
        while ((got = std::fread(buffer.data(), 1, buffer.size(), fp)) > 0) {
            crc = crc32(crc, buffer.data(), static_cast<uInt>(got));
        }
        std::fclose(fp);
        benchmark::DoNotOptimize(crc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}

BENCHMARK(BM_CheckFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndZlibCrc32)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
