// The main window as the long runs reach it: g_pMainDialog and its class.
#pragma once

#include "app/globals.h"
#include "app/maindialog.h"
