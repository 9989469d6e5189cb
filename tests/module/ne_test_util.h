// Shared by the module tests: reading built files on a temporary machine and looking at records.
#pragma once

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "module/nemodule.h"
#include "platform/kernel/localmem_control.h"
#include "tests/support/ne_builder.h"
#include "tests/support/temp_machine.h"

namespace kettrix::testing {

struct NeRecordDeleter {
    void operator()(NeModuleInfo* info) const { FreeNeModuleInfo(info); }
};
using NeRecord = std::unique_ptr<NeModuleInfo, NeRecordDeleter>;

inline std::vector<std::string> Texts(const NeNameEntry* entry) {
    std::vector<std::string> texts;
    for (; entry; entry = entry->pNext) {
        texts.emplace_back(entry->pszText);
    }
    return texts;
}

inline std::size_t OpenDescriptors() {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                      std::filesystem::directory_iterator()));
}

// A temporary machine on which each test puts its files, and checks that the readers leave no
// block allocated and no file open behind them.
class NeReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_blocks = localmem::LiveBlocks();
        m_descriptors = OpenDescriptors();
    }
    void TearDown() override {
        localmem::ResetFailures();
        EXPECT_EQ(localmem::LiveBlocks(), m_blocks) << "blocks left allocated";
        EXPECT_EQ(OpenDescriptors(), m_descriptors) << "files left open";
    }

    // Writes the bytes to C:\MODULES\<name> and returns its DOS path.
    std::string Put(const std::string& bytes, const std::string& name = "MOD.DLL") {
        machine.WriteFile('C', "MODULES/" + name, bytes);
        return "C:\\MODULES\\" + name;
    }
    NeRecord Info(const std::string& bytes) {
        return NeRecord(ReadNeModuleInfo(Put(bytes).c_str()));
    }
    NeRecord Imports(const std::string& bytes) {
        return NeRecord(ReadNeImportedNames(Put(bytes).c_str()));
    }

    TempMachine machine;

private:
    std::size_t m_blocks = 0;
    std::size_t m_descriptors = 0;
};

} // namespace kettrix::testing
