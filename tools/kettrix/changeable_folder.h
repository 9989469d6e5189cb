// Whether a file can be created or deleted at a DOS path, asked before anything is done, so that
// a command refuses with the real reason instead of failing half-way.
#pragma once

#include <optional>
#include <string>

namespace kettrix::tool {

// Why no file can be created or deleted in the folder of dosPath ("drive D: is a read-only disk
// image", "folder C:\APPS is read-only"); no value when nothing stands in the way.
std::optional<std::string> WhyFolderUnchangeable(const std::string& dosPath);

} // namespace kettrix::tool
