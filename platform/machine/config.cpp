// Reading, writing and first-time creation of machine.ini.
#include "platform/machine/config.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <ini.h>
#include <string_view>
#include <system_error>

#include "platform/base/ascii.h"
#include "platform/machine/sample.h"

namespace kettrix::machine {
namespace fs = std::filesystem;

namespace {

// Turns machine.ini into a MachineConfig and back, making a first machine when the prefix folder
// does not exist. LoadMachineConfig hands the file to inih, which calls Handler for each key; that
// routes by section to ParseDrive or ParseWindows, which check the value and store it in the
// shared ParseState. A refusal travels back as false, with its reason kept in that state until the
// load throws it together with the line number. Only after a clean parse is the file read a second
// time to note where the drives stand.
constexpr std::string_view kImagePrefix = "image:";

// Read both ways, by word when parsing and by kind when writing, so a kind needs its row here to
// survive a round trip.
constexpr std::array<std::pair<std::string_view, DriveKind>, 5> kDriveKinds{{
    {"fixed", DriveKind::Fixed},
    {"removable", DriveKind::Removable},
    {"remote", DriveKind::Remote},
    {"cdrom", DriveKind::CdRom},
    {"ramdisk", DriveKind::RamDisk},
}};

std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

struct ParseState {
    MachineConfig config;
    std::string firstError; // the reason for the line inih reports first
};

bool Fail(ParseState& state, std::string message) {
    // inih by default parses on after a refused line but returns the first one's number, so a
    // later reason must not overwrite the earlier one.
    if (state.firstError.empty()) {
        state.firstError = std::move(message);
    }
    return false;
}

bool ParseDrive(ParseState& state, std::string_view name, std::string_view value) {
    const std::string letter = Trim(name);
    if (letter.size() != 1 || !std::isalpha(static_cast<unsigned char>(letter[0]))) {
        return Fail(state, "drive name '" + letter + "' is not a single letter A to Z");
    }
    // Either case of a letter gives the same slot: 'c' and 'C' both become 2, so defining both
    // counts as defining the drive twice.
    const int index = std::toupper(static_cast<unsigned char>(letter[0])) - 'A';
    const auto comma = value.find(',');
    if (comma == std::string_view::npos) {
        return Fail(state, "drive " + letter + " needs 'type, host folder'");
    }
    const std::string kindWord = base::AsciiLower(Trim(value.substr(0, comma)));
    const auto kind = ParseDriveKind(kindWord);
    if (!kind) {
        return Fail(state, "drive " + letter + " has unknown type '" + kindWord +
                               "' (fixed, removable, remote, cdrom, ramdisk)");
    }
    std::string folder = Trim(value.substr(comma + 1));
    if (folder.empty()) {
        return Fail(state, "drive " + letter + " has no host folder");
    }
    if (state.config.drives[index]) {
        return Fail(state, "drive " + letter + " is defined twice");
    }
    DriveConfig drive{*kind, {}};
    // substr stops at the end of a shorter folder, so a short name simply fails to match. The
    // marker is accepted in any case, and blanks after it are trimmed.
    if (base::AsciiLower(folder.substr(0, kImagePrefix.size())) == kImagePrefix) {
        drive.image = true;
        folder = Trim(folder.substr(kImagePrefix.size()));
        // The last '#' splits off the partition, so earlier ones stay in the file name:
        // "a#1.vhd#2" is partition 2 of "a#1.vhd".
        const auto hash = folder.rfind('#');
        if (hash != std::string::npos) {
            const std::string number = folder.substr(hash + 1);
            // The order matters: stoi throws on text without digits or on a number too large, so
            // it runs only once one to three plain digits are certain. "#0" then fails the last
            // test.
            if (number.empty() || number.size() > 3 ||
                number.find_first_not_of("0123456789") != std::string::npos ||
                std::stoi(number) < 1) {
                return Fail(state, "drive " + letter + ": '#" + number +
                                       "' is no partition number (image:FILE#N, N from 1)");
            }
            drive.partition = std::stoi(number);
            folder = folder.substr(0, hash);
        }
        if (folder.empty()) {
            return Fail(state, "drive " + letter + " has no image file");
        }
    }
    // A relative host hangs off the prefix, which LoadMachineConfig must therefore set before
    // parsing starts. Normalizing works on the text alone, so a folder that does not exist is not
    // noticed here.
    fs::path host = folder;
    if (host.is_relative()) {
        host = state.config.prefix / host;
    }
    drive.host = host.lexically_normal();
    state.config.drives[index] = drive;
    return true;
}

// Looks at the first three characters only: "C:\" passes, while "C:WINDOWS" and "\WINDOWS" do not.
bool IsDosDirectoryPath(std::string_view value) {
    return value.size() >= 3 && std::isalpha(static_cast<unsigned char>(value[0])) &&
           value[1] == ':' && value[2] == '\\';
}

bool ParseWindows(ParseState& state, std::string_view name, std::string_view value) {
    const std::string key = base::AsciiLower(Trim(name));
    std::string text = Trim(value);
    std::string* target = nullptr;
    if (key == "windows") {
        target = &state.config.windowsDir;
    } else if (key == "system") {
        target = &state.config.systemDir;
    } else if (key == "program") {
        target = &state.config.program;
    } else if (key == "path") {
        // Stored without the directory check below, since it may be a list of directories or
        // empty.
        state.config.path = text;
        return true;
    } else {
        return Fail(state, "unknown key '" + key + "' (windows, system, path, program)");
    }
    if (!IsDosDirectoryPath(text)) {
        return Fail(state,
                    key + " must be a full DOS path such as C:\\WINDOWS, not '" + text + "'");
    }
    *target = std::move(text);
    return true;
}

// inih takes nonzero as success and 0 as an error on the current line, and passes an empty section
// name for keys above the first heading.
int Handler(void* user, const char* section, const char* name, const char* value) {
    auto& state = *static_cast<ParseState*>(user);
    const std::string sectionName = base::AsciiLower(section);
    if (sectionName == "drives") {
        return ParseDrive(state, name, value) ? 1 : 0;
    }
    if (sectionName == "windows") {
        return ParseWindows(state, name, value) ? 1 : 0;
    }
    if (sectionName.empty()) {
        return Fail(state, "key '" + Trim(name) + "' before any section ([drives], [windows])") ? 1
                                                                                                : 0;
    }
    return Fail(state, "unknown section [" + std::string(section) + "] (drives, windows)") ? 1 : 0;
}

void CreateDefaultMachine(const fs::path& prefix) {
    MachineConfig config;
    config.prefix = prefix;
    config.drives[2] = DriveConfig{DriveKind::Fixed, prefix / "drive_c"};
    // create_directories also makes drive_c itself, so the sample copied next merges into an
    // existing folder. Without an overwrite option, a sample file that is already there makes the
    // copy throw.
    for (const char* dir : {"drive_c/WINDOWS/SYSTEM", "drive_c/KETTRIX"}) {
        fs::create_directories(prefix / dir);
    }
    if (const auto sample = SampleDriveC()) {
        fs::copy(*sample, prefix / "drive_c", fs::copy_options::recursive);
    }
    // Written last: when making the folders or copying the sample throws, no machine.ini is left
    // behind, and the next load finds the prefix but cannot open the file.
    WriteMachineConfig(config);
}

// inih does not hand out line numbers: the drives' lines are found again for errors that only
// show when the machine boots (an unreadable image).
void NoteDriveLines(const fs::path& iniPath, MachineConfig& config) {
    std::ifstream in(iniPath);
    std::string line;
    bool inDrives = false;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string text = Trim(line);
        if (!text.empty() && text[0] == '[') {
            inDrives = base::AsciiLower(text) == "[drives]";
            continue;
        }
        const auto equals = text.find('=');
        if (!inDrives || equals == std::string::npos) {
            continue;
        }
        const std::string key = Trim(std::string_view(text).substr(0, equals));
        // A drive line that is commented out does not count: ";D = fixed, x" gives the key ";D",
        // which is two characters long.
        if (key.size() == 1 && std::isalpha(static_cast<unsigned char>(key[0]))) {
            auto& drive = config.drives[static_cast<std::size_t>(
                std::toupper(static_cast<unsigned char>(key[0])) - 'A')];
            // Only drives the parser stored get a number, and the first matching line keeps it.
            if (drive && drive->line == 0) {
                drive->line = number;
            }
        }
    }
}

} // namespace

