// Layout of the New Executable format as the readers use it: offsets, widths and signatures.
#pragma once

#include <cstddef>

#include "platform/win16.h"

// DOS header: the first bytes of every MZ file.
constexpr std::size_t NE_DOS_HEADER_SIZE = 64;
constexpr WORD NE_DOS_SIGNATURE = 0x5A4D; // "MZ"
constexpr std::size_t NE_DOS_OFS_SIGNATURE = 0x00;
constexpr std::size_t NE_DOS_OFS_RELOCATIONS = 0x18; // below NE_DOS_MIN_RELOCATIONS: plain DOS
constexpr std::size_t NE_DOS_OFS_NE_HEADER = 0x3C;   // 32 bits, from the start of the file
constexpr WORD NE_DOS_MIN_RELOCATIONS = 0x40;

// NE header; table offsets are 16 bits relative to the header, except the non-resident names.
constexpr std::size_t NE_HEADER_SIZE = 64;
constexpr WORD NE_SIGNATURE = 0x454E; // "NE"
constexpr std::size_t NE_OFS_SIGNATURE = 0x00;
constexpr std::size_t NE_OFS_ENTRY_TABLE = 0x04;
constexpr std::size_t NE_OFS_ENTRY_TABLE_SIZE = 0x06;
constexpr std::size_t NE_OFS_SEGMENT_COUNT = 0x1C;
constexpr std::size_t NE_OFS_MODULE_REF_COUNT = 0x1E;
constexpr std::size_t NE_OFS_SEGMENT_TABLE = 0x22;
constexpr std::size_t NE_OFS_RESOURCE_TABLE = 0x24;
constexpr std::size_t NE_OFS_RESIDENT_NAMES = 0x26;
constexpr std::size_t NE_OFS_MODULE_REFS = 0x28;
constexpr std::size_t NE_OFS_IMPORTED_NAMES = 0x2A;
constexpr std::size_t NE_OFS_NON_RESIDENT_NAMES = 0x2C; // 32 bits, from the start of the file
constexpr std::size_t NE_OFS_TARGET_OS = 0x36;          // 8 bits
constexpr BYTE NE_TARGET_WINDOWS = 2;

constexpr std::size_t NE_SEGMENT_ENTRY_SIZE = 8;
constexpr std::size_t NE_MODULE_REF_SIZE = 2;

// Resource table: alignment shift, then type records each followed by its resource entries.
constexpr std::size_t NE_RESOURCE_TYPE_SIZE = 8;
constexpr std::size_t NE_RTYPE_OFS_ID = 0;
constexpr std::size_t NE_RTYPE_OFS_COUNT = 2;
constexpr std::size_t NE_RTYPE_OFS_RESERVED = 4; // 32 bits
constexpr std::size_t NE_RESOURCE_ENTRY_SIZE = 12;
constexpr std::size_t NE_RES_OFS_OFFSET = 0;
constexpr std::size_t NE_RES_OFS_LENGTH = 2;
constexpr std::size_t NE_RES_OFS_FLAGS = 4;
constexpr std::size_t NE_RES_OFS_ID = 6;
constexpr std::size_t NE_RES_OFS_HANDLE = 8;
constexpr std::size_t NE_RES_OFS_USAGE = 10;
// A type or resource ID with this bit is a number; without it, the offset of its name.
constexpr WORD NE_RESOURCE_INTEGER_ID = 0x8000;

// Little-endian fields of a fixed-size block, with the offset checked when compiling.
template <std::size_t Offset, std::size_t N> constexpr BYTE NeByteAt(const BYTE (&bytes)[N]) {
    static_assert(Offset + 1 <= N);
    return bytes[Offset];
}

template <std::size_t Offset, std::size_t N> constexpr WORD NeWordAt(const BYTE (&bytes)[N]) {
    static_assert(Offset + 2 <= N);
    return static_cast<WORD>(bytes[Offset] | (bytes[Offset + 1] << 8));
}

template <std::size_t Offset, std::size_t N> constexpr DWORD NeDwordAt(const BYTE (&bytes)[N]) {
    static_assert(Offset + 4 <= N);
    return MAKELONG(NeWordAt<Offset>(bytes), NeWordAt<Offset + 2>(bytes));
}
