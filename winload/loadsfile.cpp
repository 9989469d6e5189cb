// WINLOADS.DAT: one line per item, fields separated by tabs, a heading first and an end line
// last, so that a cut file is known as such. The form before this one had no stamps' hash: it
// loads with none, so that a rebuild tests every folder again.
//   D folder<TAB>names<TAB>stamps
//                      a folder walked, with the hash of its other files' names and that of
//                      their names and stamps (left out with its tab when a stamp was unread)
//   F path             an NE file of another extension
//   X path             one whose tables cannot be read
//   I name<TAB>file    an import of the file before, and where it resolves (empty: nowhere)
//   N name<TAB>file    a name in its bytes, and where it resolves
#include "winload/loadsfile.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "platform/win16.h"
#include "winload/dosfile.h"

namespace kettrix::winload {
namespace {

const char kFileName[] = "WINLOADS.DAT";
const char kHeading[] = "KETTRIX WINLOADS 3";
const char kHeadingWithoutStamps[] = "KETTRIX WINLOADS 2";
const char kEnd[] = "END";

struct StreamCloser {
    void operator()(std::FILE* pFile) const { std::fclose(pFile); }
};
using Stream = std::unique_ptr<std::FILE, StreamCloser>;

// Names come from outside bytes: a tab or line break in one would break the line form.
bool Writable(const std::string& text) {
    return text.find_first_of("\t\r\n") == std::string::npos;
}

// The fields of one line, separated by tabs.
bool PutLine(std::FILE* pFile, char kind, std::initializer_list<std::string> fields) {
    std::string line(1, kind);
    char separator = ' ';
    for (const std::string& field : fields) {
        if (!Writable(field)) {
            return true; // left out, as no file can have such a name
        }
        line.append(1, separator).append(field);
        separator = '\t';
    }
    line.append(1, '\n');
    return std::fputs(line.c_str(), pFile) >= 0;
}

// A whole field of decimal digits.
bool ParseHash(std::string_view text, std::uint64_t& hash) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), hash);
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

bool SaveOtherFiles(const CString& strProgramDir, const OtherFiles& found) {
    const Stream file(dos_fopen(strProgramDir + kFileName, "wb"));
    if (!file) {
        return false;
    }
    bool written = std::fprintf(file.get(), "%s\n", kHeading) > 0;
    for (const FolderMark& mark : found.folders) {
        const std::string names = std::to_string(mark.namesHash);
        written = written &&
                  (mark.stampsHash ? PutLine(file.get(), 'D',
                                             {mark.folder, names, std::to_string(*mark.stampsHash)})
                                   : PutLine(file.get(), 'D', {mark.folder, names}));
    }
    for (const OtherNeFile& ne : found.files) {
        written = written && PutLine(file.get(), ne.damaged ? 'X' : 'F', {ne.path});
        for (const NameUse& use : ne.imports) {
            written = written && PutLine(file.get(), 'I', {use.name, use.resolved});
        }
        for (const NameUse& use : ne.named) {
            written = written && PutLine(file.get(), 'N', {use.name, use.resolved});
        }
    }
    written = written && std::fprintf(file.get(), "%s\n", kEnd) > 0;
    return std::fflush(file.get()) == 0 && written;
}

std::optional<OtherFiles> LoadOtherFiles(const CString& strProgramDir) {
    const DosFileText file = ReadDosFile(std::string((strProgramDir + kFileName).View()));
    if (!file.text) {
        return std::nullopt;
    }
    std::string_view rest = *file.text;
    OtherFiles found;
    bool bHeading = false;
    bool bStamps = false;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        if (end == std::string_view::npos) {
            return std::nullopt; // cut short
        }
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        if (!bHeading) {
            if (line != kHeading && line != kHeadingWithoutStamps) {
                return std::nullopt;
            }
            bHeading = true;
            bStamps = line == kHeading;
            continue;
        }
        if (line == kEnd) {
            return rest.empty() ? std::optional(std::move(found)) : std::nullopt;
        }
        if (line.size() < 2 || line[1] != ' ') {
            return std::nullopt;
        }
        const std::string_view body = line.substr(2);
        const std::size_t tab = body.find('\t');
        const std::string_view first = body.substr(0, tab);
        const std::string_view second =
            tab == std::string_view::npos ? std::string_view() : body.substr(tab + 1);
        switch (line[0]) {
        case 'F':
        case 'X':
            found.files.push_back({std::string(body), line[0] == 'X', {}, {}});
            continue;
        case 'D': {
            FolderMark mark{std::string(first), 0, std::nullopt};
            const std::size_t stampsTab = bStamps ? second.find('\t') : std::string_view::npos;
            if (tab == std::string_view::npos ||
                !ParseHash(second.substr(0, stampsTab), mark.namesHash)) {
                return std::nullopt;
            }
            if (stampsTab != std::string_view::npos &&
                !ParseHash(second.substr(stampsTab + 1), mark.stampsHash.emplace())) {
                return std::nullopt;
            }
            found.folders.push_back(std::move(mark));
            continue;
        }
        case 'I':
        case 'N':
            if (tab == std::string_view::npos || found.files.empty()) {
                return std::nullopt;
            }
            (line[0] == 'I' ? found.files.back().imports : found.files.back().named)
                .push_back({std::string(first), std::string(second)});
            continue;
        default:
            return std::nullopt;
        }
    }
    return std::nullopt; // no end line
}

} // namespace kettrix::winload
