// CMapStringToString: a map from byte strings to byte strings.
#pragma once

#include "platform/afx/stringmap.h"

class CMapStringToString : public kettrix::afx::StringMap<CString> {
public:
    explicit CMapStringToString(int nBlockSize = 10) : StringMap(nBlockSize) {}
};
