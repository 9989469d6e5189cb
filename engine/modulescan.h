// The work of reference extraction that needs no window and no list: one read of a module file
// and the byte scan over it, block by block as the work buffer would take it.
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
    BOOL bRead = FALSE;
    std::vector<BYTE> bytes;        // the whole file, for the NE reader
    std::vector<std::string> names; // of the byte scan, each once, in the order first found
    std::size_t nBlocks = 0;        // reads of the block size the scan stands for
};

// Reads the file once and scans it in blocks of nBlockSize bytes; nothing for no file. Runs on
// any thread: it touches neither the machine nor the local heap.
ModuleScan ScanModuleFile(const std::optional<kettrix::kernel::HostFile>& host,
                          std::size_t nBlockSize);

// What CollectReferences enters for a scanned file: the imported names read from its bytes,
// then, pumping once per block, the names of the scan. Nothing when the NE read fails.
void EnterReferences(CHyperLinkList& list, LPCSTR pszPath, const ModuleScan& scan, CRunHost& host);
