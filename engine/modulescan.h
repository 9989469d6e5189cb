// The work of reference extraction that needs no window and no list: one read of a module file,
// its imported names and the byte scan over it, block by block as the work buffer would take it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/runhost.h"
#include "engine/speed/readingstamp.h"
#include "platform/drivescan.h"
#include "platform/win16.h"

class CHyperLinkList;

// The names of one scan in one buffer: a rebuild holds every module's names from the walk to the
// analysis, and dozens of names cost their bytes rather than an object each. Each name follows
// its length, so that one block holds them all; they are read in order.
class ScanNames {
public:
    ScanNames() = default;
    ScanNames(const ScanNames&) = default;
    ScanNames& operator=(const ScanNames&) = default;
    // What is moved from holds no names, as a moved-from string holds no text.
    ScanNames(ScanNames&& other) noexcept
        : m_text(std::exchange(other.m_text, {})), m_count(std::exchange(other.m_count, 0)) {}
    ScanNames& operator=(ScanNames&& other) noexcept {
        m_text = std::exchange(other.m_text, {});
        m_count = std::exchange(other.m_count, 0);
        return *this;
    }

    void Add(std::string_view name, std::string_view suffix = {}) {
        // Seven bits a byte, the low ones first: a name shorter than 128 bytes costs one.
        for (std::size_t size = name.size() + suffix.size();; size >>= 7) {
            const bool more = size >= 0x80;
            m_text.push_back(static_cast<char>((size & 0x7F) | (more ? 0x80 : 0)));
            if (!more) {
                break;
            }
        }
        m_text.append(name).append(suffix);
        ++m_count;
    }
    // Keeps the room grown, for names gathered again and again.
    void Clear() {
        m_text.clear();
        m_count = 0;
    }
    std::size_t size() const { return m_count; }

    // The names in the order entered, from the first; no more than size() of them.
    class Reader {
    public:
        explicit Reader(const ScanNames& names) : m_at(names.m_text.data()) {}
        std::string_view Next() {
            std::size_t size = 0;
            for (unsigned shift = 0;; shift += 7) {
                const auto byte = static_cast<unsigned char>(*m_at++);
                size |= static_cast<std::size_t>(byte & 0x7F) << shift;
                if (byte < 0x80) {
                    break;
                }
            }
            const std::string_view name(m_at, size);
            m_at += size;
            return name;
        }

    private:
        const char* m_at;
    };

private:
    std::string m_text;
    std::size_t m_count = 0;
};

struct ModuleScan {
    BOOL bRead = FALSE;       // the file was read and its imported names too
    BOOL bNoMemory = FALSE;   // not read: its buffers could not be had
    ScanNames names;          // as entered: the imported names with ".DLL", then the scan's
    std::size_t nImports = 0; // the first names, entered before the pumps
    std::size_t nBlocks = 0;  // reads of the block size the scan stands for
};

// Reads the file once, its imported names and the byte scan in
// blocks of nBlockSize bytes; nothing for no file and for a failed NE read. Memory stays
// bounded: a file is held whole up to kWholeReadLimit bytes, from which its NE tables are read;
// the byte scan of a longer one goes on through the rest in parts. Runs on any thread: it
// touches nothing of the machine but the file.
constexpr std::size_t kWholeReadLimit = 16u << 20;
ModuleScan ScanModuleFile(const std::optional<kettrix::drivescan::HostFile>& host,
                          std::size_t nBlockSize);
// The same over the bytes of a whole file already read, up to kWholeReadLimit of them.
ModuleScan ScanModuleBytes(std::span<const unsigned char> bytes, std::size_t nBlockSize);

// A module file as read and scanned ahead of its analysis: it holds for the block size it was
// scanned with and while no folder entry changes through the platform.
struct ReadModule {
    ModuleScan scan;
    // The module's directory; none when there is no such file.
    std::optional<kettrix::drivescan::ListedFolder> folder;
    std::size_t nBlockSize = 0;
    ReadingStamp stamp;
};

// Locates, reads and scans one module file; on any thread.
ReadModule ReadModuleFile(const CString& strPath, std::size_t nBlockSize);

// What CollectReferences enters for a scanned file: the imported names, then, pumping once per
// block, the names of the scan. A file that memory could not hold is named in a warning.
void EnterReferences(CHyperLinkList& list, const ModuleScan& scan, CRunHost& host, LPCSTR pszPath);
