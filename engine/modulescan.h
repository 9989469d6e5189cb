// The work of reference extraction that needs no window and no list: one read of a module file,
// its imported names and the byte scan over it, block by block as the work buffer would take it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runhost.h"
#include "engine/speed/readingstamp.h"
#include "platform/drivescan.h"
#include "platform/win16.h"

class CHyperLinkList;

// The names of one scan in one buffer: a rebuild holds every module's names from the walk to the
// analysis, and dozens of names cost their bytes rather than an object each.
class ScanNames {
public:
    void Add(std::string_view name, std::string_view suffix = {}) {
        m_text.append(name).append(suffix);
        m_ends.push_back(static_cast<std::uint32_t>(m_text.size()));
    }
    // Gives back what growing left over, for names kept a while.
    void Compact() {
        m_text.shrink_to_fit();
        m_ends.shrink_to_fit();
    }
    std::size_t size() const { return m_ends.size(); }
    std::string_view operator[](std::size_t n) const {
        const std::size_t nFrom = n == 0 ? 0 : m_ends[n - 1];
        return std::string_view(m_text).substr(nFrom, m_ends[n] - nFrom);
    }

private:
    std::string m_text;
    std::vector<std::uint32_t> m_ends; // where each name ends in m_text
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
