// The characters a library name may hold where a byte scan walks back from ".DLL" or ".VBX":
// the engine's reference extraction and FGUTIL's CHECKDLL take the same ones.
#pragma once

constexpr char kLibraryNameCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890^!$%&~+-_#";
