// CollectReferences: the imported module names, then the byte scan of the file in blocks of the
// work buffer's size less one, with one pump per block; the file is read once for both.
#include "engine/linkruns.h"
#include "engine/modulescan.h"

void CollectReferences(CHyperLinkList& list, LPCSTR pszPath, CRunHost& host) {
    const ModuleScan scan = ScanModuleFile(kettrix::drivescan::HostFileForReading(pszPath),
                                           list.m_nScanBufferSize - 1u);
    EnterReferences(list, scan, host, pszPath);
}
