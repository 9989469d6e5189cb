// Drawing objects: the font sizes that exist, metrics and extents, memory contexts and
// StretchBlt, icons drawn onto windows.
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/user/dialog.h"
#include "platform/user/dialogmgr.h"
#include "tests/user/headless_test.h"
#include "tests/user/test_resources.h"

namespace {

// Checks the drawing layer without a screen. Fonts are created as logical fonts, resolved to the
// sizes that exist and measured through a device context; bitmaps are selected into memory
// contexts and stretched from one to the other. Icon drawing goes through a paint context, and the
// headless backend records it for the test to read back.
class GdiTest : public HeadlessTest {};

// Only height and weight vary, so differences between results come from these two. A positive
// height asks for the whole cell, a negative one for the characters without internal leading.
HFONT SansSerif(int height, int weight) {
    return CreateFont(height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, OUT_CHARACTER_PRECIS,
                      CLIP_CHARACTER_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "MS Sans Serif");
}

TEST_F(GdiTest, LogicalFontsMapToTheSizesTheBitmapFontHas) {
    // The expected cells are 13, 16 and 20. A request for 15 falls back to 13, while 8 and 40,
    // outside that range, get the smallest and the largest. The negative -13 gets the cell of 16.
    const std::pair<int, int> cases[] = {{8, 13},  {-11, 13}, {13, 13},  {15, 13},
                                         {16, 16}, {-13, 16}, {-16, 20}, {40, 20}};
    for (const auto& [height, cell] : cases) {
        const HFONT font = SansSerif(height, FW_NORMAL);
        EXPECT_EQ(kettrix::gdi::SpecOf(font).pixelHeight, cell) << height;
        DeleteObject(font);
    }
}

// Captions, menus and message boxes use the System font whatever size is asked for; message
// boxes lay out in its base units, 8 x 16 as on a VGA display.
TEST_F(GdiTest, TheSystemFaceIsTheOneSystemFont) {
    for (const int pointSize : {8, 10, 12}) {
        const HFONT font = kettrix::user::CreateDialogFont(pointSize, "System");
        EXPECT_EQ(kettrix::gdi::SpecOf(font).face, "System") << pointSize;
        EXPECT_EQ(kettrix::gdi::SpecOf(font).pixelHeight, 16) << pointSize;
        const SIZE units = kettrix::user::BaseUnitsOf(font);
        EXPECT_EQ(units.cx, 8) << pointSize;
        EXPECT_EQ(units.cy, 16) << pointSize;
        DeleteObject(font);
    }
}

TEST_F(GdiTest, MetricsAndExtentsFollowTheSelectedFont) {
    const HFONT bold = SansSerif(8, FW_BOLD);
    const HDC hdc = GetDC(nullptr);
    // The earlier font is kept so it can be selected again before the bold one is deleted.
    const HGDIOBJ previous = SelectObject(hdc, bold);
    EXPECT_EQ(previous, GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm{};
    ASSERT_TRUE(GetTextMetrics(hdc, &tm));
    EXPECT_EQ(tm.tmHeight, 13);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    const DWORD extent = GetTextExtent(hdc, "ABCD", 4);
    // The result packs the width into the low word and the height into the high word.
    EXPECT_EQ(LOWORD(extent), 4 * tm.tmAveCharWidth);
    EXPECT_EQ(HIWORD(extent), 13);
    EXPECT_EQ(SelectObject(hdc, previous), bold);
    ReleaseDC(nullptr, hdc);
    EXPECT_TRUE(DeleteObject(bold));
    // The handle is dead after the first deletion, so a second one must fail. Stock objects are
    // shared and cannot be deleted at all.
    EXPECT_FALSE(DeleteObject(bold));
    EXPECT_FALSE(DeleteObject(GetStockObject(SYSTEM_FONT)));
}

TEST_F(GdiTest, StretchBltScalesBetweenMemoryContexts) {
    using kettrix::gdi::BitmapObject;
    using kettrix::gdi::Image;
    // 2 x 1 source, red and blue; copied into 4 x 2.
    const HBITMAP source = static_cast<HBITMAP>(
        kettrix::gdi::Add(BitmapObject{Image{2, 1, {0xFFFF0000u, 0xFF0000FFu}}}));
    // The target starts opaque black, a color the source lacks, so a pixel the copy missed would
    // show.
    const HBITMAP target = static_cast<HBITMAP>(
        kettrix::gdi::Add(BitmapObject{Image{4, 2, std::vector<std::uint32_t>(8, 0xFF000000u)}}));
    const HDC from = CreateCompatibleDC(nullptr);
    const HDC to = CreateCompatibleDC(nullptr);
    EXPECT_TRUE(SelectObject(from, source)); // the context's own one-pixel bitmap
    SelectObject(to, target);
    ASSERT_TRUE(StretchBlt(to, 0, 0, 4, 2, from, 0, 0, 2, 1, SRCCOPY));
    const auto& pixels = kettrix::gdi::Get<BitmapObject>(target)->image.pixels;
    // Each source pixel becomes a block of 2 x 2, so both rows read red, red, blue, blue.
    EXPECT_EQ(pixels,
              (std::vector<std::uint32_t>{0xFFFF0000u, 0xFFFF0000u, 0xFF0000FFu, 0xFF0000FFu,
                                          0xFFFF0000u, 0xFFFF0000u, 0xFF0000FFu, 0xFF0000FFu}));
    // A destination of zero width has to be refused.
    EXPECT_FALSE(StretchBlt(to, 0, 0, 0, 2, from, 0, 0, 2, 1, SRCCOPY));
    // The contexts go first, because the bitmaps are still selected into them.
    DeleteDC(from);
    DeleteDC(to);
    DeleteObject(source);
    DeleteObject(target);
}

TEST_F(GdiTest, IconsAreDrawnOntoTheWindowOfAPaintContext) {
    const HWND dialog = CreateDialogParam(
        test_resources::Instance(), MAKEINTRESOURCE(test_resources::kDialog), nullptr,
        [](HWND, UINT, WPARAM, LPARAM) -> BOOL { return FALSE; }, 0);
    const HICON stop = LoadIcon(nullptr, IDI_HAND);
    ASSERT_TRUE(stop);
    // Loading a standard icon again must give the same handle.
    EXPECT_EQ(LoadIcon(nullptr, IDI_HAND), stop);
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(1)), nullptr);
    PAINTSTRUCT ps;
    const HDC hdc = BeginPaint(dialog, &ps);
    // The width of 245 is the dialog's whole client width, so all of it is due for painting.
    EXPECT_EQ(ps.rcPaint.right, 245);
    EXPECT_TRUE(DrawIcon(hdc, 5, 6, stop));
    EndPaint(dialog, &ps);
    ASSERT_EQ(kettrix::headless::Drawings().size(), 1u);
    const auto& drawing = kettrix::headless::Drawings()[0];
    EXPECT_EQ(drawing.window, dialog);
    EXPECT_EQ(drawing.x, 5);
    EXPECT_EQ(drawing.width, GetSystemMetrics(SM_CXICON));
}

} // namespace
