// CLinkIndex: the value of the list's path index, holding one record position.
#pragma once

#include "platform/afx.h"
#include "platform/win16.h"

class CLinkIndex : public CObject {
public:
    explicit CLinkIndex(WORD nIndex) : m_nIndex(nIndex) {}

    WORD m_nIndex;
};
