// The probe memo: a heading, the machine's drives, one text line per candidate file, and the
// CRC-32 of everything before it.
#include "engine/speed/probememo.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <zlib.h>

#include "engine/moduleprobe.h"
#include "platform/win16.h"

namespace {

const char kFileName[] = "HYPROBE.DAT";
const char kNewFileName[] = "HYPROBE.NEW";
const char kHeading[] = "KETTRIX PROBES 2\n";
const char kMachineWord[] = "MACHINE";
const char kChecksumWord[] = "CRC32 ";
constexpr std::size_t kChecksumLine = sizeof kChecksumWord - 1 + 8 + 1; // "CRC32 xxxxxxxx\n"

// Takes the number at the start of the text and the blank after it.
template <typename T> bool ReadNumber(std::string_view& text, T& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data() + text.size() || *end != ' ') {
        return false;
    }
    text.remove_prefix(static_cast<std::size_t>(end - text.data()) + 1);
    return true;
}

// The next line without its end; the text moves past it.
std::string_view TakeLine(std::string_view& text) {
    const std::size_t nEnd = text.find('\n');
    const std::string_view line = text.substr(0, nEnd);
    text.remove_prefix(nEnd == std::string_view::npos ? text.size() : nEnd + 1);
    return line;
}

// The CRC-32 of the text, continued from that of what came before it.
std::uint32_t Checksum(std::string_view text, uLong crc = crc32(0L, Z_NULL, 0)) {
    // zlib takes its length as uInt: long texts go in parts.
    while (!text.empty()) {
        const std::size_t n = std::min<std::size_t>(text.size(), 1u << 30);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(n));
        text.remove_prefix(n);
    }
    return static_cast<std::uint32_t>(crc);
}

// The memo's text as it is made, sent to the sink through a small buffer with its checksum
// taken on the way: the heading and the drives first, the checksum line last. The whole text
// is never held, however many candidates the trees have.
class CSealWriter {
public:
    using Sink = std::function<void(std::string_view)>;

    CSealWriter(const Sink& sink, std::string_view machineLine)
        : m_sink(sink), m_crc(Checksum({})) {
        m_buffer.reserve(kBufferSize);
        Append(kHeading);
        Append(machineLine);
        Append("\n");
    }

    void Append(std::string_view text) {
        while (!text.empty()) {
            if (m_buffer.size() == kBufferSize) {
                Flush();
            }
            const std::size_t n = std::min(text.size(), kBufferSize - m_buffer.size());
            m_buffer.append(text.substr(0, n));
            text.remove_prefix(n);
        }
    }

    void Finish() {
        Flush();
        char szChecksum[kChecksumLine + 1];
        std::snprintf(szChecksum, sizeof szChecksum, "%s%08" PRIx32 "\n", kChecksumWord, m_crc);
        m_sink(std::string_view(szChecksum, kChecksumLine));
    }

private:
    static constexpr std::size_t kBufferSize = 64 * 1024;

    void Flush() {
        if (m_buffer.empty()) {
            return;
        }
        m_crc = Checksum(m_buffer, m_crc);
        m_sink(m_buffer);
        m_buffer.clear();
    }

    const Sink& m_sink;
    std::uint32_t m_crc;
    std::string m_buffer;
};

struct StreamCloser {
    void operator()(std::FILE* pFile) const { std::fclose(pFile); }
};
using Stream = std::unique_ptr<std::FILE, StreamCloser>;

} // namespace

CProbeMemo::CProbeMemo(const CString& strProgramDir, Use use)
    : m_strPath(strProgramDir + kFileName), m_strNewPath(strProgramDir + kNewFileName) {
    m_bChanged = true;
    if (use == Use::RecordOnly) {
        return;
    }
    const Stream file(dos_fopen(m_strPath, "rb"));
    char block[65536];
    bool bRead = file != nullptr;
    for (std::size_t n; bRead && (n = std::fread(block, 1, sizeof block, file.get())) > 0;) {
        m_text.append(block, n);
    }
    bRead = bRead && !std::ferror(file.get());
    m_bChanged = !bRead || !Parse();
    m_seen.resize(m_entries.size());
}

std::string CProbeMemo::MachineLine() {
    std::string line = kMachineWord;
    for (int i = 0; i < 26; ++i) {
        if (!kettrix::drivescan::Drive(i).bConfigured) {
            continue;
        }
        // The folder (or image) as the drive reaches it now; a drive moved to another folder,
        // or a folder put in the place of another, is another machine.
        const auto identity = kettrix::drivescan::DriveRootIdentity(i);
        line += ' ';
        line += static_cast<char>('A' + i);
        line += '=';
        line += identity ? *identity : std::string("-");
    }
    return line;
}

