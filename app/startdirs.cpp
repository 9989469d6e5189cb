// The program, SAVE, Windows and system directories.
#include "app/startdirs.h"

#include "app/backup.h"
#include "app/globals.h"
#include "linkdb/listlock.h"
#include "platform/win16.h"
#include "res/resource.h"

namespace {

CString WithBackslash(LPCSTR pszDir) {
    CString str = pszDir;
    if (str.IsEmpty() || str[str.GetLength() - 1] != '\\') {
        str += '\\';
    }
    return str;
}

} // namespace

void InitDirectories(LPCSTR pszProgramFile) {
    CString strProgram = pszProgramFile;
    const int nSlash = strProgram.ReverseFind('\\');
    if (nSlash >= 0) {
        strProgram = strProgram.Left(nSlash + 1);
    }
    g_strProgramDir = strProgram;

    // Entering SAVE leaves it the current directory of its drive, which the PATH search of the
    // link resolution looks in first.
    const CString strSave = g_strProgramDir + "SAVE";
    if (dos_chdir(strSave) != 0 && dos_mkdir(strSave) != 0) {
        MessageBeep(MB_ICONSTOP);
        CString strText;
        AfxFormatString1(strText, IDS_CREATEPATHFAILED, strSave);
        AfxMessageBox(strText, MB_OK | MB_ICONSTOP);
    }
    g_strSaveDir = strSave + "\\";
    CListLock::ClearAlso(g_strSaveDir, kBackupCopyNameFormat);

    char szDir[256];
    GetWindowsDirectory(szDir, sizeof szDir);
    g_strWindowsDir = WithBackslash(szDir);
    GetSystemDirectory(szDir, sizeof szDir);
    g_strSystemDir = WithBackslash(szDir);
}
