// The last run's knowledge by folder, in one table built before the walk and only read during it.
#include "winload/knownfolders.h"

#include <bit>
#include <functional>

namespace kettrix::winload {
namespace {

std::uint64_t PathHash(std::string_view path) {
    return std::hash<std::string_view>{}(path);
}

std::uint32_t Tag(std::uint64_t hash) {
    return static_cast<std::uint32_t>(hash >> 32);
}

// The known folder after the one this thread found last, in whichever table. The walk meets
// the folders in the order the last run marked them, so most lookups end there, without the
// slot table, whose slot for a folder has mostly left the cache since the last lookup. Only a
// hint: Find checks it.
thread_local std::size_t t_nextKnown = 0;

std::string_view FolderOf(const OtherNeFile& file) {
    return std::string_view(file.path).substr(0, file.path.rfind('\\'));
}

} // namespace

KnownFolders::KnownFolders(const OtherFiles& known)
    // At most half the slots taken, so that a probe mostly ends at its first slot.
    : m_slots(std::bit_ceil(2 * known.folders.size() + 1)) {
    m_known.reserve(known.folders.size());
    for (const FolderMark& mark : known.folders) {
        const std::uint64_t hash = PathHash(mark.folder);
        Slot& slot = m_slots[SlotOf(mark.folder, hash)];
        if (slot.known == 0) { // a folder marked twice keeps its first mark
            m_known.push_back({&mark, 0, 0});
            slot = {static_cast<std::uint32_t>(m_known.size()), Tag(hash)};
        }
    }
    // The files grouped by folder, each folder's in the order they were known.
    std::vector<std::uint32_t> knownOf(known.files.size(), 0);
    for (std::size_t i = 0; i < known.files.size(); ++i) {
        const std::string_view folder = FolderOf(known.files[i]);
        knownOf[i] = m_slots[SlotOf(folder, PathHash(folder))].known;
        if (knownOf[i] != 0) {
            ++m_known[knownOf[i] - 1].count;
        }
    }
    std::uint32_t first = 0;
    for (Known& folder : m_known) {
        folder.first = first;
        first += folder.count;
        folder.count = 0;
    }
    m_files.resize(first);
    for (std::size_t i = 0; i < known.files.size(); ++i) {
        if (knownOf[i] != 0) {
            Known& folder = m_known[knownOf[i] - 1];
            m_files[folder.first + folder.count++] = &known.files[i];
        }
    }
}

KnownFolders::Folder KnownFolders::Find(std::string_view folder) const {
    const bool bNext = t_nextKnown < m_known.size() && m_known[t_nextKnown].mark->folder == folder;
    const std::uint32_t index = bNext ? static_cast<std::uint32_t>(t_nextKnown + 1)
                                      : m_slots[SlotOf(folder, PathHash(folder))].known;
    if (index == 0) {
        return {};
    }
    t_nextKnown = index;
    const Known& known = m_known[index - 1];
    return {known.mark, std::span(m_files).subspan(known.first, known.count)};
}

std::size_t KnownFolders::SlotOf(std::string_view folder, std::uint64_t hash) const {
    const std::size_t mask = m_slots.size() - 1;
    std::size_t at = hash & mask;
    while (m_slots[at].known != 0 && (m_slots[at].tag != Tag(hash) ||
                                      m_known[m_slots[at].known - 1].mark->folder != folder)) {
        at = (at + 1) & mask;
    }
    return at;
}

} // namespace kettrix::winload
