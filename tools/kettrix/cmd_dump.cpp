// kettrix dump: loads a HyperLink file the way the program does and shows or exports its records.
#include <cctype>
#include <cstdio>
#include <iconv.h>
#include <optional>
#include <string>

#include "linkdb/hyperlinklist.h"
#include "linkdb/hypformat.h"
#include "platform/machine/machine.h"
#include "tools/kettrix/command.h"

namespace kettrix::tool {
namespace {

struct DumpOptions {
    bool json = false;
    std::optional<std::string> file;
};

std::optional<DumpOptions> ParseDumpOptions(const std::vector<std::string>& args) {
    DumpOptions options;
    for (const std::string& arg : args) {
        if (arg == "--json") {
            options.json = true;
        } else if (arg.starts_with("-") || options.file) {
            return std::nullopt;
        } else {
            options.file = arg;
        }
    }
    return options;
}

bool IsDosPath(const std::string& text) {
    return text.size() >= 3 && std::isalpha(static_cast<unsigned char>(text[0])) &&
           text[1] == ':' && text[2] == '\\';
}

// HYPERLINK.HYP in the program directory, which ends where the program's file name does.
std::string DefaultFile() {
    char szProgram[MAX_DOS_PATH] = {};
    GetModuleFileName(nullptr, szProgram, sizeof szProgram);
    const CString strProgram(szProgram);
    return std::string(strProgram.Left(strProgram.ReverseFind('\\') + 1).View()) +
           kettrix::linkdb::format::kFileName;
}

std::optional<std::string> DosFile(const DumpOptions& options) {
    if (!options.file) {
        return DefaultFile();
    }
    if (IsDosPath(*options.file)) {
        return *options.file;
    }
    return machine::DosPathOfHostFile(*options.file);
}

// Windows-1252 bytes as UTF-8; the five bytes the code page leaves undefined stand for the
// control characters of the same number.
class Utf8Converter {
public:
    Utf8Converter() : m_cd(iconv_open("UTF-8", "WINDOWS-1252")) {}
    ~Utf8Converter() {
        if (m_cd != reinterpret_cast<iconv_t>(-1)) {
            iconv_close(m_cd);
        }
    }
    Utf8Converter(const Utf8Converter&) = delete;
    Utf8Converter& operator=(const Utf8Converter&) = delete;

