// Reading and rewriting the journal through the machine's files, and the digest of a backup.
#include "app/journalfile.h"

#include <cerrno>
#include <ctime>
#include <utility>
#include <zlib.h>

#include "platform/win16.h"

namespace kettrix::journal {
namespace {

constexpr char kNewJournalName[] = "BACKUPS.NEW";

// A path without a backslash comes back whole, since ReverseFind then gives -1 and Mid starts at
// 0; "C:\SAVE\A.DLL" has its last one at 7 and gives "A.DLL".
CString NameOf(const CString& strPath) {
    return strPath.Mid(strPath.ReverseFind('\\') + 1);
}

// Closes a handle on every way out.
class CHandle {
public:
    explicit CHandle(int hFile) : m_hFile(hFile) {}
    ~CHandle() {
        if (m_hFile >= 0) {
            dos_close(m_hFile);
        }
    }
    CHandle(const CHandle&) = delete;
    CHandle& operator=(const CHandle&) = delete;
    int Get() const { return m_hFile; }
    // Leaves -1 behind, so that the destructor does not close the handle again; WriteJournal needs
    // this to see the result of dos_close itself.
    int Release() { return std::exchange(m_hFile, -1); }

private:
    int m_hFile;
};

// The file's bytes, passed to onBlock as read; FALSE on a read error.
template <typename OnBlock> BOOL ReadWhole(int hFile, OnBlock onBlock) {
    unsigned char buffer[8192];
    for (;;) {
        const int nRead = dos_read(hFile, buffer, sizeof buffer);
        if (nRead < 0) {
            return FALSE;
        }
        if (nRead == 0) {
            return TRUE;
        }
        onBlock(buffer, static_cast<unsigned>(nRead));
    }
}

} // namespace

std::optional<Digest> DigestFile(LPCSTR pszPath) {
    CHandle file(dos_open(pszPath, _O_RDONLY | _O_BINARY));
    if (file.Get() < 0) {
        return std::nullopt;
    }
    uLong crc = crc32(0L, Z_NULL, 0);
    std::uint64_t nSize = 0;
    // The CRC is carried from block to block, so it does not depend on how the reads split the
    // file.
    const BOOL bRead = ReadWhole(file.Get(), [&](const unsigned char* pBytes, unsigned nCount) {
        crc = crc32(crc, pBytes, nCount);
        nSize += nCount;
    });
    // The bytes read must add up to the length the file has now: one that grew or shrank meanwhile
    // gets no digest.
    if (!bRead || nSize > UINT32_MAX || static_cast<long>(nSize) != dos_filelength(file.Get())) {
        return std::nullopt;
    }
    return Digest{static_cast<std::uint32_t>(nSize), static_cast<std::uint32_t>(crc)};
}

std::optional<std::vector<Line>> ReadJournal(const CString& strSaveDir) {
    const CString strJournal = strSaveDir + kJournalName;
    CHandle file(dos_open(strJournal, _O_RDONLY | _O_BINARY));
    if (file.Get() < 0) {
        // A missing journal counts as an empty one, so that the first backup can start it. After
        // any other error RecordBackup must stop, or it would replace lines it never read.
        if (errno == ENOENT) {
            return std::vector<Line>();
        }
        return std::nullopt;
    }
    std::string bytes;
    if (!ReadWhole(file.Get(), [&](const unsigned char* pBytes, unsigned nCount) {
            bytes.append(reinterpret_cast<const char*>(pBytes), nCount);
        })) {
        return std::nullopt;
    }
    return ParseJournal(bytes);
}

BOOL WriteJournal(const CString& strSaveDir, const std::vector<Line>& lines) {
    std::string bytes;
    for (const Line& line : lines) {
        bytes += line.text;
        bytes += '\n';
    }
    const CString strNew = strSaveDir + kNewJournalName;
    // A new journal left by a writer that was stopped is no one's: this is the one writer.
    dos_removeplain(strNew);
    // With _O_EXCL the open fails if the name still exists, so nothing is written into a file that
    // could not be removed.
    CHandle file(dos_open(strNew, _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY));
    if (file.Get() < 0) {
        return FALSE;
    }
    // A short write counts as a failure, and the commit comes before the replacement, so that the
    // journal's name never passes to unsynced bytes.
    const BOOL bWritten =
        dos_write(file.Get(), bytes.data(), static_cast<unsigned>(bytes.size())) ==
            static_cast<int>(bytes.size()) &&
        dos_commit(file.Get()) == 0;
    // The order matters: the file is closed in either case, and ReplaceFile is reached only when
    // write, commit and close have all succeeded.
    if (dos_close(file.Release()) != 0 || !bWritten ||
        ReplaceFile(strSaveDir + kJournalName, strNew) != 0) {
        dos_removeplain(strNew);
        return FALSE;
    }
    return TRUE;
}

BOOL RecordBackup(const CString& strSaveDir, const CString& strOriginal, const CString& strBackup,
                  const CString& strEarlierMovedTo) {
    const auto digest = DigestFile(strBackup);
    auto lines = ReadJournal(strSaveDir);
    if (!digest || !lines) {
        return FALSE;
    }
    if (!strEarlierMovedTo.IsEmpty()) {
        const std::string strEarlierName(NameOf(strBackup).View());
        // Searched from the end, as a name can recur and the latest line is the one meant. This
        // must come before the new line is added, which bears the same name and would be found
        // first. Damaged lines have no entry and are passed over.
        for (auto line = lines->rbegin(); line != lines->rend(); ++line) {
            if (line->entry && line->entry->backupName == strEarlierName) {
                line->entry->backupName = NameOf(strEarlierMovedTo).View();
                // WriteJournal writes the text and ignores the entry, so a changed entry needs its
                // text formed anew.
                line->text = FormatLine(*line->entry);
                break;
            }
        }
    }
    Entry entry;
    entry.time = static_cast<std::int64_t>(std::time(nullptr));
    entry.size = digest->size;
    entry.crc = digest->crc;
    entry.backupName = NameOf(strBackup).View();
    entry.originalPath = strOriginal.View();
    lines->push_back(Line{FormatLine(entry), entry, {}});
    return WriteJournal(strSaveDir, *lines);
}

} // namespace kettrix::journal
