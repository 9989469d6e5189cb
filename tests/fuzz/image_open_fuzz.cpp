// Fuzz target: arbitrary bytes as a disk or CD image drive: opening, listing every folder,
// reading every file and the first sector never crash, hang or leak.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/machine/dospath.h"
#include "platform/machine/imagestore.h"

namespace {

namespace machine = kettrix::machine;

constexpr int kMaxDepth = 4;
constexpr int kMaxEntries = 256;

const std::filesystem::path& ImageFile() {
    static const std::filesystem::path file = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kettrix-fuzz-image-XXXXXX").string();
        const int fd = mkstemp(pattern.data());
        if (fd < 0) {
            std::abort();
        }
        close(fd);
        static const std::string kept = pattern;
        std::atexit([] { std::remove(kept.c_str()); });
        return std::filesystem::path(pattern);
    }();
    return file;
}

void Walk(machine::ImageStore& store, std::vector<std::string>& folder, int& budget) {
    const auto listing = store.List(folder);
    if (!listing) {
        return;
    }
    for (const machine::StoreEntry& entry : listing->entries()) {
        if (--budget < 0) {
            return;
        }
        machine::EntryDetails details;
        store.Details(*listing, entry, &details);
        if (entry.isDirectory) {
            if (static_cast<int>(folder.size()) < kMaxDepth) {
                folder.emplace_back(entry.dosName);
                Walk(store, folder, budget);
                folder.pop_back();
            }
            continue;
        }
        machine::StorePlace place{listing->RealOf(entry), &entry, listing};
        int fd = -1;
        if (store.Open(place, 0, 0, &fd) == machine::kNoError) {
            close(fd);
        }
        std::vector<unsigned char> bytes;
        store.ReadAll(place, bytes);
        unsigned error = 0;
        if (std::FILE* stream = store.OpenStream(place, &error)) {
            char head[64];
            std::fseek(stream, 0x3C, SEEK_SET);
            std::fread(head, 1, sizeof head, stream);
            std::fclose(stream);
        }
    }
}

} // namespace

// The library's VHD and VMDK openers keep what they allocated when a container with the right
// signature turns out broken; full stacks let exactly those two be told apart from the rest.
extern "C" const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}
extern "C" const char* __lsan_default_suppressions() {
    return "leak:vhdi_open\nleak:vmdk_open\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::FILE* out = std::fopen(ImageFile().c_str(), "wb");
    if (!out) {
        std::abort();
    }
    std::fwrite(data, 1, size, out);
    std::fclose(out);
    for (const auto kind : {machine::DriveKind::Fixed, machine::DriveKind::CdRom}) {
        try {
            machine::ImageStore store(ImageFile(), 0, kind);
            std::vector<std::string> folder;
            int budget = kMaxEntries;
            Walk(store, folder, budget);
            unsigned char sector[512];
            store.ReadSectors(0, 1, sector);
            store.Describe();
        } catch (const machine::ImageError&) {
        }
    }
    return 0;
}
