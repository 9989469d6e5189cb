// CHyperLinkData: its registration as a serializable class and its record body.
#include "linkdb/hyperlinkdata.h"

#include "linkdb/hypformat.h"

namespace format = kettrix::linkdb::format;

const CRuntimeClass CHyperLinkData::classCHyperLinkData{
    format::kRecordClassName, format::kRecordSchema, &AfxCreateObject<CHyperLinkData>,
    &CObject::classCObject};

const CRuntimeClass* CHyperLinkData::GetRuntimeClass() const {
    return &classCHyperLinkData;
}

// Both branches must keep the same field order. CHyperLinkList::ReadRecords counts back from the
// entry's end through used-by, uses and state to find the offset of a bad value, so it relies on
// this order too.
void CHyperLinkData::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_strPath;
        ar << m_byStatus;
    } else {
        ar >> m_strPath;
        ar >> m_byStatus;
    }
    m_wUses.Serialize(ar);
    m_wUsedBy.Serialize(ar);
}
