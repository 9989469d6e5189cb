// The steps shared by the full rebuild and the update.
#include "engine/linking.h"

namespace {

// Manages the scan buffer that the list carries during a run, and turns the names collected in
// m_mapRefs into links between records. LinkReferences writes the using side into the record at
// once and leaves the used side in CPendingUsers. AddTo has to run after the last module, or the
// used records never learn of their users.
constexpr WORD kScanBufferStep = 1024;

} // namespace

CScanBuffer::CScanBuffer(CHyperLinkList& list) : m_list(list) {
    m_list.m_nScanBufferSize = kFirstRequest;
    m_list.m_pScanBuffer = static_cast<BYTE*>(LocalAlloc(LPTR, m_list.m_nScanBufferSize));
    // 0x6000 is 24 times 1024, so the size comes down to exactly 0 and does not wrap. After 24
    // refusals the size is 0 and the pointer null.
    while (!m_list.m_pScanBuffer && m_list.m_nScanBufferSize != 0) {
        m_list.m_nScanBufferSize -= kScanBufferStep;
        if (m_list.m_nScanBufferSize != 0) {
            m_list.m_pScanBuffer = static_cast<BYTE*>(LocalAlloc(LPTR, m_list.m_nScanBufferSize));
        }
    }
}

CScanBuffer::~CScanBuffer() {
    Release();
}

void CScanBuffer::Release() {
    if (m_list.m_pScanBuffer) {
        LocalFree(m_list.m_pScanBuffer);
        // Cleared so that the destructor does not free the buffer again after an explicit Release.
        m_list.m_pScanBuffer = nullptr;
    }
}

void CPendingUsers::AddTo(CHyperLinkList& list) {
    for (const auto& [nUsed, nUser] : m_links) {
        list.GetRecord(nUsed)->m_wUsedBy.Add(nUser);
    }
    m_links.clear();
}

void LinkReferences(CHyperLinkList& list, int i, CNameResolver& resolver,
                    const ModuleTargets& known, CPendingUsers& users) {
    CHyperLinkData* pRecord = list.GetRecord(i);
    for (POSITION pos = list.m_mapRefs.GetStartPosition(); pos;) {
        CString strKey;
        CString strName;
        list.m_mapRefs.GetNextAssoc(pos, strKey, strName);
        const NameTarget* pTarget = known.Find(strName);
        std::optional<WORD> target;
        if (pTarget && pTarget->kind == TargetKind::Known) {
            // May be empty: the name was found but leads to no record to link, and the resolver is
            // not asked again.
            target = pTarget->record;
        } else {
            const CString& strPath = pRecord->m_strPath;
            const CString strFound =
                pTarget && pTarget->kind == TargetKind::SearchPath
                    ? resolver.SearchPath(strName)
                    : resolver.Resolve(strPath.Left(strPath.ReverseFind('\\') + 1), strName);
            target = LinkedRecord(list, pRecord->m_strPath, strFound);
        }
        if (!target) {
            continue;
        }
        users.Add(*target, static_cast<WORD>(i));
        pRecord->m_wUses.Add(*target);
    }
    // Emptied so that the next module does not inherit these names.
    list.m_mapRefs.RemoveAll();
}
