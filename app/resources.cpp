// KETTSCAN's resources: the dialog templates (in dialog units), menu 102, the string table,
// and the version.
#include "app/resources.h"

#include "app/pictures.h"
#include "platform/win16.h"
#include "res/resource.h"

namespace {

using kettrix::res::ControlKind;
using kettrix::res::DialogItem;
using kettrix::res::DialogTemplate;
using kettrix::res::MenuItem;
using kettrix::res::MenuTemplate;
using kettrix::res::Picture;
using kettrix::res::StringEntry;
// Short names for the control kinds keep the item tables below in columns. In those tables the id
// -1 stands only on frames and fixed texts; a control that code has to reach needs an id of its
// own.
constexpr auto LeftText = ControlKind::LeftText;
constexpr auto CenterText = ControlKind::CenterText;
constexpr auto BlackFrame = ControlKind::BlackFrame;
constexpr auto PushButton = ControlKind::PushButton;
constexpr auto DefPushButton = ControlKind::DefPushButton;
// The three list boxes of the main window are the only rows with a style of their own,
// kModuleList. Their LBS_SORT must agree with the order in which CMainDialog::FillFileList adds
// the paths.
constexpr auto ListBox = ControlKind::ListBox;

// Single selection, notifying, sorted, both scroll bars, no integral height (0x103).
constexpr DWORD kModuleList =
    LBS_NOTIFY | LBS_SORT | LBS_NOINTEGRALHEIGHT | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP;

// The maker's notice lines, shown in the main window and the About box.
constexpr const char* kNoticeName = "Kettrix-Team";
// Its row has an id, as has that of kNoticeName, because CMainDialog gives both the normal-weight
// font. In either dialog the row is 174 units wide and one line high, so a longer text has to fit
// that.
constexpr const char* kNoticeAddress = "Quelltext und Hinweise: siehe README";
// Its rows have the id -1, so CMainDialog does not bind this line and it keeps the font of the
// template.
constexpr const char* kNoticeRights = "Freie Software";

// clang-format off
constexpr DialogItem kMainItems[] = {
    // id              kind           x    y    cx   cy   text
    {-1,              BlackFrame,    4,   3,   238, 173},
    {-1,              LeftText,      9,   9,   21,  8,   "Datei:"},
    {IDC_FILES,       ListBox,       9,   18,  228, 41,  "", kModuleList},
    {-1,              LeftText,      9,   62,  59,  8,   "Wird benutzt von:"},
    {IDC_USEDBY,      ListBox,       9,   72,  228, 39,  "", kModuleList},
    {-1,              LeftText,      9,   118, 50,  8,   "Benutzt selbst:"},
    {IDC_USES,        ListBox,       9,   129, 228, 39,  "", kModuleList},
    {1,               PushButton,    182, 216, 58,  14,  "&Beenden"},
    {IDC_INFORMATION, PushButton,    182, 199, 58,  14,  "Informationen"},
    {-1,              CenterText,    24,  180, 137, 8,   ""},
    {IDC_NOTICE1,     CenterText,    62,  191, 61,  8,   kNoticeName},
    {IDC_NOTICE2,     CenterText,    6,   201, 174, 8,   kNoticeAddress},
    {-1,              CenterText,    53,  211, 80,  8,   kNoticeRights},
    {IDC_DELETE,      PushButton,    182, 182, 58,  14,  "Löschen"},
};

// The phase and detail rows start with a filler text and have ids through which it can be replaced
// during a run. Each note is one line high, so the sentence that begins in IDC_NOTE2 is broken by
// hand and goes on in IDC_NOTE3; a new wording has to be divided again to fit the widths.
constexpr DialogItem kWaitItems[] = {
    {-1,              BlackFrame,    5,   6,   198, 75},
    {IDC_PHASE,       CenterText,    11,  12,  188, 8,   "Static"},
    {IDC_DETAIL,      CenterText,    11,  28,  188, 8,   "Static"},
    {IDC_ABORT,       DefPushButton, 78,  87,  50,  14,  "Abbruch"},
    {IDC_NOTE1,       CenterText,    15,  45,  178, 8,   "Der Aufbau der HyperLink-Liste dauert einige Minuten."},
    {IDC_NOTE2,       CenterText,    11,  56,  186, 8,   "Der Gesamtaufbau der Liste ist aber nur einmal nötig, später"},
    {IDC_NOTE3,       CenterText,    12,  67,  184, 8,   "kann die Liste sehr schnell inkrementell aktualisiert werden."},
};

// Each value stands 11 units below its label: 7 and 18 for the name, 32 and 43 for the
// description. Only the two values have ids, since the labels never change. The button's id 1 is
// IDOK, which CDialog answers by closing, so it needs no handler.
constexpr DialogItem kFileInfoItems[] = {
    {1,               DefPushButton, 91,  63,  50,  14,  "OK"},
    {-1,              BlackFrame,    3,   2,   220, 55},
    {-1,              LeftText,      6,   7,   40,  8,   "Modulname:"},
    {IDC_MODULENAME,  LeftText,      6,   18,  212, 8,   "Static"},
    {-1,              LeftText,      6,   32,  48,  8,   "Beschreibung:"},
    {IDC_DESCRIPTION, LeftText,      6,   43,  212, 8,   "Static"},
};

// The coordinates alone place the controls, so the rows need not follow the screen from top to
// bottom: the text at y 79 comes after the one at 122. The picture's frame runs from 90 to 116 (90
// + 26) and so fits between these two. Anything moved or enlarged there must keep clear of both.
constexpr DialogItem kAboutItems[] = {
    {-1,              BlackFrame,    2,   2,   181, 58},
    {IDC_PICTURE,     BlackFrame,    46,  90,  89,  26},
    {1,               DefPushButton, 67,  164, 50,  14,  "OK"},
    {-1,              BlackFrame,    2,   63,  181, 94},
    {-1,              CenterText,    24,  12,  137, 8,   ""},
    {IDC_NOTICE1,     CenterText,    62,  22,  61,  8,   kNoticeName},
    {IDC_NOTICE2,     CenterText,    6,   33,  174, 8,   kNoticeAddress},
    {-1,              CenterText,    53,  43,  80,  8,   kNoticeRights},
    {-1,              LeftText,      28,  66,  130, 8,   "Sie möchten nicht nur DLLs loswerden?"},
    {-1,              LeftText,      42,  122, 101, 8,   "DAS Windows UnInstall Utility!"},
    {-1,              LeftText,      45,  79,  95,  8,   "Dann testen Sie doch einmal"},
    {-1,              LeftText,      32,  131, 120, 8,   "Die neue Version in Kürze erhältlich."},
    {-1,              LeftText,      21,  143, 144, 8,   "Fragen Sie Ihren Sharewarehändler danach."},
};

// Sizes and positions are in dialog units, which derive from the font named in the row; another
// font or size rescales the whole dialog. The caption of IDD_MAIN must stay equal to string 57344:
// BringRunningInstanceForward looks for a window with the application's title, and with a
// different caption a second start would not find the first. Only IDD_MAIN has a minimise box,
// which is why CMainDialog draws itself as an icon.
constexpr DialogTemplate kDialogs[] = {
    // id         style                                                              cx   cy   menu          caption                font
    {IDD_MAIN,     WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 246, 235, IDR_MAINMENU, "Kettrix v1.0",        8, "MS Sans Serif", kMainItems},
    {IDD_WAIT,     WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE,               209, 104, 0,            "Bitte warten...",     8, "MS Sans Serif", kWaitItems},
    {IDD_FILEINFO, WS_POPUP | WS_VISIBLE | WS_CAPTION,                               226, 83,  0,            "Datei Informationen", 8, "MS Sans Serif", kFileInfoItems},
    {IDD_ABOUT,    WS_POPUP | WS_VISIBLE | DS_MODALFRAME,                            185, 181, 0,            nullptr,               8, "MS Sans Serif", kAboutItems},
};

// Each command here has its ON_COMMAND entry in CKettrixApp's message map, and a new row needs one
// there too. The popup's name is repeated in every row that belongs to it, so renaming a popup
// means changing all its rows alike.
constexpr MenuItem kMainMenuItems[] = {
    // popup         command           text
    {"Datei",        ID_FILE_EXIT,     "&Beenden"},
    {"Datei",        ID_APP_ABOUT,     "Über Kettrix..."},
    {"HyperLinks",   ID_REBUILD_LINKS, "HyperLinks neu aufbauen"},
    {"HyperLinks",   ID_UPDATE_LINKS,  "HyperLinks aktualisieren"},
};

// The id is the one that the menu column of IDD_MAIN names; the other dialogs have 0 there and so
// no menu.
constexpr MenuTemplate kMenus[] = {
    {IDR_MAINMENU, kMainMenuItems},
};

// A text with %1 has to go through AfxFormatString1 before it is shown, as ReportListBusy does
// with IDS_LISTLOCKFAILED; one without, such as IDS_LISTBUSY, can go to AfxMessageBox by its id. A
// translation must keep the %1, or the message loses its file name or number. The blank at the end
// of IDS_NEWFILES and IDS_DELETEDFILES is part of the text. String 57344 is the application's
// title and the caption of its message boxes.
constexpr StringEntry kStrings[] = {
    {IDS_NOMEMORY,         "Zu wenig freier Arbeitsspeicher. Funktion kann nicht ausgeführt werden."},
    {IDS_CONFIRMDELETE,    "Sind Sie sicher, daß Sie die Datei\n%1\nlöschen möchten?"},
    {IDS_DELETEFAILED,     "Die ausgewählte Datei konnte nicht gelöscht werden.\nMöglicherweise wird sie zur Zeit von einer anderen Anwendung benutzt."},
    {IDS_CREATEPATHFAILED, "Der Pfad\n%1\nkonnte nicht angelegt werden.\nBitte legen Sie den Pfad von Hand an und starten Sie danach das Programm erneut."},
    {IDS_BACKUPFAILED,     "Die zu löschende Datei konnte nicht gesichert werden!\nSoll die Datei trotzdem gelöscht werden?"},
    {IDS_OPENFAILED,       "Datei %1 konnte nicht geöffnet werden!"},
    {IDS_CREATEFAILED,     "Datei  %1 konnte nicht erzeugt werden."},
    {IDS_READERROR,        "Lesefehler beim Zugriff auf die Datei %1"},
    {IDS_WRITEERROR,       "Schreibfehler beim Zugriff auf die Datei %1"},
    {IDS_READINGFILES,     "Dateien werden eingelesen..."},
    {IDS_BUILDINGLINKS,    "HyperLinks werden aufgebaut..."},
    {IDS_LISTMISSING,      "Die HyperLink Liste wurde nicht gefunden oder ist beschädigt.\nSoll eine neue Liste erstellt werden?"},
    {IDS_ANALYSINGFILES,   "Dateien werden analysiert..."},
    {IDS_UPDATINGLINKS,    "HyperLinks werden aktualisiert..."},
    {IDS_NOACCESS,         "Auf die ausgewählte Datei kann nicht zugegriffen werden!\nMöglicherweise ist sie nicht mehr vorhanden."},
    {IDS_LISTBUSY,         "Die HyperLink Liste wird gerade von einem anderen Kettrix geändert.\nBitte versuchen Sie es später noch einmal."},
    {IDS_SAVEFAILED,       "Die HyperLink Liste konnte nicht gespeichert werden:\n%1"},
    {IDS_CAUSE_DISKFULL,   "Der Datenträger ist voll."},
    {IDS_CAUSE_READONLY,   "Die Datei ist schreibgeschützt."},
    {IDS_CAUSE_NOACCESS,   "Der Zugriff wurde verweigert."},
    {IDS_CAUSE_NOPATH,     "Der Pfad wurde nicht gefunden."},
    {IDS_CAUSE_WRITEERROR, "Schreibfehler beim Zugriff auf die Datei."},
    {IDS_CAUSE_LINK,       "Die Datei ist eine Verknüpfung (oder ein zweiter Name einer anderen Datei)."},
    {IDS_CAUSE_WRITEPROTECT, "Der Datenträger ist schreibgeschützt."},
    {IDS_LISTLOCKFAILED,   "Die Sperrdatei %1 der HyperLink Liste kann nicht benutzt werden.\nDie Liste wird nicht geändert."},
    {IDS_ISLINK,           "%1 ist eine Verknüpfung (oder ein zweiter Name einer anderen Datei).\nDurch Verknüpfungen wird nichts geschrieben oder verschoben."},
    {IDS_FILECHANGED,      "Die Datei %1 wurde während des Sicherns verändert und wird nicht gelöscht.\nBitte versuchen Sie es noch einmal."},
    {IDS_RECORDLIMIT,      "Die HyperLink-Liste kann höchstens %1 Module aufnehmen.\nWeitere Module wurden nicht in die Liste aufgenommen."},
    {IDS_CHANGESFOUND,     "Gefundene Veränderungen:"},
    {IDS_NEWFILES,         "Neue Dateien: "},
    {IDS_DELETEDFILES,     "Gelöschte Dateien: "},
    {IDS_NOTLISTEDFILE,    "%1 ist nicht mehr die Datei, aus der die HyperLink-Liste erstellt wurde.\nBitte zuerst die HyperLinks aktualisieren; es wurde nichts gelöscht."},
    {IDS_MODULENOMEMORY,   "Der Speicher reicht nicht, um %1 zu lesen.\nDas Modul wurde nicht untersucht."},
    {57344,                "Kettrix v1.0"},
    {57345,                "For Help, press F1"},
    {57346,                "Select an object on which to get Help"},
    {57666,                "List Help topics"},
    {57667,                "Display instructions about how to use help"},
    {57668,                "Display help for clicked on buttons, menus and windows"},
    {57669,                "Display help for current task or command"},
    {57670,                "Display instructions about how to use help"},
    {57671,                "List Help topics"},
};
// clang-format on

} // namespace

// The module is built on the first call and the same object is returned each time, so a reference
// to it stays valid until the program ends. The pictures are defined in another source file;
// copying them here, not at namespace scope, avoids depending on the order in which the files'
// objects are initialised.
const kettrix::res::Module& KettscanResources() {
    // Static like the module, so that whatever it keeps of these arrays outlives the call.
    static const Picture icons[] = {g_iconKettrix};
    static const Picture bitmaps[] = {g_bitmapFegrix};
    // The file version given here is what "kettscan --version" prints. It is independent of the
    // "v1.0" in the main window's caption and in string 57344, so a new version number has to be
    // entered in each of these places.
    static const kettrix::res::Module module{kDialogs, kMenus,  kStrings,
                                             icons,    bitmaps, {"1.0.001", "1.0.001"}};
    return module;
}
