// The catalogue: the journal's lines checked against the files of SAVE and the machine's drives.
#include "tools/kettrix/backup_catalog.h"

#include <cstdio>
#include <map>

#include "app/globals.h"
#include "engine/backupfolder.h"
#include "platform/machine/machine.h"
#include "platform/machine/shortname.h"
#include "platform/win16.h"
#include "tools/kettrix/session.h"

namespace kettrix::tool {
namespace {

// The journal, its new copy and a copy not yet complete are no backups.
bool IsBackupName(const std::string& name) {
    return name != journal::kJournalName && name != "BACKUPS.NEW" &&
           !machine::MatchesMask(name, "KET?????.TMP");
}

std::vector<std::string> SaveFileNames() {
    std::vector<std::string> names;
    find_t entry;
    const CString pattern = g_strSaveDir + "*.*";
    // The pattern is appended directly, so g_strSaveDir must end in a backslash. The attribute
    // mask is needed for hidden and system files, which the search would otherwise pass over.
    for (unsigned found =
             dos_findfirst(pattern, _A_RDONLY | _A_HIDDEN | _A_SYSTEM | _A_ARCH, &entry);
         found == 0; found = dos_findnext(&entry)) {
        if (!(entry.attrib & _A_SUBDIR) && IsBackupName(entry.name)) {
            names.emplace_back(entry.name);
        }
    }
    return names;
}

// A sound line may still name a place the restore must never write to.
std::optional<std::string> WhyNotRestorable(const journal::Entry& entry) {
    const machine::Machine& pc = machine::Current();
    const auto path = pc.Parse(entry.originalPath);
    // The path must parse before its drive number can be used to look up the drive.
    if (!path || !pc.drive(path->drive)) {
        return "original path " + entry.originalPath + " is on none of the machine's drives";
    }
    // The parsed path is compared, not the journal's own spelling of it; the message still quotes
    // the journal.
    if (LiesInBackupFolder(BackupFolderOf(ProgramDirs()), path->ToString())) {
        return "original path " + entry.originalPath + " lies in SAVE";
    }
    return std::nullopt;
}

} // namespace

namespace {

// Both wordings of a state are kept together, so that JSON and terminal output cannot drift apart.
struct StateWords {
    const char* name; // for JSON
    const char* text; // for a person
};

StateWords WordsOf(OriginState state) {
    switch (state) {
    case OriginState::Free:
        return {"free", "original path free"};
    case OriginState::Taken:
        return {"taken", "original path taken by another file"};
    case OriginState::SameBytes:
        return {"same", "original path holds the same bytes again"};
    // Unknown leaves the switch for the return below it. Without a default case the compiler can
    // warn when a new state has no words.
    case OriginState::Unknown:
        break;
    }
    return {"unknown", "origin unknown"};
}

} // namespace

const char* OriginStateName(OriginState state) {
    return WordsOf(state).name;
}

const char* OriginStateText(OriginState state) {
    return WordsOf(state).text;
}

OriginState StateOf(const std::string& dosPath, const journal::Digest& digest) {
    // Mode 0 asks only whether the path exists, not whether it can be read or written.
    if (dos_access(dosPath.c_str(), 0) != 0) {
        return OriginState::Free;
    }
    // A file that is there but cannot be read has no digest and counts as Taken, never as the same
    // bytes.
    const auto there = journal::DigestFile(dosPath.c_str());
    return there && *there == digest ? OriginState::SameBytes : OriginState::Taken;
}

// Works in two passes: the journal's sound lines are first gathered by backup name, then each file
// in SAVE looks up its line and takes its origin from it if size and CRC-32 agree. Names left over
// at the end have a line but no matched file. Only an unreadable journal ends the whole reading;
// other troubles are reported and passed over.
std::optional<Catalog> ReadCatalog(const char* command) {
    auto lines = journal::ReadJournal(g_strSaveDir);
    if (!lines) {
        std::fprintf(stderr, "kettrix %s: %s%s cannot be read\n", command,
                     static_cast<LPCSTR>(g_strSaveDir), journal::kJournalName);
        return std::nullopt;
    }
    Catalog catalog;
    catalog.lines = std::move(*lines);
    const auto report = [&](std::size_t journalLine, const std::string& why) {
        std::fprintf(stderr, "kettrix %s: %s line %zu: %s; skipped\n", command,
                     journal::kJournalName, journalLine + 1, why.c_str());
    };
    // The last sound line of each name is the backup's: an earlier one was of a file that went.
    std::map<std::string, std::size_t> lineOf;
    for (std::size_t n = 0; n < catalog.lines.size(); ++n) {
        const journal::Line& line = catalog.lines[n];
        if (!line.entry) {
            report(n, line.problem);
        } else if (const auto why = WhyNotRestorable(*line.entry)) {
            report(n, *why);
        } else {
            lineOf[line.entry->backupName] = n;
        }
    }
    for (const std::string& name : SaveFileNames()) {
        Backup backup;
        backup.path = std::string(g_strSaveDir.View()) + name;
        const auto digest = journal::DigestFile(backup.path.c_str());
        if (!digest) {
            std::fprintf(stderr, "kettrix %s: %s cannot be read; skipped\n", command,
                         backup.path.c_str());
            continue;
        }
        backup.digest = *digest;
        if (const auto found = lineOf.find(name); found != lineOf.end()) {
            const journal::Entry& entry = *catalog.lines[found->second].entry;
            // The file's present bytes decide. On a mismatch the backup stays in the catalogue,
            // but with no entry and its state left Unknown.
            if (entry.size == digest->size && entry.crc == digest->crc) {
                backup.entry = entry;
                backup.journalLine = found->second;
                backup.state = StateOf(entry.originalPath, *digest);
            } else {
                report(found->second, "size or CRC-32 does not match " + backup.path);
            }
            // Taken out even when the bytes did not match, or the loop below would report the same
            // line a second time as having no backup.
            lineOf.erase(found);
        }
        catalog.backups.push_back(std::move(backup));
    }
    for (const auto& [name, journalLine] : lineOf) {
        report(journalLine, "no backup " + name + " in SAVE");
    }
    return catalog;
}

} // namespace kettrix::tool
