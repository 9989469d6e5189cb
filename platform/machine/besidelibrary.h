// Shared libraries that the platform loads only when a run needs them (a window system backend,
// the image reader with its many dependencies), from beside the platform library.
#pragma once

#include <string>

namespace kettrix::machine {

// The address of `symbol` in `file`, looked for beside the platform library and then on the
// loader's search path; nullptr with the reason in `error` when either cannot be had.
void* LoadBesideSymbol(const std::string& file, const char* symbol, std::string& error);

} // namespace kettrix::machine
