// The probe memo: one text line per candidate file.
#include "engine/probememo.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/moduleprobe.h"
#include "platform/win16.h"

namespace {

// Remembers between runs which candidate files are NE modules, each under a stamp of size, times
// and file ID, so that an unchanged file need not be opened again. The constructor loads the
// entries sorted by path; Test answers from them or probes the file, and changes nothing. Note
// then takes that answer for the same path, records it and marks the entry seen. Save comes last,
// since it keeps only what Note has seen or added.
const char kFileName[] = "HYPROBE.DAT";
const char kHeading[] = "KETTRIX PROBES 1\n";

// Takes the number at the start of the text and the blank after it.
template <typename T> bool ReadNumber(std::string_view& text, T& value) {
    // A number must end at a blank: "12 34 " gives 12 and leaves "34 ", while "12" at the end of
    // the text fails. On failure the text is left unshortened.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data() + text.size() || *end != ' ') {
        return false;
    }
    text.remove_prefix(static_cast<std::size_t>(end - text.data()) + 1);
    return true;
}

struct StreamCloser {
    void operator()(std::FILE* pFile) const { std::fclose(pFile); }
};
using Stream = std::unique_ptr<std::FILE, StreamCloser>;

} // namespace

CProbeMemo::CProbeMemo(const CString& strProgramDir) : m_strPath(strProgramDir + kFileName) {
    Read();
}

