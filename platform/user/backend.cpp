// Choosing the backend: a shared library beside the platform library, loaded on first use.
#include "platform/user/backend.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace kettrix::user {
namespace {

// Keeps the process's one backend in a static that is created on the first call and shared by the
// accessors below. The first Current() on an empty slot picks a library by environment, loads it
// and stores what its factory returns; a backend given to Install() beforehand prevents that.
// Chosen() only looks and may return null.
std::unique_ptr<Backend>& Slot() {
    static std::unique_ptr<Backend> backend;
    return backend;
}

std::filesystem::path OwnDirectory() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&OwnDirectory), &info) == 0 || !info.dli_fname) {
        return {};
    }
    return std::filesystem::path(info.dli_fname).parent_path();
}

// Each backend library exports `KettrixCreateBackend`, returning a new backend.
std::unique_ptr<Backend> Load(const std::string& name, std::string& error) {
    const std::string file = "libkettrix_backend_" + name + ".so";
    // The copy beside this library comes first, then the loader's own search path. The library is
    // never closed, because the backend's code lives in it.
    void* library = dlopen((OwnDirectory() / file).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    if (!library) {
        error = dlerror();
        return nullptr;
    }
    using Factory = Backend* (*)();
    const auto create = reinterpret_cast<Factory>(dlsym(library, "KettrixCreateBackend"));
    if (!create) {
        error = file + " has no KettrixCreateBackend";
        return nullptr;
    }
    return std::unique_ptr<Backend>(create());
}

std::unique_ptr<Backend> Choose() {
    const char* requested = std::getenv("KETTRIX_BACKEND");
    const char* display = std::getenv("DISPLAY");
    const std::string name = requested && *requested ? requested
                             : display && *display   ? "fltk"
                                                     : "headless";
    std::string error;
    if (auto backend = Load(name, error)) {
        return backend;
    }
    std::fprintf(stderr, "kettrix: window system backend '%s' not available: %s\n", name.c_str(),
                 error.c_str());
    // A backend asked for by name is not swapped for another, and headless has nothing left to
    // fall back on.
    if (requested || name == "headless") {
        std::exit(EXIT_FAILURE);
    }
    auto fallback = Load("headless", error);
    if (!fallback) {
        std::fprintf(stderr, "kettrix: headless backend not available either: %s\n", error.c_str());
        std::exit(EXIT_FAILURE);
    }
    return fallback;
}

} // namespace

Backend& Current() {
    if (!Slot()) {
        Slot() = Choose();
    }
    return *Slot();
}

Backend* Chosen() {
    return Slot().get();
}

// Destroys the backend held before, so references from Current() must not outlive this call.
void Install(std::unique_ptr<Backend> backend) {
    Slot() = std::move(backend);
}

} // namespace kettrix::user
