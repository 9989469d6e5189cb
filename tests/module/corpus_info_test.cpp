// `kettrix info --json` on real NE modules nobody on this project wrote. Always: the .fon files of
// two Debian packages that the test bootstrap installs, checked against winedump (Debian's
// wine64-tools), an NE dumper of its own. Where the shared corpus exists, also its files, checked
// against its manifest.
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/window/cp1252.h"
#include "tests/module/corpus_manifest.h"
#include "tests/support/temp_machine.h"
#include "tests/support/tool_run.h"

namespace kettrix::testing {
namespace {

namespace fs = std::filesystem;

// Where the packages put their fonts: 16-bit font modules, resource-only NE files.
constexpr const char* kDebianFontFolders[] = {
    "/usr/share/wine/fonts",        // fonts-wine
    "/usr/share/angband/xtra/font", // angband-data
};
constexpr std::size_t kDebianFontsAtLeast = 60; // 50 and 22 in Debian 12

std::vector<std::string> DebianFonts() {
    std::vector<std::string> files;
    for (const char* folder : kDebianFontFolders) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            if (entry.path().extension() == ".fon") {
                files.push_back(entry.path().string());
            }
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// What winedump says of a module: its first resident and non-resident names, the number of
// module references, and the modules that relocations import from (the reference table itself
// it does not print).
struct WinedumpView {
    std::string module;
    std::string description;
    int moduleReferences = -1;
    std::set<std::string> relocationModules;
};

WinedumpView Winedump(const TempMachine& machine, const std::string& file) {
    const ToolRun run = RunTool(KETTRIX_WINEDUMP, machine.prefix(), {"dump", "-x", file});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    static const std::regex modrefs(R"(^Number of modrefs:\s+(\d+)$)");
    static const std::regex entry(R"(^    (\d+): (.*)$)");
    static const std::regex import(R"(^ +\d+: \S+(?: add)? = ([^ .:]+)\.\S+$)");
    WinedumpView view;
    std::string* firstName = nullptr; // of the name table being read
    std::istringstream lines(run.out);
    std::smatch match;
    for (std::string line; std::getline(lines, line);) {
        if (line == "Resident name table:") {
            firstName = &view.module;
        } else if (line == "Non-resident name table:") {
            firstName = &view.description;
        } else if (line.empty()) {
            firstName = nullptr;
        } else if (firstName && std::regex_match(line, match, entry)) {
            if (match[1] == "0") {
                *firstName = match[2];
            }
        } else if (std::regex_match(line, match, modrefs)) {
            view.moduleReferences = std::stoi(match[1]);
        } else if (std::regex_match(line, match, import)) {
            view.relocationModules.insert(match[1]);
        }
    }
    // winedump prints the file's bytes; the tool prints UTF-8.
    view.description = cp1252::ToUtf8(view.description, cp1252::Unassigned::Replace);
    return view;
}

class CorpusInfoTest : public ::testing::Test {
protected:
    // The one entry of `kettrix info --json FILE`, or null when the tool did not give one.
    nlohmann::json Info(const std::string& file) {
        const ToolRun run =
            RunTool(KETTRIX_BINARY_DIR "/bin/kettrix", machine.prefix(), {"info", "--json", file});
        EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << file << ": " << run.err;
        const auto json = nlohmann::json::parse(run.out, nullptr, false);
        if (json.is_discarded() || !json.is_array() || json.size() != 1) {
            ADD_FAILURE() << file << ": not one JSON entry: " << run.out;
            return nullptr;
        }
        return json[0];
    }

    TempMachine machine;
};

class DebianFontTest : public CorpusInfoTest, public ::testing::WithParamInterface<std::string> {};

TEST(DebianFonts, AreInstalledWithWinedump) {
    EXPECT_GE(DebianFonts().size(), kDebianFontsAtLeast)
        << "the packages fonts-wine and angband-data are missing: scripts/bootstrap.sh --deps "
           "tests installs them";
    EXPECT_TRUE(fs::exists(KETTRIX_WINEDUMP))
        << "winedump is missing: scripts/bootstrap.sh --deps tests installs wine64-tools";
}

TEST_P(DebianFontTest, InfoAgreesWithWinedump) {
    const std::string& file = GetParam();
    const WinedumpView expected = Winedump(machine, file);
    const nlohmann::json info = Info(file);
    ASSERT_FALSE(info.is_null());
    ASSERT_EQ(info.at("ok"), true) << info.dump();
    EXPECT_EQ(info.at("module"), expected.module);
    EXPECT_EQ(info.at("description"), expected.description);
    const auto imports = info.at("imports").get<std::vector<std::string>>();
    EXPECT_EQ(static_cast<int>(imports.size()), expected.moduleReferences);
    for (const std::string& module : expected.relocationModules) {
        EXPECT_NE(std::find(imports.begin(), imports.end(), module), imports.end()) << module;
    }
}

std::string FontName(const ::testing::TestParamInfo<std::string>& info) {
    return CaseName(info.index, info.param);
}

// A build without the packages has no cases here; DebianFonts.AreInstalledWithWinedump says why.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DebianFontTest);
INSTANTIATE_TEST_SUITE_P(Debian, DebianFontTest, ::testing::ValuesIn(DebianFonts()), FontName);

class SharedCorpusTest : public CorpusInfoTest,
                         public ::testing::WithParamInterface<ManifestRow> {};

TEST(SharedCorpus, IsCheckedWhenPresent) {
    const auto rows = Manifest();
    if (rows.empty()) {
        GTEST_SKIP() << "no shared corpus at " << KETTRIX_CORPUS_DIR << ": only the Debian fonts";
    }
    std::cout << "shared corpus at " << KETTRIX_CORPUS_DIR << ": " << rows.size()
              << " files checked as well\n";
}

TEST_P(SharedCorpusTest, InfoAgreesWithTheManifest) {
    const ManifestRow& row = GetParam();
    const nlohmann::json info = Info(std::string(KETTRIX_CORPUS_DIR) + "/" + row.path);
    if (row.kind != "genuine" || info.is_null()) {
        return; // a malformed file only has to come through without harm
    }
    ASSERT_EQ(info.at("ok"), true) << info.dump();
    EXPECT_EQ(info.at("module"), row.module);
    EXPECT_EQ(info.at("description"), row.description);
    std::string imports;
    for (const auto& name : info.at("imports")) {
        imports.append(imports.empty() ? "" : " ").append(name.get<std::string>());
    }
    EXPECT_EQ(imports, row.imports);
}

std::string RowName(const ::testing::TestParamInfo<ManifestRow>& info) {
    return CaseName(info.index, info.param.path);
}

// The shared corpus is optional: without it the suite has no cases.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(SharedCorpusTest);
INSTANTIATE_TEST_SUITE_P(Shared, SharedCorpusTest, ::testing::ValuesIn(Manifest()), RowName);

} // namespace
} // namespace kettrix::testing
