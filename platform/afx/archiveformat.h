// The layout facts of the framework's archive format: object tags, limits, string lengths.
#pragma once

#include <cstddef>

#include "platform/base/wintypes.h"

namespace kettrix::afx::format {

// Object tags. Object number 0 means no object; classes and objects share one numbering.
constexpr WORD kNullTag = 0x0000;
constexpr WORD kMaxObjectTag = 0x7FFF; // 0x0001..0x7FFF: the object with this number again
constexpr WORD kClassTag = 0x8000;     // 0x8000 + k: a new object of the class numbered k
constexpr WORD kNewClassTag = 0xFFFF;  // a class description follows, then a new object

// After numbering a class or an object, the next free number may not exceed this.
constexpr UINT kMaxMapCount = 0x7FFE;

// A class description: schema (2), name length (2), name. Longer names are rejected unread.
constexpr WORD kMaxClassNameLength = 64;

// String lengths up to 254 take one byte; from 255 on, this byte and then 16 bits.
constexpr BYTE kLongStringMarker = 0xFF;
constexpr UINT kMaxStringLength = 0xFFFF;

constexpr int kDefaultBufferSize = 512;

} // namespace kettrix::afx::format
