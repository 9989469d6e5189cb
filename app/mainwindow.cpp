// The main window pointer.
#include "app/mainwindow.h"

CDialog* g_pMainDialog = nullptr;
