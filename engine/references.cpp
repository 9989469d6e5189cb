// CHyperLinkList::CollectReferences: the imported module names, then the byte scan of the file
// in blocks of the work buffer's size less one, with one message pump per block; the file is
// read once for both.
#include "engine/modulescan.h"
#include "linkdb/hyperlinklist.h"
#include "platform/kernel/wholefile.h"

void CHyperLinkList::CollectReferences(LPCSTR pszPath) {
    const ModuleScan scan =
        ScanModuleFile(kettrix::kernel::HostFileForReading(pszPath), m_nScanBufferSize - 1u);
    EnterReferences(*this, pszPath, scan);
}
