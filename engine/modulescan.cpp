// One read and one scan of a module file, and the entry of its names into the list.
#include "engine/modulescan.h"

#include <cstdio>
#include <memory>
#include <new>

#include "engine/speed/seennames.h"
#include "linkdb/hyperlinklist.h"
#include "module/ne_bytes.h"
#include "module/refscan.h"
#include "res/resource.h"

namespace {

const char kImportSuffix[] = ".DLL";

// The later parts of a long file come in this size: small enough to stay in the processor's
// cache between the read that fills it and the scan that follows.
constexpr std::size_t kStreamPart = 256u << 10;

static_assert(refscan::kWindowSize <= SeenNames::kLongest, "every name the scan gives fits a key");

struct StreamCloser {
    void operator()(std::FILE* pFile) const { std::fclose(pFile); }
};

} // namespace

namespace {

// Imported names, then the byte scan over the head and, while bMore, the parts readMore gives
// into the same buffer (none at the end).
template <typename ReadMore>
ModuleScan ScanBytes(const BYTE* pBuffer, std::size_t nGot, bool bMore, ReadMore readMore,
                     std::size_t nBlockSize) {
    ModuleScan scan;
    // The names are gathered in room kept per thread (scans run side by side) and kept in a
    // block of their own size: one allocation per module rather than one for each growth.
    thread_local ScanNames gathered;
    gathered.Clear();
    const auto import = [&](std::string_view name) { gathered.Add(name, kImportSuffix); };
    if (!VisitNeImportedNamesInBytes(pBuffer, nGot, import)) {
        return ModuleScan();
    }
    scan.nImports = gathered.size();
    thread_local SeenNames seen;
    seen.Clear();
    CReferenceScanner scanner;
    const refscan::NameSink enter = [&](std::string_view name) {
        if (seen.Insert(name)) {
            gathered.Add(name);
        }
    };
    // The scan finds the same names on any division of the bytes; the count of blocks is
    // that of reads of the work buffer, so that the pumps match.
    std::uint64_t nTotal = 0;
    for (;;) {
        scanner.Scan(pBuffer, nGot, enter);
        nTotal += nGot;
        if (!bMore || nGot == 0) {
            break;
        }
        const std::optional<std::size_t> nPart = readMore();
        if (!nPart) {
            return ModuleScan();
        }
        nGot = *nPart;
    }
    scan.nBlocks = static_cast<std::size_t>((nTotal + nBlockSize - 1) / nBlockSize);
    scan.bRead = TRUE;
    scan.names = ScanNames(gathered);
    return scan;
}

ModuleScan NoMemoryScan() {
    ModuleScan scan;
    scan.bNoMemory = TRUE;
    return scan;
}

} // namespace

ModuleScan ScanModuleFile(const std::optional<kettrix::drivescan::HostFile>& host,
                          std::size_t nBlockSize) {
    unsigned nError = 0;
    const std::unique_ptr<std::FILE, StreamCloser> file(
        host ? kettrix::drivescan::OpenHostFileStream(*host, &nError) : nullptr);
    if (!file) {
        return ModuleScan();
    }
    // The size as the file's end tells it, so that a small file costs no more than itself.
    if (std::fseek(file.get(), 0, SEEK_END) != 0) {
        return ModuleScan();
    }
    const long lSize = std::ftell(file.get());
    if (lSize < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) {
        return ModuleScan();
    }
    const std::size_t nHead = std::min(static_cast<std::size_t>(lSize), kWholeReadLimit);
    try {
        // Not cleared first: every byte scanned is a byte read. A longer file's later parts
        // come into the start of the same buffer in turn.
        const std::unique_ptr<BYTE[]> pBuffer(new BYTE[std::max<std::size_t>(nHead, 1)]);
        const std::size_t nGot = std::fread(pBuffer.get(), 1, nHead, file.get());
        if (std::ferror(file.get())) {
            return ModuleScan();
        }
        const auto readMore = [&]() -> std::optional<std::size_t> {
            const std::size_t nPart = std::fread(pBuffer.get(), 1, kStreamPart, file.get());
            return std::ferror(file.get()) ? std::nullopt : std::optional(nPart);
        };
        return ScanBytes(pBuffer.get(), nGot, nHead == kWholeReadLimit, readMore, nBlockSize);
    } catch (const std::bad_alloc&) {
        return NoMemoryScan();
    }
}

ModuleScan ScanModuleBytes(std::span<const unsigned char> bytes, std::size_t nBlockSize) {
    try {
        return ScanBytes(
            bytes.data(), bytes.size(), false, [] { return std::optional<std::size_t>(); },
            nBlockSize);
    } catch (const std::bad_alloc&) {
        return NoMemoryScan();
    }
}

ReadModule ReadModuleFile(const CString& strPath, std::size_t nBlockSize) {
    ReadModule module;
    module.nBlockSize = nBlockSize;
    module.stamp = ReadingStamp::Before();
    const auto file = kettrix::drivescan::HostFileForReading(strPath);
    module.scan = ScanModuleFile(file, nBlockSize);
    if (file) {
        module.folder = kettrix::drivescan::ListedFolder{file->store, file->place.folder};
    }
    module.stamp.After();
    return module;
}

void EnterReferences(CHyperLinkList& list, const ModuleScan& scan, CRunHost& host, LPCSTR pszPath) {
    if (scan.bNoMemory) {
        host.Message(IDS_MODULENOMEMORY, MB_OK | MB_ICONSTOP, pszPath);
    }
    if (!scan.bRead) {
        return;
    }
    ScanNames::Reader names(scan.names);
    const auto enter = [&](std::size_t nCount) {
        for (std::size_t n = 0; n < nCount; ++n) {
            const std::string_view name = names.Next();
            const CString strName(name.data(), static_cast<int>(name.size()));
            list.m_mapRefs.SetAt(strName, strName);
        }
    };
    enter(scan.nImports);
    for (std::size_t n = 0; n < scan.nBlocks; ++n) {
        host.Pump();
    }
    enter(scan.names.size() - scan.nImports);
}
