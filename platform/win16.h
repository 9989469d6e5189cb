// The Windows-style API of the platform stand-in: what the program and FGUTIL call.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/crt/crt.h"
#include "platform/crt/farheap.h"
#include "platform/crt/lowio.h"
#include "platform/dos/dos.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/files.h"
#include "platform/kernel/localmem.h"
#include "platform/kernel/system.h"
#include "platform/user/user.h"
