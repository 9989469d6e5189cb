// KETTSCAN's icon and bitmap, as 16-colour pictures.
#pragma once

#include "platform/user/resource.h"

extern const kettrix::res::Picture g_iconKettrix;
extern const kettrix::res::Picture g_bitmapFegrix;