bool CProbeMemo::Parse() {
    std::string_view text = m_text;
    if (!text.starts_with(kHeading) || text.size() < kChecksumLine) {
        return false;
    }
    // The last line is the checksum of the rest: a memo cut, grown or changed by one bit
    // teaches nothing, and every candidate is tested again.
    const std::string_view trailer = text.substr(text.size() - kChecksumLine);
    std::uint32_t nStored = 0;
    const char* const pDigits = trailer.data() + std::strlen(kChecksumWord);
    if (!trailer.starts_with(kChecksumWord) || trailer.back() != '\n' ||
        std::from_chars(pDigits, trailer.data() + kChecksumLine - 1, nStored, 16).ptr !=
            trailer.data() + kChecksumLine - 1) {
        return false;
    }
    text.remove_suffix(kChecksumLine);
    if (Checksum(text) != nStored) {
        return false;
    }
    text.remove_prefix(std::strlen(kHeading));
    if (TakeLine(text) != MachineLine()) {
        return false; // written for other drives: its file ids mean other files
    }
    while (!text.empty()) {
        std::string_view line = TakeLine(text);
        Entry entry;
        unsigned nModule = 0;
        if (!ReadNumber(line, entry.stamp.size) || !ReadNumber(line, entry.stamp.mtime) ||
            !ReadNumber(line, entry.stamp.mtimeNs) || !ReadNumber(line, entry.stamp.fileId) ||
            !ReadNumber(line, nModule) || nModule > 1 || line.empty()) {
            m_entries.clear();
            return false;
        }
        entry.path = line;
        entry.bModule = nModule != 0;
        m_entries.push_back(entry);
    }
    // Written in order of paths, each once: anything else was not written by a run.
    const auto byPath = [](const Entry& a, const Entry& b) { return a.path < b.path; };
    if (std::adjacent_find(m_entries.begin(), m_entries.end(), [&](const Entry& a, const Entry& b) {
            return !byPath(a, b);
        }) != m_entries.end()) {
        m_entries.clear();
        return false;
    }
    return true;
}

std::string CProbeMemo::Seal(std::string_view lines) {
    std::string text;
    const CSealWriter::Sink sink = [&](std::string_view piece) { text.append(piece); };
    CSealWriter writer(sink, MachineLine());
    writer.Append(lines);
    writer.Finish();
    return text;
}

CProbeMemo::Stamp CProbeMemo::StampOf(const kettrix::drivescan::EntryDetails& details) {
    return Stamp{details.size, static_cast<std::int64_t>(details.mtime), details.mtimeNs,
                 details.fileId};
}

const CProbeMemo::Entry* CProbeMemo::FindInFile(std::string_view path) const {
    const auto it =
        std::lower_bound(m_entries.begin(), m_entries.end(), path,
                         [](const Entry& entry, std::string_view key) { return entry.path < key; });
    return it != m_entries.end() && it->path == path ? &*it : nullptr;
}

std::string_view CProbeMemo::PathOf(const Added& added) const {
    return std::string_view(m_addedPaths).substr(added.nOffset, added.nLength);
}

