// DOS services: directory search, file attributes, absolute disk read, the multiplex interrupt.
#pragma once

#include <memory>
#include <string_view>

#include "platform/base/dosattr.h"
#include "platform/base/wintypes.h"

namespace kettrix::dos {
struct SearchState;
}

// One entry of a directory search; the search state ends with the object.
struct find_t {
    char name[13];
    BYTE attrib;
    WORD wr_time;
    WORD wr_date;
    DWORD size;
    std::shared_ptr<kettrix::dos::SearchState> search;
};

// Ordinary files (read-only and archive included) are always found; hidden files, system files
// and subdirectories only when their bit is in attrib. 0 when an entry was found, else the DOS
// error (2 file not found, 3 path not found, 18 no more files).
unsigned dos_findfirst(LPCSTR pattern, unsigned attrib, find_t* fileinfo);
unsigned dos_findnext(find_t* fileinfo);

// Whether FAT stores name as it stands: an upper-case 8.3 name of the characters DOS allows.
bool dos_isshortname(std::string_view name);

unsigned dos_getfileattr(LPCSTR path, unsigned* attrib); // 0 or the DOS error
unsigned dos_setfileattr(LPCSTR path, unsigned attrib);

// Interrupt 0x25: reads nsects sectors from logical sector lsect of drive (0 for A:).
// 0 on success, else the DOS error code.
int dos_absread(int drive, int nsects, long lsect, void* buffer);

// Interrupt 0x2F, the multiplex interrupt, with the CD-ROM extension's functions:
// 0x1500 installation check (bx: number of CD-ROM drives, cx: first drive) and
// 0x150B drive check (cx: drive, 0 for A:; ax non-zero for a CD-ROM drive, bx 0xADAD).
struct DOSREGS {
    WORD ax, bx, cx, dx;
};
void dos_int2f(DOSREGS* regs);
