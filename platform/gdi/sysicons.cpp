// The system's own icons, drawn for this platform: the octagonal stop sign and the question
// balloon of the message boxes.
#include "platform/gdi/sysicons.h"

namespace kettrix::gdi {
namespace {

// Keeps two 32 by 32 pictures as text and hands them out by resource id. Each string is one row
// from the top, and each character is one pixel: a hexadecimal digit picks one of 16 palette
// colours, and a dot is transparent. LoadIcon asks SystemIcon for a picture when it gets no
// instance, and ImageOf turns the rows into pixels.
constexpr const char* kStopRows[] = {
    "................................", "..........000000000000..........",
    ".........00FFFFFFFFFF00.........", "........00FF99999999FF00........",
    ".......00FF9999999999FF00.......", "......00FF999999999999FF00......",
    ".....00FF99999999999999FF00.....", "....00FF9999999999999999FF00....",
    "...00FF999999999999999999FF00...", "..00FF99999999999999999999FF00..",
    ".00FF9999999999999999999999FF00.", ".0FF999999999999999999999999FF0.",
    ".0F99999FFF9FFFF99FF99FFF9999F0.", ".0F9999F99999FF99F99F9F99F999F0.",
    ".0F9999F99999FF99F99F9F99F999F0.", ".0F99999FF999FF99F99F9FFF9999F0.",
    ".0F9999999F99FF99F99F9F999999F0.", ".0F9999999F99FF99F99F9F999999F0.",
    ".0F9999FFF999FF999FF99F999999F0.", ".0F99999999999999999999999999F0.",
    ".0FF999999999999999999999999FF0.", ".00FF9999999999999999999999FF00.",
    "..00FF99999999999999999999FF00..", "...00FF999999999999999999FF00...",
    "....00FF9999999999999999FF00....", ".....00FF99999999999999FF00.....",
    "......00FF999999999999FF00......", ".......00FF9999999999FF00.......",
    "........00FF99999999FF00........", ".........00FFFFFFFFFF00.........",
    "..........000000000000..........", "................................",
};

// When editing rows, use capital A to F: ImageOf treats a lowercase letter as transparent. It also
// fills a short row with transparent pixels on the right and ignores characters past the picture's
// width.
constexpr const char* kQuestionRows[] = {
    "................................", "............00000000............",
    "..........000000000000..........", "........0000FFFFFFFF0000........",
    ".......000FFFFFFFFFFFF000.......", "......00FFFFFFFFFFFFFFFF00......",
    ".....00FFFFFFFFFFFFFFFFFF00.....", ".....00FFFFFFFFFFFFFFFFFF00.....",
    "....00FFFFFFFCCCCCCFFFFFFF00....", "....00FFFFFFCCCCCCCCFFFFFF00....",
    "...00FFFFFFCCCFFFFCCCFFFFFF00...", "...00FFFFFFCCCFFFFCCCFFFFFF00...",
    "...00FFFFFFFFFFFFFCCCFFFFFF00...", "...00FFFFFFFFFFFFCCCFFFFFFF00...",
    "...00FFFFFFFFFFFCCCFFFFFFFF00...", "...00FFFFFFFFFFCCCFFFFFFFFF00...",
    "...00FFFFFFFFFFCCCFFFFFFFFF00...", "...00FFFFFFFFFFFFFFFFFFFFFF00...",
    "....00FFFFFFFFFCCCFFFFFFFF00....", "....00FFFFFFFFFCCCFFFFFFFF00....",
    ".....00FFFFFFFFFFFFFFFFFF00.....", ".....00FFFFFFFFFFFFFFFFFF00.....",
    "......00FFFFFFFFFFFFFFFF00......", ".......000FFFFFFFFFFFF000.......",
    "........0000FFFFFFFF0000........", ".......0FFFF0000000000..........",
    ".......0FFF000000000............", "......0FFF0.....................",
    "......0FF0......................", ".....0FF0.......................",
    "....0000........................", "................................",
};

} // namespace

// The pictures are static because LoadIcon caches icons by picture address; the same id must give
// the same pointer for the whole run. Id 0, which LoadIcon passes for a name that is not a number,
// matches neither picture and gives null.
const res::Picture* SystemIcon(UINT id) {
    // The size must agree with the rows above, and it equals the 32 that GetSystemMetrics reports
    // for icons.
    static const res::Picture kStop{32513, 32, 32, kStopRows};
    static const res::Picture kQuestion{32514, 32, 32, kQuestionRows};
    return id == kStop.id ? &kStop : id == kQuestion.id ? &kQuestion : nullptr;
}

} // namespace kettrix::gdi
