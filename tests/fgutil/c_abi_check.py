#!/usr/bin/env python3
"""Calls libfgutil.so from Python through its C ABI on a machine that machine.ini describes,
and checks that the library exports exactly its nine names."""
import ctypes
import os
import subprocess
import sys
import tempfile
import zlib

library = sys.argv[1]
failures = []


def check(what, got, expected):
    if got != expected:
        failures.append(f"{what}: got {got!r}, expected {expected!r}")


listing = subprocess.run(["nm", "-D", "--defined-only", library], capture_output=True, text=True,
                         check=True).stdout
names = sorted(line.split()[-1] for line in listing.splitlines() if line.strip())
check("exports", names, sorted(["GETFILENAMEPOS", "ISWINDOWSFILE", "GETDRIVETYPEEX", "GETDLLS",
                                "ISDIR", "ISFILE", "CHECKDLL", "CHECKFILE", "FGUTIL_ORDINALS"]))

with tempfile.TemporaryDirectory() as prefix:
    for folder in ("drive_c/WINDOWS/SYSTEM", "drive_c/KETTRIX", "cd", "ram", "floppy", "net"):
        os.makedirs(os.path.join(prefix, folder))
    with open(os.path.join(prefix, "machine.ini"), "w") as ini:
        ini.write("[drives]\n"
                  "A = removable, floppy\n"
                  "C = fixed, drive_c\n"
                  "D = cdrom, cd\n"
                  "E = remote, net\n"
                  "F = ramdisk, ram\n"
                  "[windows]\n"
                  "windows = C:\\WINDOWS\n"
                  "system = C:\\WINDOWS\\SYSTEM\n"
                  "path = C:\\WINDOWS;C:\\WINDOWS\\SYSTEM\n"
                  "program = C:\\KETTRIX\\KETTSCAN.EXE\n")
    content = bytes(range(256)) * 1000
    with open(os.path.join(prefix, "drive_c/WINDOWS/Data.Bin"), "wb") as data:
        data.write(content)
    os.environ["KETTRIX_PREFIX"] = prefix

    fgutil = ctypes.CDLL(library)
    fgutil.GETDRIVETYPEEX.restype = ctypes.c_int16
    fgutil.GETDRIVETYPEEX.argtypes = [ctypes.c_int16]
    for function in ("ISDIR", "ISFILE", "ISWINDOWSFILE", "CHECKDLL", "GETDLLS"):
        getattr(fgutil, function).restype = ctypes.c_int16
    for function in ("CHECKFILE", "GETFILENAMEPOS"):
        getattr(fgutil, function).restype = ctypes.c_uint32

    for drive, expected in [(0, 0), (1, -1), (2, 1), (3, 4), (4, 2), (5, 3), (26, -1), (-1, -1)]:
        check(f"GETDRIVETYPEEX({drive})", fgutil.GETDRIVETYPEEX(drive), expected)
    check("ISDIR", fgutil.ISDIR(b"c:\\windows\\system"), 1)
    check("ISDIR of a file", fgutil.ISDIR(b"C:\\WINDOWS\\DATA.BIN"), 0)
    check("ISFILE", fgutil.ISFILE(b"C:\\WINDOWS\\DATA.BIN"), 1)
    check("ISFILE outside the drive", fgutil.ISFILE(b"C:\\..\\machine.ini"), 0)
    check("GETFILENAMEPOS", fgutil.GETFILENAMEPOS(b"C:\\WINDOWS\\WIN.INI"), (18 << 16) | 10)
    check("CHECKFILE", fgutil.CHECKFILE(b"C:\\WINDOWS\\DATA.BIN"), zlib.crc32(content))
    check("ISWINDOWSFILE", fgutil.ISWINDOWSFILE(b"C:\\WINDOWS\\DATA.BIN"), 0)
    check("CHECKDLL of a missing file", fgutil.CHECKDLL(b"C:\\NONE.DLL"), 0)
    buffer = ctypes.create_string_buffer(15)
    check("GETDLLS after it", fgutil.GETDLLS(buffer), 0)

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("libfgutil.so answers through its C ABI as expected")
