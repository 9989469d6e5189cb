// Directory search (find first / find next) over the listings of the drives' stores.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dostime.h"
#include "platform/machine/machine.h"
#include "platform/machine/shortname.h"

namespace kettrix::dos {

// Answers DOS directory searches from a snapshot. dos_findfirst splits the pattern, lists the
// folder, filters by mask and attributes, and stores the matches in a SearchState owned by the
// caller's find_t. FillNext then hands out one match per call, for the first result and for those
// dos_findnext asks for. Files added or removed after dos_findfirst therefore do not change a
// running search.
struct Match {
    std::string name;
    machine::EntryDetails details;
};

struct SearchState {
    std::vector<Match> matches;
    // Index of the match to hand out next. Copies of a find_t share this state through their
    // shared_ptr, so advancing one advances the other.
    std::size_t next = 0;
};

} // namespace kettrix::dos

namespace {

using kettrix::dos::Match;
using kettrix::dos::SearchState;
namespace machine = kettrix::machine;

// Bits that hide an entry unless the caller asks for them; read-only and archive are absent, so
// they never exclude a file.
constexpr unsigned kMaskedBits = _A_HIDDEN | _A_SYSTEM | _A_SUBDIR;

unsigned FillNext(find_t* info) {
    SearchState& state = *info->search;
    if (state.next >= state.matches.size()) {
        // The end of the search frees the snapshot, and the null pointer makes later dos_findnext
        // calls report no more files.
        info->search.reset();
        return machine::kNoMoreFiles;
    }
    const Match& match = state.matches[state.next++];
    std::memset(info->name, 0, sizeof info->name);
    // At most 12 characters are copied, which keeps the last of the 13 zeroed bytes as the
    // terminator.
    std::memcpy(info->name, match.name.data(), std::min(match.name.size(), sizeof info->name - 1));
    info->attrib = static_cast<BYTE>(match.details.attrib);
    // Sizes beyond 32 bits are capped at 0xFFFFFFFF instead of wrapping round to a small number.
    info->size = static_cast<DWORD>(std::min<std::uint64_t>(match.details.size, 0xFFFFFFFFu));
    const auto stamp = kettrix::dos::ToDosTime(match.details.mtime);
    info->wr_date = stamp.date;
    info->wr_time = stamp.time;
    return machine::kNoError;
}

} // namespace

unsigned dos_findfirst(LPCSTR pattern, unsigned attrib, find_t* fileinfo) {
    fileinfo->search.reset();
    const std::string text = pattern ? pattern : "";
    const auto split = text.find_last_of("\\/:");
    // The separator stays with the folder: "C:\WINDOWS\*.INF" gives "C:\WINDOWS\" and "*.INF", and
    // "A:*.*" gives "A:" and "*.*". A bare mask searches the current folder.
    const std::string folderText = split == std::string::npos ? "" : text.substr(0, split + 1);
    const std::string mask = split == std::string::npos ? text : text.substr(split + 1);
    const auto location = machine::Current().Locate(folderText.empty() ? "." : folderText);
    if (location.error != machine::kNoError || !location.isDirectory) {
        return machine::kPathNotFound;
    }
    const auto listing = location.store->List(location.path.names);
    if (!listing || mask.empty()) {
        return machine::kNoMoreFiles;
    }
    auto state = std::make_shared<SearchState>();
    // The dot entries are added by hand ahead of the listing, for subfolders only and only when
    // directories are wanted.
    if (!location.path.IsRoot() && (attrib & _A_SUBDIR)) {
        for (const char* dots : {".", ".."}) {
            if (machine::MatchesMask(dots, mask)) {
                state->matches.push_back(Match{dots, {_A_SUBDIR, 0, 0}});
            }
        }
    }
    // Attributes, sizes and times are read only for the entries the mask lets through, all of
    // them through one opening of the folder.
    std::vector<machine::DetailRequest> named;
    for (const machine::StoreEntry& entry : listing->entries()) {
        if (machine::MatchesMask(entry.dosName, mask)) {
            named.push_back({&entry, machine::kDetailAll});
        }
    }
    const auto details = location.store->Details(*listing, named, machine::DetailsKept::ForTheRun);
    for (std::size_t i = 0; i < named.size(); ++i) {
        // Whatever survives both masks is a bit the caller did not ask for. With attrib _A_SUBDIR,
        // a hidden folder leaves _A_HIDDEN and is dropped. Entries whose details could not be read
        // are dropped too.
        if (details[i] && (details[i]->attrib & kMaskedBits & ~attrib) == 0) {
            state->matches.push_back(Match{std::string(named[i].entry->dosName), *details[i]});
        }
    }
    // Must come before FillNext, which reads the state through fileinfo. With no matches, FillNext
    // clears it again and returns kNoMoreFiles.
    fileinfo->search = std::move(state);
    return FillNext(fileinfo);
}

unsigned dos_findnext(find_t* fileinfo) {
    if (!fileinfo->search) {
        return machine::kNoMoreFiles;
    }
    return FillNext(fileinfo);
}
