// Drawing: device contexts, fonts and their metrics, bitmaps, icons, system metrics.
#pragma once

#include "platform/window/handles.h"
#include "platform/window/windowtree.h"

// Declares the drawing interface that programs call, with the structures and constants it
// exchanges. Handles are opaque: their values are numbers from the object table cast to pointers,
// so they must be passed back and never dereferenced. HDC and HBITMAP point to different struct
// types, which lets the compiler keep them apart, while HGDIOBJ accepts either and needs a cast on
// the way back. A font is created, selected into a context and then used by the measuring calls on
// that context.
struct HDC__;
struct HBITMAP__;
using HDC = HDC__*;
using HBITMAP = HBITMAP__*;
using HGDIOBJ = void*;

constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE OUT_CHARACTER_PRECIS = 2;
constexpr BYTE CLIP_CHARACTER_PRECIS = 1;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr int LF_FACESIZE = 32;

// CreateFont and GetStockObject fill this by position, so the field order must stay in step with
// them. Realize looks at the face name, height and weight alone. For a face other than System, a
// height of 18 gives the 16 pixel cell, and -12 gives the 13 pixel cell, whose characters are 11
// high.
struct LOGFONT {
    int lfHeight; // > 0: cell height, < 0: character height, in pixels
    int lfWidth;
    int lfEscapement;
    int lfOrientation;
    int lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
};

// GetTextMetrics fills this by position too; it sets the external leading to 0.
struct TEXTMETRIC {
    int tmHeight;
    int tmAscent;
    int tmDescent;
    int tmInternalLeading;
    int tmExternalLeading;
    int tmAveCharWidth;
    int tmMaxCharWidth;
    int tmWeight;
};

struct BITMAP {
    int bmType;
    int bmWidth;
    int bmHeight;
    int bmWidthBytes;
    BYTE bmPlanes;
    BYTE bmBitsPixel;
    void* bmBits;
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
};

HFONT CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int fnWeight,
                 BYTE fbItalic, BYTE fbUnderline, BYTE fbStrikeOut, BYTE fbCharSet,
                 BYTE fbOutputPrecision, BYTE fbClipPrecision, BYTE fbQuality,
                 BYTE fbPitchAndFamily, LPCSTR lpszFace);
HFONT CreateFontIndirect(const LOGFONT* lplf);
BOOL DeleteObject(HGDIOBJ hObject);
// The previous object of that kind, null on failure.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ hObject);
// Fills a BITMAP or LOGFONT; the number of bytes written.
int GetObject(HGDIOBJ hObject, int cbBuffer, void* lpvObject);
constexpr int SYSTEM_FONT = 13;
// Returns null for any index other than SYSTEM_FONT.
HGDIOBJ GetStockObject(int fnObject);

HDC GetDC(HWND hWnd);
int ReleaseDC(HWND hWnd, HDC hdc);
HDC BeginPaint(HWND hWnd, PAINTSTRUCT* lpPaint);
void EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint);
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* lptm);
// Width in the low word, height in the high word.
DWORD GetTextExtent(HDC hdc, LPCSTR lpString, int cbString);

constexpr DWORD SRCCOPY = 0x00CC0020;
BOOL StretchBlt(HDC hdcDest, int nXOriginDest, int nYOriginDest, int nWidthDest, int nHeightDest,
                HDC hdcSrc, int nXOriginSrc, int nYOriginSrc, int nWidthSrc, int nHeightSrc,
                DWORD dwRop);

// These are numbers packed into a pointer, not text to be read. They must match the ids of the
// pictures in SystemIcon.
inline LPCSTR IDI_HAND = MAKEINTRESOURCE(32513);
inline LPCSTR IDI_QUESTION = MAKEINTRESOURCE(32514);
// hInstance null: one of the system's icons above.
HICON LoadIcon(HINSTANCE hInstance, LPCSTR lpIconName);
BOOL DrawIcon(HDC hdc, int x, int y, HICON hIcon);
// Each successful call adds a new bitmap object, unlike LoadIcon, which returns the same handle
// for the same picture.
HBITMAP LoadBitmap(HINSTANCE hInstance, LPCSTR lpBitmapName);

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
// An index not listed above gives 0.
int GetSystemMetrics(int nIndex);
