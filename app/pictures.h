// KETTSCAN's icon and bitmap, as 16-colour pictures.
#pragma once

#include "platform/win16.h"

extern const kettrix::res::Picture g_iconKettrix;
extern const kettrix::res::Picture g_bitmapFegrix;
