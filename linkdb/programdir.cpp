// The program directory global.
#include "linkdb/programdir.h"

CString g_strProgramDir;