// Matches lower case only; callers lower the word first, as ParseDrive does.
std::optional<DriveKind> ParseDriveKind(std::string_view word) {
    for (const auto& [name, kind] : kDriveKinds) {
        if (name == word) {
            return kind;
        }
    }
    return std::nullopt;
}

std::string_view DriveKindName(DriveKind kind) {
    for (const auto& [name, k] : kDriveKinds) {
        if (k == kind) {
            return name;
        }
    }
    return "fixed";
}

fs::path DefaultPrefix() {
    // A variable set to nothing counts as unset. A relative value is resolved against the current
    // directory at the time of the call.
    if (const char* prefix = std::getenv("KETTRIX_PREFIX"); prefix && *prefix) {
        return fs::absolute(prefix);
    }
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        throw MachineError("neither KETTRIX_PREFIX nor HOME is set: no place for the machine");
    }
    return fs::path(home) / ".kettrix";
}

MachineConfig LoadMachineConfig(const fs::path& prefix) {
    const fs::path iniPath = prefix / "machine.ini";
    std::error_code ec;
    // Only a missing prefix folder triggers creation; one that exists without machine.ini ends in
    // "cannot be opened" below. With ec given, a failing lookup returns false instead of throwing,
    // so creation is tried and reports the trouble.
    if (!fs::exists(prefix, ec)) {
        try {
            CreateDefaultMachine(prefix);
        } catch (const fs::filesystem_error& e) {
            throw MachineError("cannot create the machine at " + prefix.string() + ": " +
                               e.code().message());
        }
    }
    ParseState state;
    state.config.prefix = prefix;
    // The result is 0 for success, -1 when the file cannot be opened, -2 when memory runs out, or
    // else the number of the first bad line.
    const int result = ini_parse(iniPath.c_str(), Handler, &state);
    if (result == -1) {
        throw MachineError(iniPath.string() + ": cannot be opened");
    }
    if (result == -2) {
        throw MachineError(iniPath.string() + ": out of memory while reading");
    }
    if (result > 0) {
        // No reason stored means Handler refused nothing, so inih itself could not make sense of
        // the line.
        const std::string reason = state.firstError.empty()
                                       ? "malformed line (expected [section] or key = value)"
                                       : state.firstError;
        throw MachineError(iniPath.string() + ":" + std::to_string(result) + ": " + reason);
    }
    NoteDriveLines(iniPath, state.config);
    return state.config;
}

