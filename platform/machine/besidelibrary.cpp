// Loading a library beside the platform's own, kept loaded for the process.
#include "platform/machine/besidelibrary.h"

#include <dlfcn.h>

#include <filesystem>

namespace kettrix::machine {
namespace {

// Asks the loader which binary holds this very function and takes that binary's folder, which
// LoadBesideSymbol joins to the library name for the first of its two tries.
std::filesystem::path OwnDirectory() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&OwnDirectory), &info) == 0 || !info.dli_fname) {
        return {};
    }
    return std::filesystem::path(info.dli_fname).parent_path();
}

} // namespace

void* LoadBesideSymbol(const std::string& file, const char* symbol, std::string& error) {
    void* library = dlopen((OwnDirectory() / file).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    if (!library) {
        // The message tells of the second, bare-name try; why the one beside the platform failed
        // is lost.
        error = dlerror();
        return nullptr;
    }
    void* address = dlsym(library, symbol);
    if (!address) {
        error = file + " has no " + symbol;
    }
    return address;
}

} // namespace kettrix::machine
