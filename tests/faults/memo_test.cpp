// The update memo and the drives against the built tool, each attack its own runs of it: a memo
// that lies (one bit flipped, or crafted whole), modules rewritten in place under their old
// stamps, and a fixed disk whose folder went away. The list must come out as a rebuild of what
// is on the drives would make it, or as it was.
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "engine/speed/probememo.h"
#include "linkdb/hyperlinklist.h"
#include "tests/support/ne_builder.h"
#include "tests/support/temp_machine.h"
#include "tests/support/tool_run.h"

namespace {

namespace fs = std::filesystem;
using kettrix::testing::RunTool;
using kettrix::testing::ToolRun;

constexpr int kLibraries = 12;

// Each module's path with the paths of the modules it uses.
using Links = std::map<std::string, std::set<std::string>>;

std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class MemoFaultTest : public ::testing::Test {
protected:
    MemoFaultTest() {
        // LIBn uses LIBn+1; APP.EXE uses LIB0.
        for (int i = 0; i < kLibraries; ++i) {
            WriteLibrary(i, i + 1 < kLibraries ? "LIB" + std::to_string(i + 1) : "");
        }
        kettrix::testing::NeBuilder app;
        app.Module("APP").Import("LIB0");
        Write("APPS/APP.EXE", app.Build());
        EXPECT_EQ(Tool({"rebuild"}).exitCode, 0);
        m_built = ListLinks();
    }

    ToolRun Tool(const std::vector<std::string>& args) {
        return RunTool(KETTRIX_BINARY_DIR "/bin/kettrix", m_machine.prefix(), args);
    }
    void Write(const std::string& relative, const std::string& bytes) {
        fs::create_directories(m_machine.Host('C', relative).parent_path());
        std::ofstream(m_machine.Host('C', relative), std::ios::binary) << bytes;
    }
    void WriteLibrary(int i, const std::string& import) {
        kettrix::testing::NeBuilder builder;
        builder.Module("LIB" + std::to_string(i));
        if (!import.empty()) {
            builder.Import(import);
        }
        builder.Segment(std::string(3000, 'd'));
        Write("APPS/LIB" + std::to_string(i) + ".DLL", builder.Build());
    }
    fs::path MemoHost() const { return m_machine.Host('C', "KETTRIX/HYPROBE.DAT"); }

    Links ListLinks() const {
        CHyperLinkList list{CHyperLinkList::EmptyList{}};
        Links links;
        if (!list.Load("C:\\KETTRIX\\")) {
            return links;
        }
        for (int i = 0; i < list.m_arRecords.GetSize(); ++i) {
            const CHyperLinkData* pRecord = list.GetRecord(i);
            if (pRecord->m_strPath.IsEmpty()) {
                continue;
            }
            std::set<std::string>& uses = links[std::string(pRecord->m_strPath.View())];
            for (int k = 0; k < pRecord->m_wUses.GetSize(); ++k) {
                uses.insert(std::string(list.GetRecord(pRecord->m_wUses[k])->m_strPath.View()));
            }
        }
        return links;
    }

    kettrix::testing::TempMachine m_machine;
    Links m_built;
};

// Bits of the memo flipped one at a time (each module's answer, and a sample spread over the
// file): neither the update nor the rebuild lose a module or gain one.
TEST_F(MemoFaultTest, AMemoWithAFlippedBitChangesNoRun) {
    const std::string memo = Slurp(MemoHost());
    ASSERT_FALSE(memo.empty());
    // The answer bit of every module's line ('1' to '0'), and bits spread over the file.
    std::vector<std::size_t> bits;
    for (std::size_t at = memo.find(" 1 C:\\"); at != std::string::npos;
         at = memo.find(" 1 C:\\", at + 1)) {
        bits.push_back((at + 1) * 8);
    }
    for (std::size_t nBit = 3; nBit < memo.size() * 8; nBit += memo.size() * 8 / 23) {
        bits.push_back(nBit);
    }
    int nTrials = 0;
    for (const std::size_t nBit : bits) {
        std::string flipped = memo;
        flipped[nBit / 8] = static_cast<char>(flipped[nBit / 8] ^ (1 << (nBit % 8)));
        for (const char* command : {"update", "rebuild"}) {
            std::ofstream(MemoHost(), std::ios::binary | std::ios::trunc) << flipped;
            EXPECT_EQ(Tool({command}).exitCode, 0) << command << " bit " << nBit;
            EXPECT_EQ(ListLinks(), m_built) << command << " bit " << nBit;
            ++nTrials;
        }
    }
    EXPECT_GT(nTrials, 40);
}

// A memo crafted whole, with this machine's drives and a valid checksum, that calls every
// module no module: the rebuild reads the files and lists them all.
TEST_F(MemoFaultTest, TheRebuildDoesNotBelieveAWholeCraftedMemo) {
    std::string lines;
    const fs::path apps = m_machine.Host('C', "APPS");
    for (const auto& entry : fs::directory_iterator(apps)) {
        struct stat st {};
        ASSERT_EQ(stat(entry.path().c_str(), &st), 0);
        lines += std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + " " +
                 std::to_string(st.st_mtim.tv_nsec) + " " + std::to_string(st.st_ino) +
                 " 0 C:\\APPS\\" + entry.path().filename().string() + "\n";
    }
    std::ofstream(MemoHost(), std::ios::binary | std::ios::trunc) << ProbeMemo::Seal(lines);
    EXPECT_EQ(Tool({"rebuild"}).exitCode, 0);
    EXPECT_EQ(ListLinks(), m_built);
}

// Libraries rewritten in the same file to use another one, the time set back to the second it
// had: the update analyses them again, and its list is the rebuild's.
TEST_F(MemoFaultTest, AnUpdateAfterRewritesInPlaceEqualsARebuild) {
    for (int i = 0; i < kLibraries; i += 3) {
        const fs::path host = m_machine.Host('C', "APPS/LIB" + std::to_string(i) + ".DLL");
        struct stat st {};
        ASSERT_EQ(stat(host.c_str(), &st), 0);
        WriteLibrary(i, "LIB" + std::to_string(kLibraries - 1));
        const struct timespec times[2] = {st.st_atim, {st.st_mtim.tv_sec, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, host.c_str(), times, 0), 0);
        struct stat now {};
        ASSERT_EQ(stat(host.c_str(), &now), 0);
        ASSERT_EQ(now.st_ino, st.st_ino);
    }
    ASSERT_EQ(Tool({"update"}).exitCode, 0);
    const Links updated = ListLinks();
    EXPECT_NE(updated, m_built);
    ASSERT_EQ(Tool({"rebuild"}).exitCode, 0);
    EXPECT_EQ(updated, ListLinks());
}

// A fixed disk whose folder is gone: the update keeps its records, fails and says why.
TEST_F(MemoFaultTest, AnUpdateKeepsTheRecordsOfAMissingDriveAndFails) {
    m_machine.AddDrive('D', kettrix::machine::DriveKind::Fixed);
    m_machine.Reboot();
    kettrix::testing::NeBuilder program;
    program.Module("PROG").Import("LIB0");
    fs::create_directories(m_machine.Host('D', "PROG"));
    std::ofstream(m_machine.Host('D', "PROG/PROG.EXE"), std::ios::binary) << program.Build();
    m_machine.config().path = "C:\\WINDOWS;C:\\APPS";
    m_machine.Reboot();
    ASSERT_EQ(Tool({"rebuild"}).exitCode, 0);
    const Links before = ListLinks();
    ASSERT_EQ(before.count("D:\\PROG\\PROG.EXE"), 1u);
    fs::rename(m_machine.Host('D'), m_machine.Host('D').string() + ".away");
    const ToolRun run = Tool({"update"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("drive D: could not be read; its records are kept as they were"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(ListLinks(), before);
}

// A list with one path in two records, as no run writes it: the tools refuse it, naming the
// place, and the update leaves it as it is.
TEST_F(MemoFaultTest, AListWithAPathInTwoRecordsIsRefused) {
    {
        CHyperLinkList list{CHyperLinkList::EmptyList{}};
        ASSERT_TRUE(list.Load("C:\\KETTRIX\\"));
        list.GetRecord(1)->m_strPath = list.GetRecord(0)->m_strPath;
        ASSERT_TRUE(list.Save("C:\\KETTRIX\\"));
    }
    const fs::path hyp = m_machine.Host('C', "KETTRIX/HYPERLIN.HYP");
    const std::string bytes = Slurp(hyp);
    const ToolRun dump = Tool({"dump"});
    EXPECT_EQ(dump.exitCode, 1);
    EXPECT_NE(dump.err.find("a path held by two records"), std::string::npos) << dump.err;
    EXPECT_NE(dump.err.find("offset"), std::string::npos) << dump.err;
    EXPECT_EQ(Tool({"update"}).exitCode, 1);
    EXPECT_EQ(Slurp(hyp), bytes);
}

// A tree deeper than DOS can name: what lies beyond is counted, and each run says so once.
TEST_F(MemoFaultTest, PathsTooLongForDosAreCountedAndNamedOncePerRun) {
    std::string relative = "DEEP";
    while (relative.size() < 300) {
        relative += "/FOLDER" + std::to_string(relative.size() % 10);
        kettrix::testing::NeBuilder builder;
        builder.Module("M");
        Write(relative + "/M.DLL", builder.Build());
    }
    for (const char* command : {"rebuild", "update"}) {
        const ToolRun run = Tool({command});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // The last folder DOS can name holds a module and a folder that it cannot.
        const std::string warning = "warning: 2 paths are longer than DOS allows (259 characters)";
        EXPECT_NE(run.err.find(warning), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find(warning), run.err.rfind(warning)) << run.err;
    }
}

// LongLibraryB.dll listed as LONGLI~1.DLL, then LongLibraryA.dll, which sorts before it, put
// beside it.
class AliasFaultTest : public MemoFaultTest {
protected:
    AliasFaultTest() {
        kettrix::testing::NeBuilder b;
        b.Module("LONGB");
        Write("APPS/LongLibraryB.dll", b.Build());
        EXPECT_EQ(Tool({"rebuild"}).exitCode, 0);
        EXPECT_EQ(ListLinks().count("C:\\APPS\\LONGLI~1.DLL"), 1u);
        kettrix::testing::NeBuilder a;
        a.Module("LONGA");
        Write("APPS/LongLibraryA.dll", a.Build());
    }
};

// The listed file keeps its alias in every later process, so that the delete of the alias
// deletes the file the list was made from.
TEST_F(AliasFaultTest, AnAliasStaysWithItsFileWhenANameSortingBeforeItAppears) {
    const ToolRun info = Tool({"info", "C:\\APPS\\LONGLI~1.DLL"});
    EXPECT_EQ(info.exitCode, 0) << info.err;
    EXPECT_NE(info.out.find("LONGB"), std::string::npos) << info.out;
    const ToolRun run = Tool({"delete", "C:\\APPS\\LONGLI~1.DLL", "--yes"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(fs::exists(m_machine.Host('C', "APPS/LongLibraryA.dll")));
    EXPECT_FALSE(fs::exists(m_machine.Host('C', "APPS/LongLibraryB.dll")));
    EXPECT_EQ(ListLinks().count("C:\\APPS\\LONGLI~1.DLL"), 0u);
}

// An alias that moved to another file all the same (the machine's alias table was lost): the
// delete of the alias refuses, and both files stay.
TEST_F(AliasFaultTest, ADeleteOfAnAliasThatMovedToAnotherFileRefuses) {
    ASSERT_TRUE(fs::remove(m_machine.prefix() / "aliases-C.dat"));
    const ToolRun run = Tool({"delete", "C:\\APPS\\LONGLI~1.DLL", "--yes"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("nicht mehr die Datei"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::exists(m_machine.Host('C', "APPS/LongLibraryA.dll")));
    EXPECT_TRUE(fs::exists(m_machine.Host('C', "APPS/LongLibraryB.dll")));
}

} // namespace
