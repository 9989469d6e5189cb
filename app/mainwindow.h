// The main window, null until start-up creates it; the long runs disable it while they work.
#pragma once

#include "platform/afx/afxwin.h"

extern CDialog* g_pMainDialog;
