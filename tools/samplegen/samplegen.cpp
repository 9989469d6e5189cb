// Writes the sample Windows tree of the default machine: a few NE programs and libraries of our
// own making that use one another, stand-ins of the Windows core, its drivers and INI files, a
// plain DOS program and some other files, so that a first start shows real modules and links.
//   kettrix_samplegen <folder> <help text>   the folder becomes drive C:'s content; the help
//                                            text (UTF-8) becomes KETTRIX\KETTSCAN.HLP
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/window/cp1252.h"
#include "tools/nebuilder/ne_builder.h"

namespace {

namespace fs = std::filesystem;
using kettrix::testing::NeBuilder;

struct SampleModule {
    const char* path; // relative to the drive, upper-case 8.3 names
    const char* module;
    const char* description;
    std::vector<const char*> imports;
    const char* embedded; // library names the code names in its data, as LoadLibrary would
};

const SampleModule kModules[] = {
    {"WINDOWS/SYSTEM/GRAFIK.DLL", "GRAFIK", "Beispiel: Grafikroutinen", {"KERNEL", "GDI"}, ""},
    {"WINDOWS/SYSTEM/DRUCKER.DLL",
     "DRUCKER",
     "Beispiel: Druckausgabe",
     {"KERNEL", "GDI", "GRAFIK"},
     ""},
    {"WINDOWS/SYSTEM/TABELLE.VBX",
     "TABELLE",
     "Beispiel: Tabellen-Steuerelement",
     {"KERNEL", "USER"},
     ""},
    {"WINDOWS/SYSTEM/ALTLIB.DLL",
     "ALTLIB",
     "Beispiel: eine Bibliothek, die niemand mehr nutzt",
     {"KERNEL"},
     ""},
    {"WINDOWS/NOTIZ.EXE", "NOTIZ", "Beispiel: Notizblock", {"KERNEL", "USER", "DRUCKER"}, ""},
    {"WINDOWS/RECHNER.EXE",
     "RECHNER",
     "Beispiel: Taschenrechner",
     {"KERNEL", "USER", "GRAFIK"},
     "TABELLE.VBX"},
    {"PROGRAMM/BUCHHALT/BUCH.EXE",
     "BUCH",
     "Beispiel: Haushaltsbuch",
     {"KERNEL", "USER", "DRUCKER", "BUCHDB"},
     "TABELLE.VBX"},
    {"PROGRAMM/BUCHHALT/BUCHDB.DLL",
     "BUCHDB",
     "Beispiel: Datenhaltung des Haushaltsbuchs",
     {"KERNEL"},
     ""},
    // Stand-ins of what Windows loads: its core, a display driver (module DISPLAY, loaded by
    // [boot]), a sound driver with a library only it uses, an applet, and a library that only
    // SYSTEM.INI names.
    {"WINDOWS/SYSTEM/KRNL386.EXE", "KERNEL", "Beispiel: Kern", {}, ""},
    {"WINDOWS/SYSTEM/USER.EXE", "USER", "Beispiel: Fenster", {"KERNEL", "GDI", "DISPLAY"}, ""},
    {"WINDOWS/SYSTEM/GDI.EXE", "GDI", "Beispiel: Grafik", {"KERNEL", "DISPLAY"}, ""},
    {"WINDOWS/SYSTEM/VGA.DRV", "DISPLAY", "Beispiel: Bildschirmtreiber", {"KERNEL", "GDI"}, ""},
    {"WINDOWS/SYSTEM/KLANG.DRV",
     "KLANG",
     "Beispiel: Soundtreiber",
     {"KERNEL", "USER", "KLANGLIB"},
     ""},
    {"WINDOWS/SYSTEM/KLANGLIB.DLL", "KLANGLIB", "Beispiel: Klangroutinen", {"KERNEL"}, ""},
    {"WINDOWS/SYSTEM/MEDIEN.DLL", "MEDIEN", "Beispiel: Medienschnittstelle", {"KERNEL"}, ""},
    {"WINDOWS/SYSTEM/FARBEN.CPL",
     "FARBEN",
     "Beispiel: Farben der Systemsteuerung",
     {"KERNEL", "USER", "GDI", "GRAFIK"},
     ""},
};

void Write(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw fs::filesystem_error("cannot write", file, std::make_error_code(std::errc::io_error));
    }
}

std::string BuildModule(const SampleModule& sample) {
    NeBuilder builder;
    builder.Module(sample.module).Description(sample.description);
    for (const char* name : sample.imports) {
        builder.Import(name);
    }
    std::string data = std::string(64, '\x90') + sample.embedded + std::string(64, '\0');
    builder.Segment(data);
    return builder.Build();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kettrix_samplegen <folder> <help text>\n");
        return 2;
    }
    const fs::path root = argv[1];
    std::ifstream help(argv[2], std::ios::binary);
    const std::string helpText(std::istreambuf_iterator<char>(help), {});
    if (!help && !help.eof()) {
        std::fprintf(stderr, "kettrix_samplegen: cannot read %s\n", argv[2]);
        return 1;
    }
    try {
        fs::remove_all(root);
        for (const SampleModule& sample : kModules) {
            Write(root / sample.path, BuildModule(sample));
        }
        Write(root / "PROGRAMM/WERKZEUG/ENTPACK.EXE", kettrix::testing::PlainDosFile(512));
        Write(root / "PROGRAMM/BUCHHALT/LIESMICH.TXT",
              "Beispielprogramm der Kettrix-Beispielsammlung.\r\n");
        Write(root / "WINDOWS/WIN.INI", "[windows]\r\nload=\r\nrun=\r\n");
        Write(root / "WINDOWS/SYSTEM.INI",
              "[boot]\r\ndisplay.drv=vga.drv\r\ndrivers=medien.dll\r\n\r\n"
              "[drivers]\r\nwave=klang.drv\r\n");
        // The program's help file: its path with .HLP, a text in the program's character set.
        Write(root / "KETTRIX/KETTSCAN.HLP", kettrix::cp1252::FromUtf8(helpText));
        Write(fs::path(root.string() + ".stamp"), "");
    } catch (const fs::filesystem_error& e) {
        std::fprintf(stderr, "kettrix_samplegen: %s\n", e.what());
        return 1;
    }
    return 0;
}
