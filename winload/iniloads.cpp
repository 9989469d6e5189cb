// What SYSTEM.INI and WIN.INI name, resolved as Windows resolves it.
#include "winload/iniloads.h"

#include <memory>

#include "engine/resolver.h"
#include "module/nemodule.h"
#include "platform/win16.h"
#include "winload/inifile.h"
#include "winload/otherfiles.h"

namespace kettrix::winload {
namespace {

// How an entry's value names files: its first word, every word (a list), or the field of a
// comma-separated value; and the extension a name without one stands for.
enum class Split { FirstWord, Words, FirstField, SecondField };

// One kind of entry that names files. Section and key are compared with upper-cased text, so a
// rule written in lower case would match nothing.
struct KeyRule {
    const char* file;    // SYSTEM.INI or WIN.INI
    const char* section; // upper case
    const char* key;     // upper case; null for every key of the section
    Split split;
    // Null when a name without an extension is to be passed over.
    const char* extension;
};

// Read stops at the first rule that matches, so a rule for a single key must stand before one for
// every key of the same section.
constexpr KeyRule kRules[] = {
    {"SYSTEM.INI", "BOOT", "SHELL", Split::FirstWord, ".EXE"},
    {"SYSTEM.INI", "BOOT", "TASKMAN.EXE", Split::FirstWord, ".EXE"},
    {"SYSTEM.INI", "BOOT", "DRIVERS", Split::Words, ".DRV"},
    {"SYSTEM.INI", "BOOT", "DISPLAY.DRV", Split::FirstWord, ".DRV"},
    {"SYSTEM.INI", "BOOT", "KEYBOARD.DRV", Split::FirstWord, ".DRV"},
    {"SYSTEM.INI", "BOOT", "MOUSE.DRV", Split::FirstWord, ".DRV"},
    {"SYSTEM.INI", "BOOT", "SOUND.DRV", Split::FirstWord, ".DRV"},
    {"SYSTEM.INI", "BOOT", "COMM.DRV", Split::FirstWord, ".DRV"},
    {"SYSTEM.INI", "BOOT", "SYSTEM.DRV", Split::FirstWord, ".DRV"},
    {"SYSTEM.INI", "BOOT", "NETWORK.DRV", Split::FirstWord, ".DRV"},
    {"SYSTEM.INI", "BOOT", "LANGUAGE.DLL", Split::FirstWord, ".DLL"},
    {"SYSTEM.INI", "BOOT", "FIXEDFON.FON", Split::FirstWord, ".FON"},
    {"SYSTEM.INI", "BOOT", "FONTS.FON", Split::FirstWord, ".FON"},
    {"SYSTEM.INI", "BOOT", "OEMFONTS.FON", Split::FirstWord, ".FON"},
    {"SYSTEM.INI", "BOOT", "286GRABBER", Split::FirstWord, ".GR2"},
    {"SYSTEM.INI", "BOOT", "386GRABBER", Split::FirstWord, ".GR3"},
    {"SYSTEM.INI", "DRIVERS", nullptr, Split::FirstWord, ".DRV"},
    {"SYSTEM.INI", "MCI", nullptr, Split::FirstWord, ".DRV"},
    {"SYSTEM.INI", "386ENH", nullptr, Split::FirstWord, nullptr},
    {"WIN.INI", "WINDOWS", "LOAD", Split::Words, ".EXE"},
    {"WIN.INI", "WINDOWS", "RUN", Split::Words, ".EXE"},
    {"WIN.INI", "WINDOWS", "DEVICE", Split::SecondField, ".DRV"},
    {"WIN.INI", "DEVICES", nullptr, Split::FirstField, ".DRV"},
    {"WIN.INI", "PRINTERPORTS", nullptr, Split::FirstField, ".DRV"},
};

// The core of boot: each module name is supplied by the first of its files found.
struct CoreModule {
    const char* module;
    // In order of preference; a null fills an unused place and is skipped.
    const char* files[2];
};
constexpr CoreModule kCoreModules[] = {
    {"KERNEL", {"KRNL386.EXE", "KRNL286.EXE"}},
    {"USER", {"USER.EXE", nullptr}},
    {"GDI", {"GDI.EXE", nullptr}},
};

// Lets NoteBootFile release the module info on each of its returns.
struct NeModuleInfoFree {
    void operator()(NeModuleInfo* info) const { FreeNeModuleInfo(info); }
};

// Cuts the value at the separators of its kind, trims each part, then picks the parts wanted.
// Empty parts are kept until the pick, because fields count by position: "Printer,PSCRIPT,LPT1:"
// gives PSCRIPT as second field, while "Printer,,LPT1:" gives an empty name, which Enter skips.
std::vector<std::string> SplitValue(const std::string& value, Split split) {
    std::vector<std::string> parts;
    const char* separators = split == Split::Words       ? " \t,"
                             : split == Split::FirstWord ? " \t"
                                                         : ",";
    std::size_t at = 0;
    while (at < value.size()) {
        // With no separator left, end is the value's size, and the step past it ends the loop.
        const std::size_t end = std::min(value.find_first_of(separators, at), value.size());
        parts.emplace_back(TrimBlanks(std::string_view(value).substr(at, end - at)));
        at = end + 1;
    }
    switch (split) {
    case Split::Words: {
        // Blanks and commas both separate words, so "a, b" yields an empty part between the two.
        std::erase(parts, std::string());
        return parts;
    }
    case Split::FirstWord:
    case Split::FirstField:
        return parts.empty() ? parts : std::vector<std::string>{parts[0]};
    case Split::SecondField:
        return parts.size() < 2 ? std::vector<std::string>{} : std::vector<std::string>{parts[1]};
    }
    return {};
}

// A drive alone counts as a path: "C:X.DRV" is not searched for by the resolver.
bool HasPath(const std::string& name) {
    return name.find_first_of("\\:") != std::string::npos;
}

// Collects names, boot modules and warnings in m_loads over several calls. Read takes each entry
// through its rule to Enter, which splits, completes and resolves the names; FindCoreModules adds
// the core of boot. Take comes last, as it moves the results out.
class IniReader {
public:
    explicit IniReader(const CRunDirs& dirs) : m_dirs(dirs), m_resolver(dirs) {}

