// The walk shared by the discovery scan and the update's scan: every NE module of a tree, files
// of a directory before its subdirectories, with the cancel test on entry to every directory.
#pragma once

#include <functional>

#include "platform/kernel/wintypes.h"

class CWaitDialog;

// Receives the full path of each module found; FALSE stops the walk (the list is full).
using ModuleSink = std::function<BOOL(LPCSTR pszPath)>;

// FALSE when g_bAbort stopped the walk at this level or below, or the sink stopped it.
BOOL WalkModuleTree(LPCSTR pszPattern, CWaitDialog* pDlg, const ModuleSink& onModule);