void CProbeMemo::Read() {
    const Stream file(dos_fopen(m_strPath, "rb"));
    char block[65536];
    for (std::size_t n; file && (n = std::fread(block, 1, sizeof block, file.get())) > 0;) {
        m_text.append(block, n);
    }
    std::string_view text = m_text;
    // A missing file or another heading leaves the memo empty but marked changed, so that Save
    // writes a new file even when no candidate turns up.
    if (!file || !text.starts_with(kHeading)) {
        m_bChanged = true;
        return;
    }
    text.remove_prefix(std::strlen(kHeading));
    while (!text.empty()) {
        const std::size_t nEnd = text.find('\n');
        std::string_view line = text.substr(0, nEnd);
        text.remove_prefix(nEnd == std::string_view::npos ? text.size() : nEnd + 1);
        while (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        Entry entry;
        unsigned nModule = 0;
        // Five numbers come first and the rest of the line is the path, which may therefore hold
        // blanks: "512 100 0 7 1 C:\A B.EXE" is a module at C:\A B.EXE. A blank line or an empty
        // path counts as damage too.
        if (!ReadNumber(line, entry.stamp.size) || !ReadNumber(line, entry.stamp.mtime) ||
            !ReadNumber(line, entry.stamp.mtimeNs) || !ReadNumber(line, entry.stamp.fileId) ||
            !ReadNumber(line, nModule) || line.empty()) {
            // A damaged file teaches nothing: every candidate is tested again.
            m_entries.clear();
            m_bChanged = true;
            return;
        }
        entry.path = line;
        entry.bModule = nModule != 0;
        m_entries.push_back(entry);
    }
    // Written in order of paths; a path met twice counts with its last line.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const Entry& a, const Entry& b) { return a.path < b.path; });
    // Run backwards, unique keeps the last of equal paths and gathers the survivors at the back.
    // From A1, A2, B it keeps A2 and B, and last.base() points at A2, so the erase drops A1. This
    // relies on the stable sort having kept equal paths in file order.
    const auto last = std::unique(m_entries.rbegin(), m_entries.rend(),
                                  [](const Entry& a, const Entry& b) { return a.path == b.path; });
    m_entries.erase(m_entries.begin(), last.base());
}

CProbeMemo::Stamp CProbeMemo::StampOf(const kettrix::machine::EntryDetails& details) {
    return Stamp{details.size, static_cast<std::int64_t>(details.mtime), details.mtimeNs,
                 details.fileId};
}

const CProbeMemo::Entry* CProbeMemo::FindInFile(std::string_view path) const {
    const auto it =
        std::lower_bound(m_entries.begin(), m_entries.end(), path,
                         [](const Entry& entry, std::string_view key) { return entry.path < key; });
    return it != m_entries.end() && it->path == path ? &*it : nullptr;
}

CProbeMemo::Entry* CProbeMemo::FindAdded(std::string_view path) {
    const auto added = m_added.find(std::string(path));
    return added != m_added.end() ? &added->second : nullptr;
}

CProbeMemo::Answer CProbeMemo::Test(LPCSTR pszPath,
                                    const kettrix::machine::EntryDetails* pStamp) const {
    Answer answer;
    if (pStamp) {
        const Stamp stamp = StampOf(*pStamp);
        const Entry* pEntry = FindInFile(pszPath);
        if (pEntry) {
            // The line number is handed out even when the stamp differs, so that Note can update
            // this entry without searching again.
            answer.nLine = static_cast<std::size_t>(pEntry - m_entries.data());
            // A file ID of 0 never counts as a match, so such a file is probed on every run.
            if (pEntry->stamp == stamp && stamp.fileId != 0) {
                answer.bModule = pEntry->bModule ? TRUE : FALSE;
                return answer;
            }
        }
    }
    answer.bModule = ProbeNeSignature(pszPath);
    answer.bProbed = true;
    return answer;
}

BOOL CProbeMemo::Note(LPCSTR pszPath, const kettrix::machine::EntryDetails* pStamp, Answer answer) {
    // Without a stamp nothing is recorded, and this call does not mark an entry of the path as
    // seen.
    if (!pStamp) {
        return answer.bModule;
    }
    const Stamp stamp = StampOf(*pStamp);
    // A line number beyond the loaded entries means the file had no such path; it may still have
    // been added earlier in this run.
    Entry* pEntry = answer.nLine < m_entries.size() ? &m_entries[answer.nLine] : FindAdded(pszPath);
    if (!answer.bProbed) {
        // An answer from the memo is accepted once per entry and run. Its stamp matched in Test,
        // so only the seen mark needs setting.
        if (pEntry && !pEntry->bSeen) {
            pEntry->bSeen = true;
            return answer.bModule;
        }
        // Met twice in one run: opened again.
        answer.bModule = ProbeNeSignature(pszPath);
        answer.bProbed = true;
    }
    if (!pEntry) {
        const auto [it, bNew] = m_added.try_emplace(pszPath);
        it->second.path = it->first;
        pEntry = &it->second;
        m_bChanged = true;
    }
    const bool bModule = answer.bModule != FALSE;
    // Compared before the assignments below overwrite the old values; afterwards no difference
    // could be found.
    m_bChanged = m_bChanged || !(pEntry->stamp == stamp) || pEntry->bModule != bModule;
    pEntry->stamp = stamp;
    pEntry->bModule = bModule;
    pEntry->bSeen = true;
    return answer.bModule;
}

void CProbeMemo::Save() {
    std::vector<const Entry*> seen;
    seen.reserve(m_entries.size() + m_added.size());
    for (const Entry& entry : m_entries) {
        if (entry.bSeen) {
            seen.push_back(&entry);
        } else {
            // A path not met in this run is dropped, which alone is reason enough to rewrite the
            // file.
            m_bChanged = true;
        }
    }
    if (!m_bChanged) {
        return;
    }
    // Added entries need no test of bSeen, because Note sets it whenever it adds one.
    for (const auto& [path, entry] : m_added) {
        seen.push_back(&entry);
    }
    std::sort(seen.begin(), seen.end(),
              [](const Entry* a, const Entry* b) { return a->path < b->path; });
    const Stream file(dos_fopen(m_strPath, "wb"));
    if (!file) {
        return;
    }
    bool bWritten = std::fputs(kHeading, file.get()) >= 0;
    for (const Entry* pEntry : seen) {
        bWritten = bWritten &&
                   std::fprintf(file.get(), "%" PRIu64 " %" PRId64 " %ld %" PRIu64 " %u %.*s\n",
                                pEntry->stamp.size, pEntry->stamp.mtime, pEntry->stamp.mtimeNs,
                                pEntry->stamp.fileId, pEntry->bModule ? 1u : 0u,
                                static_cast<int>(pEntry->path.size()), pEntry->path.data()) > 0;
    }
    // After a failed write the memo stays marked as changed, so another Save would write it again
    // instead of returning early.
    m_bChanged = !bWritten;
}
