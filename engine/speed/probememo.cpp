// The probe memo: a heading, the machine's drives, one text line per candidate file, and the
// CRC-32 of everything before it.
#include "engine/speed/probememo.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <sys/stat.h>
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
class SealWriter {
public:
    using Sink = std::function<void(std::string_view)>;

    SealWriter(const Sink& sink, std::string_view machineLine) : m_sink(sink), m_crc(Checksum({})) {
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
        char checksumText[kChecksumLine + 1];
        std::snprintf(checksumText, sizeof checksumText, "%s%08" PRIx32 "\n", kChecksumWord, m_crc);
        m_sink(std::string_view(checksumText, kChecksumLine));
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
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using Stream = std::unique_ptr<std::FILE, StreamCloser>;

// The whole stream, read in one block as far as its size tells and on to its end; false on a
// read fault.
bool ReadWhole(std::FILE* file, std::string& text) {
    struct stat status {};
    const std::size_t size = fstat(fileno(file), &status) == 0 && status.st_size > 0
                                 ? static_cast<std::size_t>(status.st_size)
                                 : 0;
    // One byte more than the size: a read that fills it says the file grew meanwhile.
    text.resize(size + 1);
    std::size_t got = 0;
    while ((got += std::fread(text.data() + got, 1, text.size() - got, file)) == text.size()) {
        text.resize(text.size() * 2);
    }
    text.resize(got);
    return !std::ferror(file);
}

// Takes the first line of the text, with its line feed (a last one may have none); false at
// the end of the text.
bool NextLine(std::string_view& text, std::string_view& line) {
    if (text.empty()) {
        return false;
    }
    const std::size_t end = text.find('\n');
    line = text.substr(0, end == std::string_view::npos ? text.size() : end + 1);
    text.remove_prefix(line.size());
    return true;
}

} // namespace

ProbeMemo::ProbeMemo(const CString& programDir, Use use)
    : m_path(programDir + kFileName), m_newPath(programDir + kNewFileName) {
    m_changed = true;
    if (use == Use::RecordOnly) {
        return;
    }
    const Stream file(dos_fopen(m_path, "rb"));
    m_changed = !file || !Load(file.get());
    m_seen.resize(m_entries.size());
}

std::string ProbeMemo::MachineLine() {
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

bool ProbeMemo::Load(std::FILE* file) {
    if (!ReadWhole(file, m_text)) {
        m_text = {};
        return false;
    }
    std::string_view rest(m_text);
    std::string_view line;
    if (!NextLine(rest, line) || line != kHeading || !NextLine(rest, line) ||
        line != MachineLine() + '\n') {
        m_text = {};
        return false; // another memo, or one written for other drives: its ids mean other files
    }
    m_entries.reserve(static_cast<std::size_t>(std::count(rest.begin(), rest.end(), '\n')));
    // The last line is the checksum of the rest: a memo cut, grown or changed by one bit
    // teaches nothing, and every candidate is tested again. No entry line starts as it does.
    bool whole = false;
    while (NextLine(rest, line)) {
        if (line.starts_with(kChecksumWord)) {
            std::uint32_t stored = 0;
            const char* const digits = line.data() + std::strlen(kChecksumWord);
            const std::string_view sealed(m_text.data(),
                                          static_cast<std::size_t>(line.data() - m_text.data()));
            whole = line.size() == kChecksumLine && line.back() == '\n' &&
                    std::from_chars(digits, line.data() + kChecksumLine - 1, stored, 16).ptr ==
                        line.data() + kChecksumLine - 1 &&
                    rest.empty() && stored == Checksum(sealed);
            break;
        }
        if (!line.ends_with('\n') || !TakeEntry(line.substr(0, line.size() - 1))) {
            break;
        }
    }
    // Written in order of paths, each once: anything else was not written by a run.
    whole = whole && std::adjacent_find(m_entries.begin(), m_entries.end(),
                                        [this](const Entry& a, const Entry& b) {
                                            return PathOf(a) >= PathOf(b);
                                        }) == m_entries.end();
    if (!whole) {
        m_entries = {};
        m_text = {};
        return false;
    }
    return true;
}

bool ProbeMemo::TakeEntry(std::string_view line) {
    Entry entry;
    unsigned module = 0;
    if (!ReadNumber(line, entry.stamp.size) || !ReadNumber(line, entry.stamp.mtime) ||
        !ReadNumber(line, entry.stamp.mtimeNs) || !ReadNumber(line, entry.stamp.fileId) ||
        !ReadNumber(line, module) || module > 1 || line.empty() ||
        line.size() > std::numeric_limits<std::uint32_t>::max() ||
        m_entries.size() >= std::numeric_limits<std::uint32_t>::max()) {
        return false;
    }
    entry.offset = static_cast<std::size_t>(line.data() - m_text.data());
    entry.length = static_cast<std::uint32_t>(line.size());
    entry.module = module != 0;
    m_entries.push_back(entry);
    return true;
}

std::string ProbeMemo::Seal(std::string_view lines) {
    std::string text;
    const SealWriter::Sink sink = [&](std::string_view piece) { text.append(piece); };
    SealWriter writer(sink, MachineLine());
    writer.Append(lines);
    writer.Finish();
    return text;
}

ProbeMemo::Stamp ProbeMemo::StampOf(const kettrix::drivescan::EntryDetails& details) {
    return Stamp{details.size, static_cast<std::int64_t>(details.mtime), details.mtimeNs,
                 details.fileId};
}

const ProbeMemo::Entry* ProbeMemo::FindInFile(std::string_view path, std::size_t hint) const {
    if (hint < m_entries.size() && PathOf(m_entries[hint]) == path) {
        return &m_entries[hint];
    }
    const auto it = std::lower_bound(
        m_entries.begin(), m_entries.end(), path,
        [this](const Entry& entry, std::string_view key) { return PathOf(entry) < key; });
    return it != m_entries.end() && PathOf(*it) == path ? &*it : nullptr;
}

std::string_view ProbeMemo::PathOf(const Entry& entry) const {
    return std::string_view(m_text).substr(entry.offset, entry.length);
}

std::string_view ProbeMemo::PathOf(const Added& added) const {
    return std::string_view(m_addedPaths).substr(added.offset, added.length);
}

ProbeMemo::Answer ProbeMemo::Test(LPCSTR path, const kettrix::drivescan::EntryDetails* details,
                                  Cursor& cursor) const {
    Answer answer;
    if (details) {
        const Stamp stamp = StampOf(*details);
        const Entry* entry = FindInFile(path, cursor.next);
        if (entry) {
            answer.line = static_cast<std::size_t>(entry - m_entries.data());
            cursor.next = answer.line + 1;
            if (entry->stamp == stamp && stamp.fileId != 0) {
                answer.module = entry->module ? TRUE : FALSE;
                return answer;
            }
        }
    }
    answer.module = ProbeNeSignature(path);
    answer.probed = true;
    return answer;
}

BOOL ProbeMemo::Note(LPCSTR path, const kettrix::drivescan::EntryDetails* details, Answer answer) {
    if (!details) {
        return answer.module;
    }
    const Stamp stamp = StampOf(*details);
    const bool inFile = answer.line < m_entries.size();
    Seen* seen = inFile ? &m_seen[answer.line] : nullptr;
    if (!answer.probed && seen && seen->met) {
        // Met twice in one run: opened again.
        answer.module = ProbeNeSignature(path);
        answer.probed = true;
    }
    const bool module = answer.module != FALSE;
    if (inFile) {
        const Entry& line = m_entries[answer.line];
        const bool same = line.stamp == stamp && stamp.fileId != 0 && line.module == module;
        seen->unchanged = same && (!seen->met || seen->unchanged);
        seen->met = true;
        seen->module = module;
        if (line.stamp == stamp) {
            seen->restamp = kFileStamp;
        } else if (seen->restamp == kFileStamp) {
            seen->restamp = static_cast<std::uint32_t>(m_restamps.size());
            m_restamps.push_back(stamp);
        } else {
            m_restamps[seen->restamp] = stamp;
        }
        m_changed = m_changed || !same;
        return answer.module;
    }
    // A path met twice is kept twice until the memo is written: SortAdded keeps the later.
    const std::string_view text(path);
    m_added.push_back(
        Added{m_addedPaths.size(), static_cast<std::uint32_t>(text.size()), module, stamp});
    m_addedPaths.append(text);
    m_changed = true;
    return answer.module;
}

std::optional<std::uint64_t> ProbeMemo::FileIdOf(LPCSTR path) const {
    const Entry* entry = FindInFile(path);
    if (!entry || entry->stamp.fileId == 0) {
        return std::nullopt;
    }
    return entry->stamp.fileId;
}

BOOL ProbeMemo::Unchanged(LPCSTR path) const {
    const Entry* entry = FindInFile(path);
    return entry ? UnchangedAt(static_cast<std::size_t>(entry - m_entries.data())) : FALSE;
}

void ProbeMemo::SortAdded() {
    // In order of paths, and of noting for one path (offsets grow as paths are noted).
    std::sort(m_added.begin(), m_added.end(), [this](const Added& a, const Added& b) {
        const std::string_view pathA = PathOf(a);
        const std::string_view pathB = PathOf(b);
        return pathA != pathB ? pathA < pathB : a.offset < b.offset;
    });
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_added.size(); ++i) {
        if (i + 1 < m_added.size() && PathOf(m_added[i]) == PathOf(m_added[i + 1])) {
            continue; // noted again later
        }
        m_added[kept++] = m_added[i];
    }
    m_added.resize(kept);
}

void ProbeMemo::Write(const std::function<void(std::string_view)>& sink) const {
    SealWriter writer(sink, MachineLine());
    const auto line = [&](std::string_view path, const Stamp& stamp, bool module) {
        char numbers[128];
        const int length =
            std::snprintf(numbers, sizeof numbers, "%" PRIu64 " %" PRId64 " %ld %" PRIu64 " %u ",
                          stamp.size, stamp.mtime, stamp.mtimeNs, stamp.fileId, module ? 1u : 0u);
        writer.Append(std::string_view(numbers, static_cast<std::size_t>(length)));
        writer.Append(path);
        writer.Append("\n");
    };
    // The file's lines met this run and the added paths, each in order of paths: merged.
    std::size_t next = 0;
    const auto skipUnseen = [&] {
        while (next < m_entries.size() && !m_seen[next].met) {
            ++next; // a path gone since
        }
    };
    skipUnseen();
    auto added = m_added.begin();
    while (next < m_entries.size() || added != m_added.end()) {
        if (added == m_added.end() ||
            (next < m_entries.size() && PathOf(m_entries[next]) < PathOf(*added))) {
            const Seen& seen = m_seen[next];
            line(PathOf(m_entries[next]),
                 seen.restamp == kFileStamp ? m_entries[next].stamp : m_restamps[seen.restamp],
                 seen.module);
            ++next;
            skipUnseen();
        } else {
            line(PathOf(*added), added->stamp, added->module);
            ++added;
        }
    }
    writer.Finish();
}

BOOL ProbeMemo::Save() {
    for (const Seen& seen : m_seen) {
        m_changed = m_changed || !seen.met; // a path gone since
    }
    if (!m_changed) {
        return TRUE;
    }
    SortAdded();
    // A new file, complete and on the medium, replaces the old one: a memo is never half
    // written. One left by a run that stopped is taken away first.
    dos_remove(m_newPath);
    CFile file;
    if (!file.Open(m_newPath, CFile::modeCreateNew)) {
        return TRUE;
    }
    try {
        Write([&file](std::string_view piece) {
            file.Write(piece.data(), static_cast<UINT>(piece.size()));
        });
        file.Flush();
        file.Close();
        CFile::Replace(m_path, m_newPath);
        m_changed = false;
    } catch (const CFileException& e) {
        file.Abort();
        dos_remove(m_newPath);
        // A link stays a link until someone takes it away: every later run would skip the
        // memo without a word.
        return e.m_lOsError == ERROR_CANT_RESOLVE_FILENAME ? FALSE : TRUE;
    } catch (const CException&) {
        file.Abort();
        dos_remove(m_newPath);
    }
    return TRUE;
}

CString ProbeMemo::Path() const {
    return m_path;
}
