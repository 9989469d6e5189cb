// The extent files a VMDK descriptor names, checked before the image library opens them: only
// files of the image's own folder are read, never an absolute path or one that leaves it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kettrix::machine {

// The first extent of the image's descriptor (a text descriptor, or the one embedded in a
// sparse VMDK) that is absolute or lies outside the image's folder, as the descriptor names it;
// no value when every extent stays inside, or the file has no descriptor.
std::optional<std::string> VmdkExtentOutsideFolder(const std::filesystem::path& image);

} // namespace kettrix::machine
