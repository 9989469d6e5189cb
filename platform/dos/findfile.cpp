// Directory search (find first / find next) over the FAT view of host folders.
#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dostime.h"
#include "platform/machine/hostdir.h"
#include "platform/machine/machine.h"
#include "platform/machine/shortname.h"

namespace kettrix::dos {

struct SearchState {
    std::vector<machine::HostEntry> matches;
    std::size_t next = 0;
};

} // namespace kettrix::dos

namespace {

using kettrix::dos::SearchState;
using kettrix::machine::HostEntry;
namespace fs = std::filesystem;
namespace machine = kettrix::machine;

constexpr unsigned kMaskedBits = _A_HIDDEN | _A_SYSTEM | _A_SUBDIR;

unsigned FillNext(find_t* info) {
    SearchState& state = *info->search;
    if (state.next >= state.matches.size()) {
        info->search.reset();
        return machine::kNoMoreFiles;
    }
    const HostEntry& entry = state.matches[state.next++];
    std::memset(info->name, 0, sizeof info->name);
    std::memcpy(info->name, entry.dosName.data(),
                std::min(entry.dosName.size(), sizeof info->name - 1));
    info->attrib = static_cast<BYTE>(entry.attrib);
    info->size = static_cast<DWORD>(std::min<std::uint64_t>(entry.size, 0xFFFFFFFFu));
    const auto stamp = kettrix::dos::ToDosTime(entry.mtime);
    info->wr_date = stamp.date;
    info->wr_time = stamp.time;
    return machine::kNoError;
}

} // namespace

unsigned dos_findfirst(LPCSTR pattern, unsigned attrib, find_t* fileinfo) {
    fileinfo->search.reset();
    const std::string text = pattern ? pattern : "";
    const auto split = text.find_last_of("\\/:");
    const std::string folderText = split == std::string::npos ? "" : text.substr(0, split + 1);
    const std::string mask = split == std::string::npos ? text : text.substr(split + 1);
    auto& current = machine::Current();
    const auto location = current.Locate(folderText.empty() ? "." : folderText);
    if (location.error != machine::kNoError || !location.isDirectory) {
        return machine::kPathNotFound;
    }
    const auto listing = machine::HostDirectory::Read(location.host);
    if (!listing || mask.empty()) {
        return machine::kNoMoreFiles;
    }
    auto state = std::make_shared<SearchState>();
    auto wanted = [&](const HostEntry& entry) {
        return (entry.attrib & kMaskedBits & ~attrib) == 0 &&
               machine::MatchesMask(entry.dosName, mask);
    };
    if (!location.path.IsRoot() && (attrib & _A_SUBDIR)) {
        for (const char* dots : {".", ".."}) {
            HostEntry entry{dots, dots, true, false, _A_SUBDIR, 0, 0};
            if (machine::MatchesMask(dots, mask)) {
                state->matches.push_back(entry);
            }
        }
    }
    for (const HostEntry& entry : listing->entries()) {
        if (!wanted(entry)) {
            continue;
        }
        if (entry.isSymlink) {
            std::error_code ec;
            const fs::path target = fs::canonical(location.host / entry.hostName, ec);
            if (ec || !current.MayFollow(location.path.drive, target, location.chain)) {
                continue;
            }
        }
        state->matches.push_back(entry);
    }
    fileinfo->search = std::move(state);
    return FillNext(fileinfo);
}

unsigned dos_findnext(find_t* fileinfo) {
    if (!fileinfo->search) {
        return machine::kNoMoreFiles;
    }
    return FillNext(fileinfo);
}
