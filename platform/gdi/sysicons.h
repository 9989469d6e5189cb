// The system's icons as pictures.
#pragma once

#include "platform/window/resource.h"

namespace kettrix::gdi {

// IDI_HAND or IDI_QUESTION; null for any other.
const res::Picture* SystemIcon(UINT id);

} // namespace kettrix::gdi
