// Choosing the backend: a shared library beside the platform library, loaded on first use.
#include "platform/window/backend.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/machine/besidelibrary.h"

namespace kettrix::user {
namespace {

// Holds the one backend in use and loads it when Current first finds none. Slot keeps it in a
// function-local static, so it is ready even for a call made during static initialization. Choose
// picks a name and Load turns it into an object, while Install bypasses both and Chosen never
// triggers a load.
std::unique_ptr<Backend>& Slot() {
    static std::unique_ptr<Backend> backend;
    return backend;
}

// Each backend library exports `KettrixCreateBackend`, returning a new backend.
std::unique_ptr<Backend> Load(const std::string& name, std::string& error) {
    using Factory = Backend* (*)();
    const auto create = reinterpret_cast<Factory>(machine::LoadBesideSymbol(
        "libkettrix_backend_" + name + ".so", "KettrixCreateBackend", error));
    // The caller becomes the owner of the new object. Null means the symbol was not found.
    return create ? std::unique_ptr<Backend>(create()) : nullptr;
}

std::unique_ptr<Backend> Choose() {
    const char* requested = std::getenv("KETTRIX_BACKEND");
    const char* display = std::getenv("DISPLAY");
    // An empty variable does not supply a name.
    const std::string name = requested && *requested ? requested
                             : display && *display   ? "fltk"
                                                     : "headless";
    std::string error;
    if (auto backend = Load(name, error)) {
        return backend;
    }
    std::fprintf(stderr, "kettrix: window system backend '%s' not available: %s\n", name.c_str(),
                 error.c_str());
    // Only the automatic choice of fltk falls back to headless; a backend requested by name ends
    // the program, so that the failure is not hidden.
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

void Install(std::unique_ptr<Backend> backend) {
    Slot() = std::move(backend);
}

} // namespace kettrix::user
