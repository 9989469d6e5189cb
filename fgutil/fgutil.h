/* FGUTIL: drive, path, file and module tests of the emulated machine, with a C interface.
   Paths are DOS paths of the machine that $KETTRIX_PREFIX describes. */
#ifndef KETTRIX_FGUTIL_H
#define KETTRIX_FGUTIL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define FGUTIL_API __attribute__((visibility("default")))

/* -1 no usable drive, 0 removable, 1 fixed disk, 2 network, 3 RAM disk, 4 CD-ROM.
   drive: 0 for A: up to 25 for Z:. */
FGUTIL_API int16_t GETDRIVETYPEEX(int16_t drive);
/* 1 for an existing directory that can be made the current directory, else 0. */
FGUTIL_API int16_t ISDIR(const char* path);
/* 1 for an existing file or directory, else 0. */
FGUTIL_API int16_t ISFILE(const char* path);
/* Low 16 bits: index of the last backslash (0xFFFF when there is none, so that the file name
   always starts at low + 1); high 16 bits: the length of path. */
FGUTIL_API uint32_t GETFILENAMEPOS(const char* path);
/* 1 for a file with an NE header within its first 512 bytes, else 0. */
FGUTIL_API int16_t ISWINDOWSFILE(const char* path);
/* CRC-32 (as zlib's crc32) of the file's content; 0 when it cannot be read. */
FGUTIL_API uint32_t CHECKFILE(const char* path);
/* Collects the library names a module refers to; returns the slots used (at most 99). */
FGUTIL_API int16_t CHECKDLL(const char* path);
/* Copies the next name of the last CHECKDLL into buffer (at least 15 bytes) and returns its
   length; 0 when no name is left. */
FGUTIL_API int16_t GETDLLS(char* buffer);

/* The export ordinals: FGUTIL_ORDINALS() returns the entries for ordinals 1 to 9 in order,
   followed by an entry with ordinal 0. Entry 5 takes no arguments and returns 0. */
typedef struct FGUTIL_EXPORT_ENTRY {
    uint16_t ordinal;
    const char* name;
    void (*proc)(void);
} FGUTIL_EXPORT_ENTRY;

FGUTIL_API const FGUTIL_EXPORT_ENTRY* FGUTIL_ORDINALS(void);

#ifdef __cplusplus
}
#endif

#endif