void WriteMachineConfig(const MachineConfig& config) {
    const fs::path iniPath = config.prefix / "machine.ini";
    // The old file is emptied at once, so comments and layout a user put there do not survive a
    // rewrite.
    std::ofstream out(iniPath, std::ios::trunc);
    out << "[drives]\n";
    // Goes on the first drive line only and is then blanked. Reading it back relies on inih
    // cutting a value at a ';' that follows a blank.
    const char* driveComment = "   ; type, host folder (relative to the prefix or absolute)";
    for (std::size_t i = 0; i < config.drives.size(); ++i) {
        if (const auto& drive = config.drives[i]) {
            // With the prefix /m, the host /m/drive_c is written as "drive_c", while /data/dos
            // comes out as "../data/dos", starts with "..", and is written in full instead.
            const fs::path relative = drive->host.lexically_relative(config.prefix);
            const bool inside = !relative.empty() && *relative.begin() != "..";
            out << static_cast<char>('A' + i) << " = " << DriveKindName(drive->kind) << ", "
                << (drive->image ? kImagePrefix : "") << (inside ? relative : drive->host).string();
            // Zero stands for no partition given, as the parser accepts numbers from 1 only.
            if (drive->partition) {
                out << '#' << drive->partition;
            }
            out << driveComment << "\n";
            driveComment = "";
        }
    }
    out << "; types: fixed removable remote cdrom ramdisk; only fixed drives are scanned\n"
        << "; a disk or CD image instead of a folder, read-only:\n"
        << ";   D = fixed, image:/home/ann/86box/win31.img     raw FAT12/16/32 volume or MBR "
           "disk,\n"
        << ";                                                   VHD (fixed, dynamic) or VMDK;\n"
        << ";   E = fixed, image:disks/win311.vhd#2            the 2nd partition (default: the "
           "first FAT one)\n"
        << ";   F = cdrom, image:cds/office.iso                ISO 9660 on cdrom drives\n"
        << "[windows]\n"
        << "windows = " << config.windowsDir << "\n"
        << "system = " << config.systemDir << "\n"
        << "path = " << config.path << "   ; the DOS PATH the program sees\n"
        << "program = " << config.program << "   ; the running program's file name\n";
    // Pushes the buffered text out first, so that a full disk shows in the stream's state before
    // it is tested.
    out.flush();
    if (!out) {
        throw MachineError(iniPath.string() + ": cannot be written");
    }
}

} // namespace kettrix::machine
