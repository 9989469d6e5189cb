// CHyperLinkData: the record of one module, with its links to other records by position.
#pragma once

#include "platform/afx.h"
#include "platform/win16.h"

class CHyperLinkData : public CObject {
public:
    CHyperLinkData() = default;

    const CRuntimeClass* GetRuntimeClass() const override;
    // Path, state, uses, used-by.
    void Serialize(CArchive& ar) override;

    static const CRuntimeClass classCHyperLinkData;

    CString m_strPath;    // full DOS path; empty for a free slot
    BYTE m_byStatus = 0;  // 1 active, 2 free slot, 0 entered by the update, not yet analysed
    CWordArray m_wUses;   // positions of the records this module uses
    CWordArray m_wUsedBy; // positions of the records that use this module
};
