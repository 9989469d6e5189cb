// KETTSCAN's entry: the framework starts the application object with the program's resources.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>

#include "app/kettrixapp.h"
#include "app/resources.h"
#include "linkdb/listlock.h"
// Last: Xlib defines plain words (None, Bool) as macros.
#include <X11/Xlib.h>

namespace {

constexpr const char* kUsage =
    "usage: kettscan [--help | --version]\n"
    "\n"
    "KETTSCAN finds out which 16-bit Windows modules (EXE, DLL, VBX, OCX) of an emulated PC\n"
    "depend on which others, and deletes a library safely, with a backup. It opens its window\n"
    "on the X display in DISPLAY and works on the machine in $KETTRIX_PREFIX (default\n"
    "~/.kettrix), which is created with a sample Windows tree on first start.\n"
    "\n"
    "options:\n"
    "  --help     print this text and exit\n"
    "  --version  print the program's version and exit\n"
    "\n"
    "Exit status: 3 when there is no X display to open (DISPLAY unset, or no X server answers).\n";

// Without a window nobody can answer the program's dialogs.
constexpr int kExitNoDisplay = 3;

// An X server answers on DISPLAY; asked here so that the user reads why in plain words.
bool DisplayAnswers() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return false;
    }
    XCloseDisplay(display);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // The program itself takes no arguments; in a terminal it tells what it is.
    if (argc > 1) {
        const std::string_view option = argv[1];
        if (argc == 2 && option == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (argc == 2 && option == "--version") {
            std::printf("kettscan %s\n", KettscanResources().version.fileVersion);
            return 0;
        }
        std::fprintf(stderr, "kettscan: unknown argument '%s' (see kettscan --help)\n", argv[1]);
        return 2;
    }
    // A dialog program needs someone to answer its dialogs: without a display (and without a
    // window system chosen on purpose, as tests do) it would wait for input that never comes.
    if (!std::getenv("KETTRIX_BACKEND")) {
        if (!std::getenv("DISPLAY")) {
            std::fprintf(stderr,
                         "kettscan: no display (DISPLAY is not set). Start it in an X session, "
                         "or use 'kettrix rebuild' and 'kettrix dump' in a terminal.\n");
            return kExitNoDisplay;
        }
        if (!DisplayAnswers()) {
            std::fprintf(stderr,
                         "kettscan: no X server answers on DISPLAY=%s. Start it in an X session, "
                         "or use 'kettrix rebuild' and 'kettrix dump' in a terminal.\n",
                         std::getenv("DISPLAY"));
            return kExitNoDisplay;
        }
    }
    // theApp stands with the program-wide objects (app/globals.cpp), constructed after them;
    // naming it here is what brings them into the program.
    if (AfxGetApp() != &theApp) {
        return 1;
    }
    // A writer that waits for the list's lock names the one that holds it.
    CListLock::SetHolder(("pid " + std::to_string(getpid()) + ", kettscan").c_str());
    return AfxWinMain(kettrix::res::InstanceOf(KettscanResources()));
}
