// The help viewer: a plain window of its own showing a help file's text, as the system's help
// program would show the file beside the program.
#pragma once

#include <string_view>

#include "platform/window/handles.h"

namespace kettrix::fltk {

// Shows the text file at the DOS path helpFile (Windows-1252); FALSE, with a note in the same
// window, when it cannot be read.
BOOL ShowHelp(std::string_view helpFile);

} // namespace kettrix::fltk
