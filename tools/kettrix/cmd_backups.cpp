// kettrix backups: the backups in SAVE, where each came from, and what its original path holds
// now.
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

#include "tools/kettrix/backup_catalog.h"
#include "tools/kettrix/command.h"
#include "tools/kettrix/json_out.h"
#include "tools/kettrix/session.h"

namespace kettrix::tool {
namespace {

// Prints the catalogue of SAVE either as a JSON array or as one line of text per backup.
// RunBackups opens the session, has ReadCatalog match files and journal, and then only formats the
// result, so it changes no backup. Times stay raw seconds in JSON and pass through LocalTime for a
// person, which gives "?" for a time that cannot be converted or formatted.
std::string LocalTime(std::int64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local{};
    char text[32];
    if (!localtime_r(&time, &local) ||
        !std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local)) {
        return "?";
    }
    return text;
}

int RunBackups(const Arguments& args) {
    if (!Session::Open("backups", Start::Program)) {
        return kExitFailed;
    }
    const auto catalog = ReadCatalog("backups");
    if (!catalog) {
        // ReadCatalog has already told the reason on standard error.
        return kExitFailed;
    }
    if (args.Has("--json")) {
        auto out = nlohmann::ordered_json::array();
        for (const Backup& backup : catalog->backups) {
            char crc[16];
            // Padded to eight digits, so a CRC of 0x1A2B is printed as 00001A2B.
            std::snprintf(crc, sizeof crc, "%08X", backup.digest.crc);
            // Each item starts with nulls for the origin, so all keys are present, in the same
            // order, even when no journal entry fills them in below.
            nlohmann::ordered_json item = {{"backup", backup.path},
                                           {"original", nullptr},
                                           {"size", backup.digest.size},
                                           {"crc32", crc},
                                           {"time", nullptr},
                                           {"original_state", OriginStateName(backup.state)}};
            if (backup.entry) {
                item["original"] = backup.entry->originalPath;
                item["time"] = backup.entry->time;
            }
            out.push_back(std::move(item));
        }
        // With no backups this still prints an empty array, while the text form prints nothing.
        PrintJson(out);
        return kExitOk;
    }
    for (const Backup& backup : catalog->backups) {
        // Without an entry there is no original path or time to print, and the state is still
        // Unknown.
        if (backup.entry) {
            std::printf("%s: from %s, %u bytes, %s, %s\n", backup.path.c_str(),
                        backup.entry->originalPath.c_str(), backup.digest.size,
                        LocalTime(backup.entry->time).c_str(), OriginStateText(backup.state));
        } else {
            std::printf("%s: origin unknown, %u bytes\n", backup.path.c_str(), backup.digest.size);
        }
    }
    // Journal lines and backups that were skipped do not change the exit status; they show on
    // standard error only.
    return kExitOk;
}

// The usage text repeats the JSON keys written in RunBackups and the state names from
// OriginStateName, so a change there must be made here too. The option listed after the text must
// be spelled as RunBackups asks for it.
const Command kBackups{
    "backups",
    "list the backups in SAVE with where each came from",
    "usage: kettrix backups [--json]\n\n"
    "Lists every backup in SAVE beside the list, one a line: the original DOS path it was\n"
    "deleted from, its size, when the backup was made, and whether the original path is now\n"
    "free, taken by another file, or holds the same bytes again. The journal SAVE\\BACKUPS.JNL\n"
    "tells the origins; a backup it does not name (made before the journal, or whose line is\n"
    "damaged) shows as \"origin unknown\". A damaged journal line (cut, a size or CRC-32 that\n"
    "does not match the file, a name not in SAVE, a path off the machine's drives) is reported\n"
    "on standard error and skipped.\n\n"
    "  --json   print [{\"backup\", \"original\" (null: unknown), \"size\", \"crc32\", \"time\" "
    "(seconds\n"
    "           since 1970, or null), \"original_state\": free|taken|same|unknown}...]\n\n"
    "Exit status: 0 listed (possibly nothing), 1 the machine or the journal cannot be read,\n"
    "2 usage error.",
    {{"--json"}, {}, {}},
    RunBackups};

} // namespace
} // namespace kettrix::tool
