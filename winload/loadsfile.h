// WINLOADS.DAT beside the list: the NE files of other extensions as the last rebuild or update
// found them, so that the reports need no walk of their own. The program never reads it.
#pragma once

#include <optional>

#include "platform/afx.h"
#include "winload/otherfiles.h"

namespace kettrix::winload {

// False when the file cannot be written completely; the reports then walk for themselves.
bool SaveOtherFiles(const CString& strProgramDir, const OtherFiles& found);
// No value when there is no such file, or it is damaged or cut short.
std::optional<OtherFiles> LoadOtherFiles(const CString& strProgramDir);

} // namespace kettrix::winload
