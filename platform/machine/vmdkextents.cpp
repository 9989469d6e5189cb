// Extent lines of a VMDK descriptor: ACCESS SECTORS TYPE "FILE" [OFFSET].
#include "platform/machine/vmdkextents.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

namespace kettrix::machine {
namespace fs = std::filesystem;

namespace {

// Finds the first extent file name in a disk image's descriptor that leads out of the image's own
// folder. The descriptor's bytes are first cut out of the image, then read line by line; a quoted
// name on an extent line is judged by its spelling and by where it resolves on disk. Nothing is
// kept between calls, and an image without a descriptor yields no lines and so no result.
constexpr char kSparseMagic[] = "KDMV";
constexpr std::size_t kDescriptorOffsetAt = 28; // in sectors, after magic, version, flags,
constexpr std::size_t kDescriptorSizeAt = 36;   // capacity and grain size
constexpr std::uint64_t kSectorSize = 512;
constexpr std::uint64_t kMaxDescriptorBytes = 1u << 20;
constexpr char kTextMagic[] = "# Disk DescriptorFile";

// The highest byte goes in first, so the result does not depend on the host's byte order: bytes 01
// 02 followed by zeros give 2 << 8 | 1 = 513.
std::uint64_t LittleEndian64(const unsigned char* bytes) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) {
        value = value << 8 | bytes[i];
    }
    return value;
}

// The descriptor's text: the whole small file, or the part a sparse header points to.
std::string DescriptorText(const fs::path& image) {
    std::ifstream in(image, std::ios::binary);
    // Zero-filled, so a file shorter than these 44 bytes is still compared against defined bytes.
    unsigned char header[kDescriptorSizeAt + 8] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    if (std::memcmp(header, kSparseMagic, 4) == 0) {
        offset = LittleEndian64(header + kDescriptorOffsetAt) * kSectorSize;
        size = LittleEndian64(header + kDescriptorSizeAt) * kSectorSize;
        if (offset == 0) {
            return {};
        }
    } else if (std::memcmp(header, kTextMagic, std::strlen(kTextMagic)) != 0) {
        return {};
    } else {
        size = kMaxDescriptorBytes;
    }
    // A size from the header is capped before the buffer is allocated: 20 sectors ask for 10240
    // bytes, a huge value for 1 MiB.
    std::string text(static_cast<std::size_t>(std::min(size, kMaxDescriptorBytes)), '\0');
    // A file shorter than the header has set the fail bit, and seekg would do nothing until it is
    // cleared.
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return text.substr(0, text.find('\0'));
}

bool IsExtentLine(std::string_view line) {
    for (const char* access : {"RW ", "RDONLY ", "NOACCESS "}) {
        if (line.starts_with(access)) {
            return true;
        }
    }
    return false;
}

// Inside the folder: relative, no "..", no drive or backslash root, and (links followed) still
// there.
bool StaysInFolder(const fs::path& folder, const std::string& name) {
    if (name.empty() || name.find('\\') != std::string::npos ||
        name.find(':') != std::string::npos) {
        return false;
    }
    const fs::path relative(name);
    if (relative.is_absolute() || relative.has_root_path()) {
        return false;
    }
    for (const fs::path& part : relative) {
        if (part == "..") {
            return false;
        }
    }
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(folder, ec);
    const fs::path target = fs::weakly_canonical(folder / relative, ec);
    if (ec) {
        return false;
    }
    // Whole components are compared, so /vm/ab/x does not count as inside /vm/a; the second test
    // rules out a name that resolves to the folder itself.
    const auto [end, unused] =
        std::mismatch(base.begin(), base.end(), target.begin(), target.end());
    return end == base.end() && target != base;
}

} // namespace

std::optional<std::string> VmdkExtentOutsideFolder(const fs::path& image) {
    std::istringstream lines(DescriptorText(image));
    const fs::path folder = image.parent_path().empty() ? fs::path(".") : image.parent_path();
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!IsExtentLine(line)) {
            continue;
        }
        const std::size_t open = line.find('"');
        // Without an opening quote the second search is skipped, since npos + 1 would wrap to 0.
        const std::size_t close = open == std::string::npos ? open : line.find('"', open + 1);
        if (close == std::string::npos) {
            continue; // a ZERO extent: no file
        }
        const std::string name = line.substr(open + 1, close - open - 1);
        if (!StaysInFolder(folder, name)) {
            return name;
        }
    }
    return std::nullopt;
}

} // namespace kettrix::machine
