// CHyperLinkData: the record of one module, with its links to other records by position.
#pragma once

#include "platform/afx.h"
#include "platform/win16.h"

// The states of a record, as HYPERLINK.HYP stores them.
constexpr BYTE RECORD_STATE_NEW = 0;    // entered by the update, not yet analysed
constexpr BYTE RECORD_STATE_ACTIVE = 1; // a module with its links
constexpr BYTE RECORD_STATE_FREE = 2;   // a free slot, path and links empty

class CHyperLinkData : public CObject {
public:
    CHyperLinkData() = default;

    const CRuntimeClass* GetRuntimeClass() const override;
    // Path, state, uses, used-by.
    void Serialize(CArchive& ar) override;

    static const CRuntimeClass classCHyperLinkData;

    CString m_strPath; // full DOS path; empty for a free slot
    BYTE m_byStatus = RECORD_STATE_NEW;
    CWordArray m_wUses;   // positions of the records this module uses
    CWordArray m_wUsedBy; // positions of the records that use this module
};