    std::string operator()(std::string_view bytes) const {
        std::string text;
        for (char byte : bytes) {
            char in[1] = {byte};
            char out[4];
            char* pIn = in;
            char* pOut = out;
            std::size_t nIn = 1;
            std::size_t nOut = sizeof out;
            if (m_cd != reinterpret_cast<iconv_t>(-1) &&
                iconv(m_cd, &pIn, &nIn, &pOut, &nOut) != static_cast<std::size_t>(-1)) {
                text.append(out, static_cast<std::size_t>(pOut - out));
            } else {
                const auto code = static_cast<unsigned char>(byte);
                text += static_cast<char>(0xC0 | (code >> 6));
                text += static_cast<char>(0x80 | (code & 0x3F));
            }
        }
        return text;
    }

private:
    iconv_t m_cd;
};

std::string JsonString(const std::string& utf8) {
    std::string json = "\"";
    for (char ch : utf8) {
        const auto code = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            json += '\\';
            json += ch;
        } else if (code < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", code);
            json += escape;
        } else {
            json += ch;
        }
    }
    return json + "\"";
}

std::string JsonPositions(const CWordArray& positions) {
    std::string json = "[";
    for (int i = 0; i < positions.GetSize(); ++i) {
        json += (i ? ", " : "") + std::to_string(positions[i]);
    }
    return json + "]";
}

std::string TextPositions(const CWordArray& positions) {
    std::string text;
    for (int i = 0; i < positions.GetSize(); ++i) {
        text += " " + std::to_string(positions[i]);
    }
    return text;
}

void PrintJson(const CHyperLinkList& list, const Utf8Converter& utf8) {
    std::printf("{\"records\": [");
    for (int i = 0; i < list.m_arRecords.GetSize(); ++i) {
        const CHyperLinkData* pRecord = list.GetRecord(i);
        std::printf("%s\n  {\"path\": %s, \"state\": %u, \"uses\": %s, \"used_by\": %s}",
                    i ? "," : "", JsonString(utf8(pRecord->m_strPath.View())).c_str(),
                    pRecord->m_byStatus, JsonPositions(pRecord->m_wUses).c_str(),
                    JsonPositions(pRecord->m_wUsedBy).c_str());
    }
    std::printf("%s], \"free_slots\": %s}\n", list.m_arRecords.GetSize() ? "\n" : "",
                JsonPositions(list.m_arFreeSlots).c_str());
}

void PrintText(const std::string& file, const CHyperLinkList& list, const Utf8Converter& utf8) {
    std::printf("%s: %d records, %d free slots\n", file.c_str(), list.m_arRecords.GetSize(),
                list.m_arFreeSlots.GetSize());
    for (int i = 0; i < list.m_arRecords.GetSize(); ++i) {
        const CHyperLinkData* pRecord = list.GetRecord(i);
        std::printf("%5d  state %u  %s\n", i, pRecord->m_byStatus,
                    utf8(pRecord->m_strPath.View()).c_str());
        if (pRecord->m_wUses.GetSize()) {
            std::printf("       uses:%s\n", TextPositions(pRecord->m_wUses).c_str());
        }
        if (pRecord->m_wUsedBy.GetSize()) {
            std::printf("       used by:%s\n", TextPositions(pRecord->m_wUsedBy).c_str());
        }
    }
    if (list.m_arFreeSlots.GetSize()) {
        std::printf("free slots:%s\n", TextPositions(list.m_arFreeSlots).c_str());
    }
}

const char* ArchiveErrorText(int cause) {
    switch (cause) {
    case CArchiveException::endOfFile:
        return "end of data";
    case CArchiveException::badIndex:
        return "bad index";
    case CArchiveException::badClass:
        return "bad class";
    case CArchiveException::badSchema:
        return "bad schema";
    default:
        return "format error";
    }
}

const char* FileErrorText(int cause) {
    switch (cause) {
    case CFileException::fileNotFound:
        return "file not found";
    case CFileException::badPath:
        return "path not found";
    case CFileException::accessDenied:
        return "access denied";
    default:
        return "file error";
    }
}

int RunDump(const std::vector<std::string>& args) {
    const auto options = ParseDumpOptions(args);
    if (!options) {
        std::fprintf(stderr, "usage: kettrix dump [--json] [FILE]\n");
        return kExitUsage;
    }
    if (!BootMachine()) {
        return kExitFailed;
    }
    const auto file = DosFile(*options);
    if (!file) {
        std::fprintf(stderr, "kettrix dump: %s: no such file\n", options->file->c_str());
        return kExitFailed;
    }
    const std::string shown = options->file.value_or(*file);
    CFile hypFile;
    CFileException openError;
    if (!hypFile.Open(file->c_str(), CFile::modeRead | CFile::shareCompat, &openError)) {
        std::fprintf(stderr, "kettrix dump: %s: cannot be opened (%s)\n", shown.c_str(),
                     FileErrorText(openError.m_cause));
        return kExitFailed;
    }
    CHyperLinkList list{CHyperLinkList::EmptyList{}};
    CArchiveException error;
    try {
        if (!list.LoadFrom(hypFile, &error)) {
            std::fprintf(stderr, "kettrix dump: %s: rejected: %s at byte offset %u\n",
                         shown.c_str(), ArchiveErrorText(error.m_cause), error.m_dwOffset);
            return kExitFailed;
        }
    } catch (const CFileException& e) {
        std::fprintf(stderr, "kettrix dump: %s: cannot be read (%s)\n", shown.c_str(),
                     FileErrorText(e.m_cause));
        return kExitFailed;
    }
    const Utf8Converter utf8;
    if (options->json) {
        PrintJson(list, utf8);
    } else {
        PrintText(*file, list, utf8);
    }
    return kExitOk;
}

const Command kDump{
    "dump", "show or export the records of a HyperLink file",
    "usage: kettrix dump [--json] [FILE]\n\n"
    "Loads a HyperLink file as the program does and shows each record: position, state, path,\n"
    "the positions it uses and is used by, and the free slots. FILE is a DOS path (C:\\...) or\n"
    "a host path; it defaults to HYPERLINK.HYP in the program directory of the emulated PC.\n"
    "--json prints {\"records\": [{\"path\", \"state\", \"uses\", \"used_by\"}...], "
    "\"free_slots\": [...]}\nwith record i at index i and paths in UTF-8.\n\n"
    "Exit status: 0 loaded, 1 not found or rejected (with the reason: end of data, bad index,\n"
    "bad class, bad schema, and the byte offset), 2 bad usage.",
    RunDump};

} // namespace
} // namespace kettrix::tool
