// Every file of the shared corpus of real NE modules, where it exists, read through the emulated
// machine: genuine modules read exactly as the manifest says, malformed ones give a record or none
// but never harm.
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "module/nemodule.h"
#include "platform/machine/machine.h"
#include "tests/module/corpus_manifest.h"
#include "tests/module/ne_test_util.h"

namespace kettrix::testing {
namespace {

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
    return CaseName(info.index, info.param.path);
}

// The shared corpus is optional: without it the suite has no cases.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CorpusTest);
INSTANTIATE_TEST_SUITE_P(Manifest, CorpusTest, ::testing::ValuesIn(Manifest()), TestName);

} // namespace
} // namespace kettrix::testing
