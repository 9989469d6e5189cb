// CWordArray: an array of unsigned 16-bit values that serializes as a count and its entries.
#pragma once

#include "platform/afx/array.h"
#include "platform/base/wintypes.h"

class CArchive;

class CWordArray : public kettrix::afx::Array<WORD> {
public:
    // The count as 16 bits, then each entry; more entries than 16 bits can count are not
    // stored. A count whose entries cannot fit in the bytes left to read is rejected as end of
    // data before any storage is taken.
    void Serialize(CArchive& ar);
};
