// Windows-1252, the program's character set: conversion to and from UTF-8 for the toolkit, and
// the window system's case-insensitive collation for sorted list boxes.
#pragma once

#include <string>
#include <string_view>

namespace kettrix::cp1252 {

// The five bytes the code page leaves unassigned keep their C1 code points, so that the toolkit's
// text converts back; for a terminal or a file they become U+FFFD, as C1 codes can steer a
// terminal.
enum class Unassigned { KeepC1, Replace };
std::string ToUtf8(std::string_view ansi, Unassigned unassigned = Unassigned::KeepC1);
// Characters without a Windows-1252 code become '?'.
std::string FromUtf8(std::string_view utf8);
// Below, equal or above zero like strcmp: symbols before digits before letters; accented letters
// sort with their base letter, and accents only break ties; case never counts.
int CompareNoCase(std::string_view a, std::string_view b);

} // namespace kettrix::cp1252
