// The program-wide objects the dialogs share.
#pragma once

#include "platform/afx/afxwin.h"

// The normal-weight dialog font; empty until start-up creates it.
extern CFont g_fontNormal;
