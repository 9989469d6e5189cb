// The mouse cursor: stock cursors and the one currently set, provided with the GDI objects.
#pragma once

#include "platform/gdi/gdi.h"
