// The system's own icons, drawn for this platform: the stop sign and the question balloon of the
// message boxes.
#include "platform/gdi/sysicons.h"

namespace kettrix::gdi {
namespace {

constexpr const char* kStopRows[] = {
    "................................", "............00000000............",
    ".........00000000000000.........", "........0009999999999000........",
    "......00099999999999999000......", ".....0009999999999999999000.....",
    "....000999999999999999999000....", "....009999999999999999999900....",
    "...00999999999999999999999900...", "..0099999999999999999FFF999900..",
    "..0099999FFF99999999FFF9999900..", "..09999999FFF999999FFF99999990..",
    ".0099999999FFF9999FFF9999999900.", ".00999999999FFF99FFF99999999900.",
    ".009999999999FFFFFF999999999900.", ".0099999999999FFFF9999999999900.",
    ".0099999999999FFFF9999999999900.", ".009999999999FFFFFF999999999900.",
    ".00999999999FFF99FFF99999999900.", ".0099999999FFF9999FFF9999999900.",
    "..09999999FFF999999FFF99999990..", "..0099999FFF99999999FFF9999900..",
    "..0099999999999999999FFF999900..", "...00999999999999999999999900...",
    "....009999999999999999999900....", "....000999999999999999999000....",
    ".....0009999999999999999000.....", "......00099999999999999000......",
    "........0009999999999000........", ".........00000000000000.........",
    "............00000000............", "................................",
};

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

const res::Picture* SystemIcon(UINT id) {
    static const res::Picture kStop{32513, 32, 32, kStopRows};
    static const res::Picture kQuestion{32514, 32, 32, kQuestionRows};
    return id == kStop.id ? &kStop : id == kQuestion.id ? &kQuestion : nullptr;
}

} // namespace kettrix::gdi
