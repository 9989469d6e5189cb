// The numbers of KETTSCAN's resources: dialogs, controls, menu commands, strings, pictures.
#pragma once

#include "platform/base/wintypes.h"

// Ties the program's code to its resource tables by number. Dialogs, icons and bitmaps are looked
// up in separate tables, so a number may recur between kinds: 106 is both IDD_WAIT and
// IDI_KETTRIX. Control ids are int like the id of a dialog item, the rest UINT like the lookup
// functions' parameters.
constexpr UINT IDD_MAIN = 121;
constexpr UINT IDD_WAIT = 106;
constexpr UINT IDD_FILEINFO = 104;
constexpr UINT IDD_ABOUT = 107;
constexpr UINT IDR_MAINMENU = 102;
constexpr UINT IDI_KETTRIX = 106;
// Equal to IDC_PICTURE, the control in the About box; one is a bitmap number, the other a control
// id.
constexpr UINT IDB_FEGRIX = 1016;

// Main window (121)
constexpr int IDC_INFORMATION = 1000;
constexpr int IDC_NOTICE1 = 1001;
constexpr int IDC_NOTICE2 = 1002;
constexpr int IDC_FILES = 1012;
constexpr int IDC_DELETE = 1013;
constexpr int IDC_USEDBY = 1083;
constexpr int IDC_USES = 1084;
// Progress dialog (106)
constexpr int IDC_PHASE = 1003;
constexpr int IDC_DETAIL = 1004;
constexpr int IDC_ABORT = 1005;
constexpr int IDC_NOTE1 = 1006;
constexpr int IDC_NOTE2 = 1007;
constexpr int IDC_NOTE3 = 1008;
// File information dialog (104)
constexpr int IDC_MODULENAME = 1014;
constexpr int IDC_DESCRIPTION = 1015;
// About box (107)
constexpr int IDC_PICTURE = 1016;

// Menu 102
constexpr UINT ID_FILE_EXIT = 32771;
// Menu commands start at 32771, far above the highest control id, 1084, so the two cannot be
// confused in WM_COMMAND, which carries either in wParam.
constexpr UINT ID_APP_ABOUT = 32772;
constexpr UINT ID_REBUILD_LINKS = 32773;
constexpr UINT ID_UPDATE_LINKS = 32774;

// String table
constexpr UINT IDS_NOMEMORY = 1;
constexpr UINT IDS_CONFIRMDELETE = 2;
constexpr UINT IDS_DELETEFAILED = 3;
constexpr UINT IDS_CREATEPATHFAILED = 4;
constexpr UINT IDS_BACKUPFAILED = 5;
constexpr UINT IDS_OPENFAILED = 6;
constexpr UINT IDS_CREATEFAILED = 7;
constexpr UINT IDS_READERROR = 8;
constexpr UINT IDS_WRITEERROR = 9;
constexpr UINT IDS_READINGFILES = 10;
constexpr UINT IDS_BUILDINGLINKS = 11;
constexpr UINT IDS_LISTMISSING = 12;
constexpr UINT IDS_ANALYSINGFILES = 13;
constexpr UINT IDS_UPDATINGLINKS = 14;
constexpr UINT IDS_NOACCESS = 15;
constexpr UINT IDS_LISTBUSY = 16;
constexpr UINT IDS_SAVEFAILED = 17;
// The causes that fill in message 17.
constexpr UINT IDS_CAUSE_DISKFULL = 18;
// The causes run from 18 to 24; 25 begins ordinary messages again.
constexpr UINT IDS_CAUSE_READONLY = 19;
constexpr UINT IDS_CAUSE_NOACCESS = 20;
constexpr UINT IDS_CAUSE_NOPATH = 21;
constexpr UINT IDS_CAUSE_WRITEERROR = 22;
constexpr UINT IDS_CAUSE_LINK = 23;
constexpr UINT IDS_CAUSE_WRITEPROTECT = 24;
constexpr UINT IDS_LISTLOCKFAILED = 25;
constexpr UINT IDS_ISLINK = 26;
constexpr UINT IDS_FILECHANGED = 27;
// The runs' own texts, in a block of their own after the program's numbered messages.
constexpr UINT IDS_RECORDLIMIT = 200;
// This block starts at 200, which leaves 28 to 199 unused between the two.
constexpr UINT IDS_CHANGESFOUND = 201;
constexpr UINT IDS_NEWFILES = 202;
constexpr UINT IDS_DELETEDFILES = 203;
constexpr UINT IDS_MODULENOMEMORY = 204;
constexpr UINT IDS_NOTLISTEDFILE = 205;
