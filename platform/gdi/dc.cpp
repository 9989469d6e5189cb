// Device contexts: on a window's client area or on a bitmap in memory; object selection.
#include <cstring>

#include "platform/gdi/objects.h"

using namespace kettrix::gdi;

namespace {

// Manages device contexts as handles in the object table. A context either names a window or draws
// on a selected bitmap, and SelectObject changes its font or bitmap. GetDC, BeginPaint and
// CreateCompatibleDC add contexts; ReleaseDC, EndPaint and DeleteDC remove them, so each one
// obtained needs a matching release. The one-pixel default bitmap is made once and shared by new
// memory contexts, which is why DeleteObject refuses it.
HBITMAP DefaultBitmap() {
    static const HBITMAP bitmap =
        static_cast<HBITMAP>(Add(BitmapObject{Image{1, 1, {0xFF000000u}}}));
    return bitmap;
}

} // namespace

HDC GetDC(HWND hWnd) {
    // A null window is accepted and gives a context with neither window nor bitmap; a handle to a
    // window that no longer exists is refused.
    if (hWnd && !kettrix::user::Find(hWnd)) {
        return nullptr;
    }
    return static_cast<HDC>(Add(DcObject{hWnd, nullptr, nullptr}));
}

int ReleaseDC(HWND, HDC hdc) {
    if (!Get<DcObject>(hdc)) {
        return 0;
    }
    Remove(hdc);
    return 1;
}

HDC BeginPaint(HWND hWnd, PAINTSTRUCT* lpPaint) {
    const HDC hdc = GetDC(hWnd);
    if (lpPaint) {
        RECT client{};
        if (const kettrix::user::Window* window = kettrix::user::Find(hWnd)) {
            // The window's rectangle is moved to the origin: left 100 and right 420 become 0 and
            // 320. The whole area is always reported, not just a damaged part.
            client = {0, 0, window->rect.right - window->rect.left,
                      window->rect.bottom - window->rect.top};
        }
        *lpPaint = PAINTSTRUCT{hdc, FALSE, client};
    }
    return hdc;
}

void EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) {
    if (lpPaint) {
        // Releases the context stored by BeginPaint, so the caller must hand back the same
        // structure with hdc unchanged.
        ReleaseDC(hWnd, lpPaint->hdc);
    }
}

HDC CreateCompatibleDC(HDC) {
    return static_cast<HDC>(Add(DcObject{nullptr, nullptr, DefaultBitmap()}));
}

BOOL DeleteDC(HDC hdc) {
    if (!Get<DcObject>(hdc)) {
        return FALSE;
    }
    Remove(hdc);
    return TRUE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ hObject) {
    DcObject* dc = Get<DcObject>(hdc);
    if (!dc) {
        return nullptr;
    }
    if (Get<FontObject>(hObject)) {
        // A context starts with a null font, meaning the system font. Returning that stock handle
        // gives the caller something it can select again later.
        const HFONT previous =
            dc->font ? dc->font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
        dc->font = static_cast<HFONT>(hObject);
        return previous;
    }
    // Bitmaps go only into contexts without a window; for a window context the call returns null
    // and changes nothing.
    if (Get<BitmapObject>(hObject) && !dc->window) {
        const HBITMAP previous = dc->bitmap;
        dc->bitmap = static_cast<HBITMAP>(hObject);
        return previous;
    }
    return nullptr;
}

// Stock objects stay; an object still selected into a context is deleted all the same, as the
// program never does that.
BOOL DeleteObject(HGDIOBJ hObject) {
    // Contexts are refused here and have to go through DeleteDC or ReleaseDC.
    if (!Lookup(hObject) || hObject == GetStockObject(SYSTEM_FONT) || hObject == DefaultBitmap() ||
        Get<DcObject>(hObject)) {
        return FALSE;
    }
    Remove(hObject);
    return TRUE;
}

// Returns the number of bytes written, or 0 when the buffer is missing or too small or the handle
// is neither bitmap nor font. Nothing is written in part.
int GetObject(HGDIOBJ hObject, int cbBuffer, void* lpvObject) {
    if (const BitmapObject* bitmap = Get<BitmapObject>(hObject)) {
        if (cbBuffer < static_cast<int>(sizeof(BITMAP)) || !lpvObject) {
            return 0;
        }
        // Only the description is 4-bit; the stored pixels stay 32-bit. A width of 33 needs 132
        // bits, which rounds up to 9 words, or 18 bytes a line. The bits pointer is null, so
        // callers cannot reach the pixels through it.
        const Image& image = bitmap->image;
        // Described as the original's 4-bit device-independent form: two pixels a byte,
        // lines padded to whole words.
        const BITMAP info{0, image.width, image.height, ((image.width * 4 + 15) / 16) * 2,
                          1, 4,           nullptr};
        std::memcpy(lpvObject, &info, sizeof info);
        return sizeof info;
    }
    if (const FontObject* font = Get<FontObject>(hObject)) {
        if (cbBuffer < static_cast<int>(sizeof(LOGFONT)) || !lpvObject) {
            return 0;
        }
        std::memcpy(lpvObject, &font->logFont, sizeof(LOGFONT));
        return sizeof(LOGFONT);
    }
    return 0;
}