CProbeMemo::Answer CProbeMemo::Test(LPCSTR pszPath,
                                    const kettrix::drivescan::EntryDetails* pStamp) const {
    Answer answer;
    if (pStamp) {
        const Stamp stamp = StampOf(*pStamp);
        const Entry* pEntry = FindInFile(pszPath);
        if (pEntry) {
            answer.nLine = static_cast<std::size_t>(pEntry - m_entries.data());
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

BOOL CProbeMemo::Note(LPCSTR pszPath, const kettrix::drivescan::EntryDetails* pStamp,
                      Answer answer) {
    if (!pStamp) {
        return answer.bModule;
    }
    const Stamp stamp = StampOf(*pStamp);
    const bool bInFile = answer.nLine < m_entries.size();
    Seen* pSeen = bInFile ? &m_seen[answer.nLine] : nullptr;
    if (!answer.bProbed && pSeen && pSeen->bSeen) {
        // Met twice in one run: opened again.
        answer.bModule = ProbeNeSignature(pszPath);
        answer.bProbed = true;
    }
    const bool bModule = answer.bModule != FALSE;
    if (bInFile) {
        const Entry& line = m_entries[answer.nLine];
        const bool bSame = line.stamp == stamp && stamp.fileId != 0 && line.bModule == bModule;
        pSeen->bUnchanged = bSame && (!pSeen->bSeen || pSeen->bUnchanged);
        pSeen->bSeen = true;
        pSeen->stamp = stamp;
        pSeen->bModule = bModule;
        m_bChanged = m_bChanged || !bSame;
        return answer.bModule;
    }
    // A path met twice is kept twice until the memo is written: SortAdded keeps the later.
    const std::string_view path(pszPath);
    m_added.push_back(
        Added{m_addedPaths.size(), static_cast<std::uint32_t>(path.size()), stamp, bModule});
    m_addedPaths.append(path);
    m_bChanged = true;
    return answer.bModule;
}

std::optional<std::uint64_t> CProbeMemo::FileIdOf(LPCSTR pszPath) const {
    const Entry* pEntry = FindInFile(pszPath);
    if (!pEntry || pEntry->stamp.fileId == 0) {
        return std::nullopt;
    }
    return pEntry->stamp.fileId;
}

BOOL CProbeMemo::Unchanged(LPCSTR pszPath) const {
    const Entry* pEntry = FindInFile(pszPath);
    return pEntry && m_seen[static_cast<std::size_t>(pEntry - m_entries.data())].bUnchanged ? TRUE
                                                                                            : FALSE;
}

void CProbeMemo::SortAdded() {
    // In order of paths, and of noting for one path (offsets grow as paths are noted).
    std::sort(m_added.begin(), m_added.end(), [this](const Added& a, const Added& b) {
        const std::string_view pathA = PathOf(a);
        const std::string_view pathB = PathOf(b);
        return pathA != pathB ? pathA < pathB : a.nOffset < b.nOffset;
    });
    std::size_t nKept = 0;
    for (std::size_t i = 0; i < m_added.size(); ++i) {
        if (i + 1 < m_added.size() && PathOf(m_added[i]) == PathOf(m_added[i + 1])) {
            continue; // noted again later
        }
        m_added[nKept++] = m_added[i];
    }
    m_added.resize(nKept);
}

void CProbeMemo::Write(const std::function<void(std::string_view)>& sink) const {
    CSealWriter writer(sink, MachineLine());
    const auto line = [&](std::string_view path, const Stamp& stamp, bool bModule) {
        char szNumbers[128];
        const int nNumbers = std::snprintf(
            szNumbers, sizeof szNumbers, "%" PRIu64 " %" PRId64 " %ld %" PRIu64 " %u ", stamp.size,
            stamp.mtime, stamp.mtimeNs, stamp.fileId, bModule ? 1u : 0u);
        writer.Append(std::string_view(szNumbers, static_cast<std::size_t>(nNumbers)));
        writer.Append(path);
        writer.Append("\n");
    };
    // The file's lines met this run and the added paths, each in order of paths: merged.
    std::size_t nLine = 0;
    const auto skipUnseen = [&] {
        while (nLine < m_entries.size() && !m_seen[nLine].bSeen) {
            ++nLine; // a path gone since
        }
    };
    skipUnseen();
    auto added = m_added.begin();
    while (nLine < m_entries.size() || added != m_added.end()) {
        if (added == m_added.end() ||
            (nLine < m_entries.size() && m_entries[nLine].path < PathOf(*added))) {
            line(m_entries[nLine].path, m_seen[nLine].stamp, m_seen[nLine].bModule);
            ++nLine;
            skipUnseen();
        } else {
            line(PathOf(*added), added->stamp, added->bModule);
            ++added;
        }
    }
    writer.Finish();
}

BOOL CProbeMemo::Save() {
    for (const Seen& seen : m_seen) {
        m_bChanged = m_bChanged || !seen.bSeen; // a path gone since
    }
    if (!m_bChanged) {
        return TRUE;
    }
    SortAdded();
    // A new file, complete and on the medium, replaces the old one: a memo is never half
    // written. One left by a run that stopped is taken away first.
    dos_remove(m_strNewPath);
    CFile file;
    if (!file.Open(m_strNewPath, CFile::modeCreateNew)) {
        return TRUE;
    }
    try {
        Write([&file](std::string_view piece) {
            file.Write(piece.data(), static_cast<UINT>(piece.size()));
        });
        file.Flush();
        file.Close();
        CFile::Replace(m_strPath, m_strNewPath);
        m_bChanged = false;
    } catch (const CFileException& e) {
        file.Abort();
        dos_remove(m_strNewPath);
        // A link stays a link until someone takes it away: every later run would skip the
        // memo without a word.
        return e.m_lOsError == ERROR_CANT_RESOLVE_FILENAME ? FALSE : TRUE;
    } catch (const CException&) {
        file.Abort();
        dos_remove(m_strNewPath);
    }
    return TRUE;
}

CString CProbeMemo::Path() const {
    return m_strPath;
}
