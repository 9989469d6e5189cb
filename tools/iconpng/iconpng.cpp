// kettrix_iconpng <file>: writes the program's icon (resource 106) as a PNG for the desktop, from
// the same resource data the program shows.
#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "app/resources.h"
#include "platform/window/resource.h"
#include "res/resource.h"

namespace {

// One RGBA row per picture row: palette digits in their colour, '.' transparent.
std::vector<png_byte> Rgba(const kettrix::res::Picture& picture) {
    std::vector<png_byte> pixels;
    for (const char* row : picture.rows) {
        for (int x = 0; x < picture.width; ++x) {
            const char digit = row[x];
            if (digit == '.') {
                pixels.insert(pixels.end(), {0, 0, 0, 0});
                continue;
            }
            // Digits '0' to '9' sort before the letters, so '7' gives 7 and 'C' gives 12. The rows
            // must use upper-case letters, since a lower-case 'a' would come out as 42.
            const int index = digit <= '9' ? digit - '0' : digit - 'A' + 10;
            const COLORREF color = kettrix::res::kPalette16[index];
            pixels.insert(pixels.end(),
                          {GetRValue(color), GetGValue(color), GetBValue(color), 255});
        }
    }
    return pixels;
}

bool WritePng(const char* path, const kettrix::res::Picture& picture) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "wb"), std::fclose);
    if (!file) {
        return false;
    }
    // With no handlers passed, libpng prints its own message on an error and then jumps to the
    // point that setjmp marks below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // An error in a later libpng call comes back to this condition with setjmp returning non-zero.
    // A failed creation leaves by the same branch, as the destroy call accepts null pointers.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    std::vector<png_byte> pixels = Rgba(picture);
    std::vector<png_bytep> rows;
    for (int y = 0; y < picture.height; ++y) {
        // The row pointers lead into pixels, which must neither grow nor go before png_write_png
        // is done. With a width of 32, row 2 starts at byte 2 * 32 * 4 = 256.
        rows.push_back(pixels.data() + static_cast<std::size_t>(y) * picture.width * 4);
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    // Flushed here so that a full disk is still noticed: the result of the fclose that the pointer
    // runs is lost.
    return std::fflush(file.get()) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kettrix_iconpng <file>\n");
        return 2;
    }
    const auto* icon =
        kettrix::res::FindIcon(kettrix::res::InstanceOf(KettscanResources()), IDI_KETTRIX);
    // Without an icon WritePng is not called, so no empty file is left behind.
    if (!icon || !WritePng(argv[1], *icon)) {
        std::fprintf(stderr, "kettrix_iconpng: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
