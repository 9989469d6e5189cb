// The fltk backend's look: the dialog font, colours, the box types of buttons and frames.
#pragma once

#include <FL/Enumerations.H>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/backend.h"

namespace kettrix::fltk {

// Points fontconfig at the bitmap dialog font and registers it; before any font is used.
void SetUpFonts();
Fl_Font FontOf(const user::FontSpec& face);
Fl_Color ColorOf(COLORREF color);

// Bevelled push buttons with a black border, pressed and default variants.
Fl_Boxtype ButtonBox();
Fl_Boxtype ButtonDownBox();
Fl_Boxtype DefaultButtonBox();
// The frame of a menu popup.
Fl_Boxtype MenuFrameBox();

// 0xAARRGGBB pixels as the toolkit's RGBA bytes.
std::vector<uchar> RgbaOf(const std::uint32_t* pixels, std::size_t count);

// Toolkit text from Windows-1252: UTF-8, with '@' escaped where labels format.
std::string LabelText(std::string_view ansi);

} // namespace kettrix::fltk
