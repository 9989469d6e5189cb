// The look of all dialogs of a program: colours and the three-dimensional control style.
#pragma once

#include "platform/window/handles.h"

namespace kettrix::user {

struct DialogLook {
    COLORREF background = RGB(255, 255, 255);
    COLORREF text = RGB(0, 0, 0);
};

DialogLook& Look();
void SetDialogColors(COLORREF background, COLORREF text);

} // namespace kettrix::user

// The three-dimensional controls library: the toolkit's bevelled look stands in for it.
BOOL Ctl3dRegister(HINSTANCE hInstance);
BOOL Ctl3dAutoSubclass(HINSTANCE hInstance);
BOOL Ctl3dUnregister(HINSTANCE hInstance);
