// Every file of the shared corpus of real NE modules, read through the emulated machine: genuine
// modules read exactly as the manifest says, malformed ones give a record or none but never harm.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "module/nemodule.h"
#include "platform/machine/machine.h"
#include "tests/module/ne_test_util.h"

namespace kettrix::testing {
namespace {

struct ManifestRow {
    std::string path;
    std::string kind; // genuine or malformed
    std::string module;
    std::string description;
    std::string imports; // blank-separated, in module-reference order
};

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    std::string field;
    while (std::getline(stream, field, '\t')) {
        fields.push_back(field);
    }
    if (!line.empty() && line.back() == '\t') {
        fields.emplace_back();
    }
    return fields;
}

std::vector<ManifestRow> Manifest() {
    std::ifstream in(std::string(KETTRIX_CORPUS_DIR) + "/MANIFEST.tsv");
    std::vector<ManifestRow> rows;
    std::string line;
    std::getline(in, line); // column names
    while (std::getline(in, line)) {
        const auto fields = SplitTabs(line);
        if (fields.size() >= 8) {
            rows.push_back({fields[0], fields[3], fields[5], fields[6], fields[7]});
        }
    }
    return rows;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : " ") + name;
    }
    return text;
}

class CorpusTest : public NeReaderTest, public ::testing::WithParamInterface<ManifestRow> {
protected:
    // The corpus folder as drive D:, so that its files are reached by DOS path like any module.
    std::string DosPath(const std::string& relative) {
        machine.config().drives['D' - 'A'] =
            machine::DriveConfig{machine::DriveKind::Removable, KETTRIX_CORPUS_DIR};
        machine.Reboot();
        const auto path =
            machine::DosPathOfHostFile(std::string(KETTRIX_CORPUS_DIR) + "/" + relative);
        return path.value_or("");
    }
};

TEST(CorpusManifest, ListsGenuineAndMalformedFiles) {
    const auto rows = Manifest();
    if (rows.empty()) {
        GTEST_SKIP() << "no shared corpus at " << KETTRIX_CORPUS_DIR;
    }
    ASSERT_GT(rows.size(), 100u) << "corpus missing at " << KETTRIX_CORPUS_DIR;
    EXPECT_GT(std::count_if(rows.begin(), rows.end(),
                            [](const auto& row) { return row.kind == "genuine"; }),
              80);
}

TEST_P(CorpusTest, ReadsAsTheManifestSays) {
    const ManifestRow& row = GetParam();
    const std::string path = DosPath(row.path);
    ASSERT_EQ(path.rfind("D:\\", 0), 0u) << row.path;
    const NeRecord info(ReadNeModuleInfo(path.c_str()));
    const NeRecord imports(ReadNeImportedNames(path.c_str()));
    if (row.kind != "genuine") {
        return; // whatever they give, they must give it without harm (sanitizers, TearDown)
    }
    ASSERT_TRUE(info);
    ASSERT_TRUE(imports);
    EXPECT_STREQ(info->pszFileName, path.c_str());
    EXPECT_EQ(GetNeModuleName(info.get()), row.module);
    EXPECT_EQ(GetNeModuleDescription(info.get()), row.description);
    EXPECT_EQ(Joined(Texts(imports->pImportedNames)), row.imports);
    EXPECT_EQ(Texts(info->pImportedNames), Texts(imports->pImportedNames));
}

std::string TestName(const ::testing::TestParamInfo<ManifestRow>& info) {
    std::string name = std::to_string(info.index) + "_";
    for (const char c : info.param.path.substr(info.param.path.find_last_of('/') + 1)) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

// The shared corpus is optional: without it the suite has no cases.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CorpusTest);
INSTANTIATE_TEST_SUITE_P(Manifest, CorpusTest, ::testing::ValuesIn(Manifest()), TestName);

} // namespace
} // namespace kettrix::testing