    void Read(const char* iniName) {
        // Nothing is put between the two, so the directory has to end in a backslash.
        const std::string path = UpperPath(m_dirs.strWindowsDir.View()) + iniName;
        IniFile ini = ReadIniFile(path);
        m_loads.warnings.insert(m_loads.warnings.end(), ini.warnings.begin(), ini.warnings.end());
        for (const IniEntry& entry : ini.entries) {
            const std::string section = UpperPath(entry.section);
            const std::string key = UpperPath(entry.key);
            for (const KeyRule& rule : kRules) {
                if (rule.file == std::string_view(iniName) && section == rule.section &&
                    (!rule.key || key == rule.key)) {
                    Enter(ini, entry, rule);
                    // One rule for each entry, so that no entry is listed twice.
                    break;
                }
            }
        }
    }

    // Takes the module name from the table once a file resolves, without reading the file's
    // header. Either kernel file supplies KERNEL, so the search stops at the first one found.
    void FindCoreModules() {
        for (const CoreModule& core : kCoreModules) {
            for (const char* iniName : core.files) {
                if (iniName && !Resolve(iniName).empty()) {
                    m_loads.bootModules.insert(core.module);
                    break;
                }
            }
        }
    }

    IniLoads Take() { return std::move(m_loads); }

private:
    void Enter(const IniFile& ini, const IniEntry& entry, const KeyRule& rule) {
        const bool inBoot = std::string_view(rule.section) == "BOOT";
        for (std::string name : SplitValue(entry.value, rule.split)) {
            if (name.empty() || name[0] == '*') {
                continue; // a device built into the system, no file
            }
            // The split is tested first because the key may be null, from which no string_view can
            // be made; no rule with a null key uses Words.
            if (rule.split == Split::Words && std::string_view(rule.key) == "DRIVERS") {
                name = DriverAlias(ini, name);
            }
            const std::size_t nameStart = name.find_last_of("\\:");
            // Searched from the last separator on, so that a dot in a folder's name does not
            // count: C:\WIN.31\SHELL has no extension and gets .EXE.
            const bool hasExtension =
                name.find('.', nameStart == std::string::npos ? 0 : nameStart) != std::string::npos;
            if (!hasExtension && !rule.extension) {
                continue; // in [386Enh] only a name with an extension is a file
            }
            const std::string file = hasExtension ? name : name + rule.extension;
            IniName named{ini.path,         entry.section, entry.key,
                          entry.lineNumber, name,          Resolve(file)};
            if (inBoot) {
                // Must come before the push_back, which moves the strings out of named.
                NoteBootFile(named);
            }
            m_loads.names.push_back(std::move(named));
        }
    }

