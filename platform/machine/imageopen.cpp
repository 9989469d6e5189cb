// The image reader as a library of its own, loaded on first use.
#include "platform/machine/imageopen.h"

#include <string>

#include "platform/machine/besidelibrary.h"

namespace kettrix::machine {

ImageError::~ImageError() = default;

std::unique_ptr<DriveStore> OpenImageStore(const std::filesystem::path& file, int partition,
                                           DriveKind kind) {
    using Opener = DriveStore* (*)(const std::filesystem::path&, int, DriveKind);
    static std::string error;
    static const auto open = reinterpret_cast<Opener>(
        LoadBesideSymbol("libkettrix_imagestore.so", "KettrixOpenImageStore", error));
    if (!open) {
        throw ImageError("the image reader cannot be loaded: " + error);
    }
    return std::unique_ptr<DriveStore>(open(file, partition, kind));
}

} // namespace kettrix::machine
