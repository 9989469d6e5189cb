// Fonts and text measurement: logical fonts, the system font, metrics and extents.
#include <algorithm>
#include <cstring>

#include "platform/gdi/objects.h"

using namespace kettrix::gdi;

// Builds font objects from logical font descriptions and measures text through the user backend.
// CreateFont packs its arguments into a LOGFONT and passes it to CreateFontIndirect, which
// realises the face once and stores it beside the description in the shared object table. The two
// measuring calls go the other way: from the device context to its font handle, and through SpecOf
// to the stored face. A context without a font is measured with the system font.
HFONT CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int fnWeight,
                 BYTE fbItalic, BYTE fbUnderline, BYTE fbStrikeOut, BYTE fbCharSet,
                 BYTE fbOutputPrecision, BYTE fbClipPrecision, BYTE fbQuality,
                 BYTE fbPitchAndFamily, LPCSTR lpszFace) {
    LOGFONT logFont{
        nHeight,          nWidth,      nEscapement, nOrientation,      fnWeight,        fbItalic,
        fbUnderline,      fbStrikeOut, fbCharSet,   fbOutputPrecision, fbClipPrecision, fbQuality,
        fbPitchAndFamily, {}};
    if (lpszFace) {
        // The array starts out zeroed and its last byte is never written, so a longer name is cut
        // to 31 characters and stays terminated.
        std::strncpy(logFont.lfFaceName, lpszFace, LF_FACESIZE - 1);
    }
    return CreateFontIndirect(&logFont);
}

HFONT CreateFontIndirect(const LOGFONT* lplf) {
    if (!lplf) {
        return nullptr;
    }
    return static_cast<HFONT>(Add(FontObject{*lplf, Realize(*lplf)}));
}

HGDIOBJ GetStockObject(int fnObject) {
    if (fnObject != SYSTEM_FONT) {
        return nullptr;
    }
    // Made on the first request and shared afterwards. SpecOf falls back on this handle and reads
    // its font without a check, so the entry has to stay in the table.
    static const HGDIOBJ systemFont = [] {
        LOGFONT logFont{16, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "System"};
        return Add(FontObject{logFont, Realize(logFont)});
    }();
    return systemFont;
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* lptm) {
    const DcObject* dc = Get<DcObject>(hdc);
    if (!dc || !lptm) {
        return FALSE;
    }
    // The weight reported below comes from the realised face: a font asked for with weight 600 is
    // realised as bold and reports 700.
    const kettrix::user::FontSpec& face = SpecOf(dc->font);
    const kettrix::user::FontMetrics m = kettrix::user::Current().Metrics(face);
    *lptm = TEXTMETRIC{m.height, m.ascent,       m.descent,      m.internalLeading,
                       0,        m.aveCharWidth, m.maxCharWidth, face.bold ? FW_BOLD : FW_NORMAL};
    return TRUE;
}

DWORD GetTextExtent(HDC hdc, LPCSTR lpString, int cbString) {
    const DcObject* dc = Get<DcObject>(hdc);
    if (!dc || !lpString || cbString < 0) {
        return 0;
    }
    const kettrix::user::FontSpec& face = SpecOf(dc->font);
    kettrix::user::Backend& backend = kettrix::user::Current();
    const int width =
        backend.TextWidth(face, std::string_view(lpString, static_cast<std::size_t>(cbString)));
    const int height = backend.Metrics(face).height;
    // Clamping keeps a wide text from wrapping in the low word: 70000 pixels gives 65535 instead
    // of 4464.
    return MAKELONG(static_cast<WORD>(std::clamp(width, 0, 0xFFFF)), static_cast<WORD>(height));
}
