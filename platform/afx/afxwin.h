// The framework's window classes, as the program includes them.
#pragma once

#include "platform/afx/cmdtarget.h"
#include "platform/afx/ctrls.h"
#include "platform/afx/dc.h"
#include "platform/afx/dlg.h"
#include "platform/afx/gdiobj.h"
#include "platform/afx/geometry.h"
#include "platform/afx/winapp.h"
#include "platform/afx/wnd.h"
