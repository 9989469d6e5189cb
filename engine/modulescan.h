// The work of reference extraction that needs no window and no list: one read of a module file,
// its imported names and the byte scan over it, block by block as the work buffer would take it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/runhost.h"
#include "platform/kernel/wholefile.h"
#include "platform/win16.h"

class CHyperLinkList;

struct ModuleScan {
    BOOL bRead = FALSE;         // the file was read and its imported names too
    std::vector<CString> names; // as entered: the imported names with ".DLL", then the scan's
    std::size_t nImports = 0;   // the first names, entered before the pumps
    std::size_t nBlocks = 0;    // reads of the block size the scan stands for
};

// Reads the file once, its imported names (the record named pszPath) and the byte scan in
// blocks of nBlockSize bytes; nothing for no file and for a failed NE read. Runs on any thread:
// it touches nothing of the machine but the file.
ModuleScan ScanModuleFile(const std::optional<kettrix::kernel::HostFile>& host,
                          std::size_t nBlockSize, LPCSTR pszPath);

// What CollectReferences enters for a scanned file: the imported names, then, pumping once per
// block, the names of the scan.
void EnterReferences(CHyperLinkList& list, const ModuleScan& scan, CRunHost& host);
