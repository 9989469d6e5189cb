// The probe memo: one text line per candidate file.
#include "engine/probememo.h"

#include <cinttypes>
#include <cstdio>
#include <memory>

#include "engine/moduleprobe.h"
#include "platform/win16.h"

namespace {

const char kFileName[] = "HYPROBE.DAT";
const char kHeading[] = "KETTRIX PROBES 1\n";
constexpr std::size_t kLineSize = MAX_DOS_PATH + 96;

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
    char szLine[kLineSize];
    if (!file || !std::fgets(szLine, sizeof szLine, file.get()) ||
        std::string(szLine) != kHeading) {
        m_bChanged = true;
        return;
    }
    while (std::fgets(szLine, sizeof szLine, file.get())) {
        Entry entry;
        unsigned nModule = 0;
        int nPathAt = 0;
        if (std::sscanf(szLine, "%" SCNu64 " %" SCNd64 " %ld %" SCNu64 " %u %n", &entry.stamp.size,
                        &entry.stamp.mtime, &entry.stamp.mtimeNs, &entry.stamp.fileId, &nModule,
                        &nPathAt) != 5 ||
            nPathAt == 0) {
            // A damaged file teaches nothing: every candidate is tested again.
            m_entries.clear();
            m_bChanged = true;
            return;
        }
        std::string path = szLine + nPathAt;
        while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) {
            path.pop_back();
        }
        entry.bModule = nModule != 0;
        m_entries[path] = entry;
    }
}

BOOL CProbeMemo::IsModule(LPCSTR pszPath, const kettrix::machine::EntryDetails* pStamp) {
    if (!pStamp) {
        return ProbeNeSignature(pszPath);
    }
    const kettrix::machine::EntryDetails& details = *pStamp;
    const Stamp stamp{details.size, static_cast<std::int64_t>(details.mtime), details.mtimeNs,
                      details.fileId};
    Entry& entry = m_entries[pszPath];
    if (!entry.bSeen && entry.stamp == stamp && entry.stamp.fileId != 0) {
        entry.bSeen = true;
        return entry.bModule ? TRUE : FALSE;
    }
    const BOOL bModule = ProbeNeSignature(pszPath);
    m_bChanged = m_bChanged || !(entry.stamp == stamp) || entry.bModule != (bModule != FALSE);
    entry = Entry{stamp, bModule != FALSE, true};
    return bModule;
}

void CProbeMemo::Save() {
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->second.bSeen) {
            ++it;
        } else {
            it = m_entries.erase(it);
            m_bChanged = true;
        }
    }
    if (!m_bChanged) {
        return;
    }
    const Stream file(dos_fopen(m_strPath, "wb"));
    if (!file) {
        return;
    }
    bool bWritten = std::fputs(kHeading, file.get()) >= 0;
    for (const auto& [path, entry] : m_entries) {
        bWritten =
            bWritten && std::fprintf(file.get(), "%" PRIu64 " %" PRId64 " %ld %" PRIu64 " %u %s\n",
                                     entry.stamp.size, entry.stamp.mtime, entry.stamp.mtimeNs,
                                     entry.stamp.fileId, entry.bModule ? 1u : 0u, path.c_str()) > 0;
    }
    m_bChanged = !bWritten;
}
