// gui_messagebox <stop|question>: a message box as the program shows them; prints the answer.
#include <cstdio>
#include <cstring>

#include "res/resource.h"
#include "tests/gui/cases/gui_case.h"

int main(int argc, char** argv) {
    if (argc != 2 || (std::strcmp(argv[1], "stop") != 0 && std::strcmp(argv[1], "question") != 0)) {
        std::fprintf(stderr, "usage: gui_messagebox <stop|question>\n");
        return 2;
    }
    gui_case::StartWithDialogFont();
    int answer;
    if (std::strcmp(argv[1], "stop") == 0) {
        MessageBeep(MB_ICONSTOP);
        answer = AfxMessageBox(IDS_DELETEFAILED, MB_OK | MB_ICONSTOP);
    } else {
        MessageBeep(MB_ICONQUESTION);
        answer = AfxMessageBox(IDS_BACKUPFAILED, MB_YESNO | MB_ICONQUESTION);
    }
    std::printf("answer %d\n", answer);
    return 0;
}
