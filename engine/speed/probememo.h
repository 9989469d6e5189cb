// The walk's module tests of the last complete run, kept in a small file beside HYPERLINK.HYP:
// a candidate whose size, modification time and file identity are those of the last run is a
// module or not as it was then, without opening it. The file is a cache and nothing more: it
// counts only with its checksum intact and on the machine whose drives it was written for, it is
// ignored otherwise, and a full rebuild never reads it. It is written anew (a new file that
// replaces the old one) after a run that found something different.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/afx.h"
#include "platform/drivescan.h"

class ProbeMemo {
public:
    // Whether the run takes answers from the file: the rebuild opens every candidate and only
    // writes what it found.
    enum class Use { Answers, RecordOnly };

    // Reads the file of the program directory, when there is a valid one and the use asks.
    ProbeMemo(const CString& programDir, Use use);

    static constexpr std::size_t kNoLine = static_cast<std::size_t>(-1);
    struct Answer {
        BOOL module = FALSE;
        bool probed = false; // the file was opened, rather than taken as the last run found it
        std::size_t line = kNoLine; // the file's line for the path, as Test found it
    };

    // The discovery scan's module test (extension checked by the caller), answered from the
    // last run when the file's stamp (size, time and file id, as the walk read them) is
    // unchanged, otherwise by opening the file. Reads only what the file held, which nothing
    // changes during the walk: on any thread while the walk runs, each path tested once.
    // The line after the one a walk's last test found: the files of a folder are tested in the
    // order of the file's lines, and the walk meets the folders in that order too, so the next
    // test's line is most often that one. One per thread, kept from folder to folder; only a
    // hint, which the test checks.
    struct Cursor {
        std::size_t next = 0;
    };
    Answer Test(LPCSTR path, const kettrix::drivescan::EntryDetails* details, Cursor& cursor) const;
    Answer Test(LPCSTR path, const kettrix::drivescan::EntryDetails* details) const {
        Cursor cursor;
        return Test(path, details, cursor);
    }
    // Takes the answer of Test (with the same stamp) for this run, on the walking thread; the
    // result of the test. Without a stamp nothing is kept.
    BOOL Note(LPCSTR path, const kettrix::drivescan::EntryDetails* details, Answer answer);

    // After the walk: the file held this path with the stamp the walk read now, so that what
    // was learnt from its bytes then still holds. FALSE for a path new to the file, changed,
    // met without a stamp or not met at all.
    BOOL Unchanged(LPCSTR path) const;
    // The same for the file's line that Test gave for the path (kNoLine for none).
    BOOL UnchangedAt(std::size_t line) const {
        return line < m_seen.size() && m_seen[line].unchanged ? TRUE : FALSE;
    }

    // The file id the last run read for a path, when the file holds it with one.
    std::optional<std::uint64_t> FileIdOf(LPCSTR path) const;

    // The candidates of the last run's tests in the file: the size of the trees walked then.
    std::size_t LastRunCandidates() const { return m_entries.size(); }

    // Writes the tests of this run when they differ from the file's; for complete runs whose
    // list was saved only. A failure leaves the old file, which the next run checks as always.
    // FALSE when the file is a link, which is never written through: it stays until removed.
    BOOL Save();
    // The file's DOS path.
    CString Path() const;

    // A whole memo file of this machine around the given entry lines (each ending in a line
    // feed): its heading, its drives and its checksum.
    static std::string Seal(std::string_view lines);

private:
    struct Stamp {
        std::uint64_t size = 0;
        std::int64_t mtime = 0;
        long mtimeNs = 0;
        std::uint64_t fileId = 0;
        bool operator==(const Stamp&) const = default;
    };
    // A line of the file: its path in the file's text.
    struct Entry {
        std::size_t offset = 0;
        std::uint32_t length = 0;
        bool module = false;
        Stamp stamp;
    };
    // A path the file does not hold, as this run found it: its text in m_addedPaths, so that a
    // rebuild of many thousand candidates keeps no string or map node per path.
    struct Added {
        std::size_t offset = 0;
        std::uint32_t length = 0;
        bool module = false;
        Stamp stamp;
    };
    // What this run found for a line of the file; apart from the lines, which workers read. A
    // stamp other than the file's goes to m_restamps: in an update most files are as they were.
    static constexpr std::uint32_t kFileStamp = static_cast<std::uint32_t>(-1);
    struct Seen {
        std::uint32_t restamp = kFileStamp; // into m_restamps, or the line's own stamp
        bool met = false;
        bool unchanged = false;
        bool module = false;
    };

    static Stamp StampOf(const kettrix::drivescan::EntryDetails& details);
    // The drives the file was written for: each drive's letter and the identity of its root.
    static std::string MachineLine();
    // Reads the whole file and takes its lines into m_entries; false (and no entries) for anything
    // but a whole memo.
    bool Load(std::FILE* file);
    // One line of the file, without its line feed, into m_entries; false when it is none.
    bool TakeEntry(std::string_view line);
    // The line of the file for a path, or nullptr; the line at hint is tried first.
    const Entry* FindInFile(std::string_view path, std::size_t hint = kNoLine) const;
    std::string_view PathOf(const Entry& entry) const;
    std::string_view PathOf(const Added& added) const;
    // Orders the added paths, each once (the last noted, for one met twice).
    void SortAdded();
    // Sends the whole memo of this run to the sink, in pieces.
    void Write(const std::function<void(std::string_view)>& sink) const;

    CString m_path;
    CString m_newPath;
    std::string m_text;            // the file as read, which the lines' paths point into
    std::vector<Entry> m_entries;  // the file's lines, by path
    std::vector<Seen> m_seen;      // by line of the file
    std::vector<Stamp> m_restamps; // the stamps met this run that differ from the file's
    std::string m_addedPaths;      // the added paths, one after another
    std::vector<Added> m_added;    // paths the file does not hold, as noted
    bool m_changed = false;
};
