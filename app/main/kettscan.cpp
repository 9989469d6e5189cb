// KETTSCAN's entry: the framework starts the application object with the program's resources.
#include <cstdio>
#include <cstdlib>

#include "app/kettrixapp.h"
#include "app/resources.h"

int main() {
    // A dialog program needs someone to answer its dialogs: without a display (and without a
    // window system chosen on purpose, as tests do) it would wait for input that never comes.
    if (!std::getenv("DISPLAY") && !std::getenv("KETTRIX_BACKEND")) {
        std::fprintf(stderr, "kettscan: no display (DISPLAY is not set). Start it in an X session, "
                             "or use 'kettrix rebuild' and 'kettrix dump' in a terminal.\n");
        return 1;
    }
    // theApp stands with the program-wide objects (app/globals.cpp), constructed after them;
    // naming it here is what brings them into the program.
    if (AfxGetApp() != &theApp) {
        return 1;
    }
    return AfxWinMain(kettrix::res::InstanceOf(KettscanResources()));
}
