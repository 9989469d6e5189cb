// KETTSCAN's entry: the framework starts the application object with the program's resources.
#include "app/kettrixapp.h"
#include "app/resources.h"

int main() {
    // theApp stands with the program-wide objects (app/globals.cpp), constructed after them;
    // naming it here is what brings them into the program.
    if (AfxGetApp() != &theApp) {
        return 1;
    }
    return AfxWinMain(kettrix::res::InstanceOf(KettscanResources()));
}