    // A word of drivers= may be the key of a [drivers] entry that names the file.
    static std::string DriverAlias(const IniFile& ini, const std::string& word) {
        // A word with a dot is already a file name and is not looked up.
        if (word.find('.') != std::string::npos) {
            return word;
        }
        for (const IniEntry& entry : ini.entries) {
            if (UpperPath(entry.section) == "DRIVERS" && UpperPath(entry.key) == UpperPath(word)) {
                const auto first = SplitValue(entry.value, Split::FirstWord);
                // The first entry with that key decides; if its value is empty, the word itself
                // stands.
                return first.empty() || first[0].empty() ? word : first[0];
            }
        }
        return word;
    }

    // Adds the module name from the file's own header, which can differ from the file name. A file
    // not found always gives a warning; one without a readable module name does so only for .DRV.
    void NoteBootFile(const IniName& named) {
        const std::string where = named.iniFile + ":" + std::to_string(named.lineNumber) + ": [" +
                                  named.section + "] " + named.key + " names " + named.written;
        if (named.resolved.empty()) {
            m_loads.warnings.push_back(where + ", which is found nowhere");
            return;
        }
        const std::unique_ptr<NeModuleInfo, NeModuleInfoFree> info(
            ReadNeModuleInfo(named.resolved.c_str()));
        const LPCSTR moduleName = info ? GetNeModuleName(info.get()) : nullptr;
        if (!moduleName || !*moduleName) {
            // Fonts and grabbers may be no NE files; only a driver must be one.
            if (UpperPath(named.resolved).ends_with(".DRV")) {
                m_loads.warnings.push_back(where + ", whose NE header cannot be read; its module "
                                                   "name is not known");
            }
            return;
        }
        // Upper case and a set, so a module reached through two entries is held once.
        m_loads.bootModules.insert(UpperPath(moduleName));
    }

    std::string Resolve(const std::string& file) {
        if (!HasPath(file)) {
            return UpperPath(m_resolver.Resolve(m_dirs.strSystemDir, file.c_str()).View());
        }
        std::string path = UpperPath(file);
        // HasPath found a character, so the path is not empty and index 0 exists.
        if (path[0] == '\\') {
            path = UpperPath(m_dirs.strWindowsDir.View()).substr(0, 2) + path;
        } else if (path.size() < 2 || path[1] != ':') {
            path = UpperPath(m_dirs.strWindowsDir.View()) + path;
        }
        return dos_access(path.c_str(), 0) == 0 ? path : std::string();
    }

    // Held by reference: the caller's directories must outlive the reader.
    const CRunDirs& m_dirs;
    CNameResolver m_resolver;
    IniLoads m_loads;
};

} // namespace

// The order of the two reads is the order of names and warnings in the result. An INI file that
// cannot be read adds its warning and no names, and the core modules are still looked for.
IniLoads ReadIniLoads(const CRunDirs& dirs) {
    IniReader reader(dirs);
    reader.Read("SYSTEM.INI");
    reader.Read("WIN.INI");
    reader.FindCoreModules();
    return reader.Take();
}

} // namespace kettrix::winload
