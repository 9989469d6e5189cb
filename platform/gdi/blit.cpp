// Copying pictures: StretchBlt between contexts, DrawIcon onto a window.
#include <algorithm>

#include "platform/gdi/objects.h"

using namespace kettrix::gdi;

namespace {

// Draws pictures by copying 32-bit pixels from one image to another. StretchBlt and DrawIcon turn
// handles into objects and refuse bad ones; StretchBlt then has Stretch build a scaled copy, while
// an icon is used at its own size. Both finish in Put, which sends the pixels to a window or
// writes them into the context's selected bitmap. Stretch needs positive target sizes, which
// StretchBlt checks, and a source of at least one pixel.
Image Stretch(const Image& source, int xs, int ys, int ws, int hs, int wd, int hd) {
    Image out{wd, hd, std::vector<std::uint32_t>(static_cast<std::size_t>(wd) * hd)};
    for (int y = 0; y < hd; ++y) {
        const int sy = std::clamp(ys + y * hs / hd, 0, source.height - 1);
        for (int x = 0; x < wd; ++x) {
            const int sx = std::clamp(xs + x * ws / wd, 0, source.width - 1);
            out.pixels[static_cast<std::size_t>(y) * wd + x] =
                source.pixels[static_cast<std::size_t>(sy) * source.width + sx];
        }
    }
    return out;
}

// Window contexts pass the whole image to DrawPixels, and nothing is drawn if the window has gone.
// Other contexts are clipped here pixel by pixel, so x and y may be negative.
void Put(const DcObject& target, const Image& image, int x, int y) {
    if (target.window) {
        if (kettrix::user::Window* window = kettrix::user::Find(target.window)) {
            kettrix::user::Current().DrawPixels(
                *window, {x, y, image.width, image.height, image.pixels.data()});
        }
        return;
    }
    BitmapObject* bitmap = Get<BitmapObject>(target.bitmap);
    if (!bitmap) {
        return;
    }
    Image& canvas = bitmap->image;
    for (int row = 0; row < image.height; ++row) {
        for (int col = 0; col < image.width; ++col) {
            const int cx = x + col;
            const int cy = y + row;
            const std::uint32_t pixel =
                image.pixels[static_cast<std::size_t>(row) * image.width + col];
            // A pixel whose top byte is 0 is transparent and leaves the canvas as it was. Any
            // other value replaces the canvas pixel whole, without blending.
            if (cx >= 0 && cy >= 0 && cx < canvas.width && cy < canvas.height && (pixel >> 24)) {
                canvas.pixels[static_cast<std::size_t>(cy) * canvas.width + cx] = pixel;
            }
        }
    }
}

} // namespace

BOOL StretchBlt(HDC hdcDest, int nXOriginDest, int nYOriginDest, int nWidthDest, int nHeightDest,
                HDC hdcSrc, int nXOriginSrc, int nYOriginSrc, int nWidthSrc, int nHeightSrc,
                DWORD dwRop) {
    const DcObject* target = Get<DcObject>(hdcDest);
    const DcObject* source = Get<DcObject>(hdcSrc);
    const BitmapObject* bitmap = source ? Get<BitmapObject>(source->bitmap) : nullptr;
    // SRCCOPY is the only operation supported, and negative sizes fail instead of mirroring. The
    // source context must have a bitmap selected.
    if (!target || !bitmap || dwRop != SRCCOPY || nWidthDest <= 0 || nHeightDest <= 0 ||
        nWidthSrc <= 0 || nHeightSrc <= 0) {
        return FALSE;
    }
    // Stretch finishes its separate copy before Put writes anything, so source and target may be
    // the same bitmap, even with overlapping areas.
    Put(*target,
        Stretch(bitmap->image, nXOriginSrc, nYOriginSrc, nWidthSrc, nHeightSrc, nWidthDest,
                nHeightDest),
        nXOriginDest, nYOriginDest);
    return TRUE;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON hIcon) {
    const DcObject* target = Get<DcObject>(hdc);
    const IconObject* icon = Get<IconObject>(hIcon);
    if (!target || !icon) {
        return FALSE;
    }
    Put(*target, icon->image, x, y);
    return TRUE;
}
