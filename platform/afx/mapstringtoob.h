// CMapStringToOb: a map from byte strings to object pointers. It does not own the objects.
#pragma once

#include "platform/afx/flatstringmap.h"

class CObject;

class CMapStringToOb : public kettrix::afx::FlatStringMap<CObject*> {
public:
    explicit CMapStringToOb(int nBlockSize = 10) : FlatStringMap(nBlockSize) {}
};
