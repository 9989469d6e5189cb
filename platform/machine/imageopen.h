// Opening a drive backed by a disk or CD image. The image reader and the some forty libraries
// it needs are loaded with the first image drive, so that a machine of folders never pays for
// them.
#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "platform/machine/config.h"
#include "platform/machine/store.h"

namespace kettrix::machine {

// Why an image cannot serve as a drive.
class ImageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    ~ImageError() override; // here, so that the loaded reader throws the platform's type
};

// The volume of the image, read-only (see ImageStore). Throws ImageError, also when the reader
// cannot be loaded.
std::unique_ptr<DriveStore> OpenImageStore(const std::filesystem::path& file, int partition,
                                           DriveKind kind);

} // namespace kettrix::machine
