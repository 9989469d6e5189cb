// Dialog colours and the three-dimensional look, kept for the backend to draw with.
#include "platform/user/look.h"

namespace kettrix::user {

DialogLook& Look() {
    static DialogLook look;
    return look;
}

void SetDialogColors(COLORREF background, COLORREF text) {
    Look().background = background;
    Look().text = text;
}

} // namespace kettrix::user

BOOL Ctl3dRegister(HINSTANCE) {
    return TRUE;
}

BOOL Ctl3dAutoSubclass(HINSTANCE) {
    return TRUE;
}

BOOL Ctl3dUnregister(HINSTANCE) {
    return TRUE;
}
