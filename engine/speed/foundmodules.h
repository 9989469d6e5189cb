// What an update's walk found, held against the list's records as it is found: per record
// whether its module was met and the memo's line it was met with, and apart the paths that no
// record holds, in the order the walk met them. The walk meets the modules in the order a
// rebuild gave them their positions, so a path is nearly always the record after the last one
// met, one comparison; the list's path index answers the rest.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "linkdb/hyperlinklist.h"

class FoundModules {
public:
    // The list's records and its path index stay as they are until the found set is used up.
    explicit FoundModules(const CHyperLinkList& list);

    // A module the walk met, with the memo's line for it (ProbeMemo::kNoLine for none).
    void Take(std::string_view path, std::size_t memoLine);

    // Whether the walk met record r's module.
    bool Met(int r) const { return m_memoLines[static_cast<std::size_t>(r)] != kNotMet; }
    // The memo's line the walk met record r's module with; for a met record only.
    std::size_t MemoLine(int r) const { return m_memoLines[static_cast<std::size_t>(r)]; }
    // The paths no record holds, each once, in the order the walk met them.
    const std::deque<std::string>& NewPaths() const { return m_newPaths; }

private:
    // Apart from any memo line, and from the memo's own "no line".
    static constexpr std::size_t kNotMet = static_cast<std::size_t>(-2);

    // The position of the record that holds the path, or -1.
    int RecordOf(std::string_view path);

    const CHyperLinkList& m_list;
    int m_nNext = 0;                      // the record after the last one met
    std::vector<std::size_t> m_memoLines; // by record position, kNotMet until met
    // The deque keeps each path where it is as it grows, for the views of the set.
    std::deque<std::string> m_newPaths;
    std::unordered_set<std::string_view> m_newSeen;
};
