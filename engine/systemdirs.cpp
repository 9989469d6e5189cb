// The Windows and system directories.
#include "engine/systemdirs.h"

CString g_strWindowsDir;
CString g_strSystemDir;
