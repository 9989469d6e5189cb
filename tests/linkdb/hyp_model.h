// Plain descriptions of HyperLink lists for the tests, an encoder of HYPERLINK.HYP written
// independently of the program's writer, and a fixture with a temporary machine.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "linkdb/hyperlinklist.h"
#include "tests/support/temp_machine.h"

namespace kettrix::testing {

struct RecordModel {
    std::string path;
    int status = 1;
    std::vector<WORD> uses;
    std::vector<WORD> usedBy;
    bool operator==(const RecordModel&) const = default;
};

struct ListModel {
    std::vector<RecordModel> records;
    std::vector<WORD> freeSlots;
    bool operator==(const ListModel&) const = default;
};

inline void PrintTo(const ListModel& model, std::ostream* out) {
    *out << model.records.size() << " records, " << model.freeSlots.size() << " free slots";
}

inline std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int value : values) {
        bytes += static_cast<char>(value);
    }
    return bytes;
}

inline std::string Word(unsigned value) {
    return Bytes({static_cast<int>(value & 0xFF), static_cast<int>(value >> 8)});
}

// HYPERLINK.HYP for a list, byte by byte from the format's description. longLengths writes
// every path length in the three-byte form, which a reader must accept for any length.
inline std::string EncodeHyp(const ListModel& model, bool longLengths = false) {
    std::string bytes = Word(static_cast<unsigned>(model.records.size()));
    for (std::size_t i = 0; i < model.records.size(); ++i) {
        const RecordModel& record = model.records[i];
        bytes += i == 0 ? Word(0xFFFF) + Word(0) + Word(14) + "CHyperLinkData" : Word(0x8001);
        if (longLengths || record.path.size() >= 255) {
            bytes += '\xFF' + Word(static_cast<unsigned>(record.path.size()));
        } else {
            bytes += static_cast<char>(record.path.size());
        }
        bytes += record.path;
        bytes += static_cast<char>(record.status);
        for (const auto* links : {&record.uses, &record.usedBy}) {
            bytes += Word(static_cast<unsigned>(links->size()));
            for (WORD position : *links) {
                bytes += Word(position);
            }
        }
    }
    bytes += Word(static_cast<unsigned>(model.freeSlots.size()));
    for (WORD position : model.freeSlots) {
        bytes += Word(position);
    }
    return bytes;
}

inline std::vector<WORD> Positions(const CWordArray& array) {
    std::vector<WORD> positions;
    for (int i = 0; i < array.GetSize(); ++i) {
        positions.push_back(array[i]);
    }
    return positions;
}

inline ListModel ModelOf(const CHyperLinkList& list) {
    ListModel model;
    for (int i = 0; i < list.m_arRecords.GetSize(); ++i) {
        const CHyperLinkData* pRecord = list.GetRecord(i);
        model.records.push_back({std::string(pRecord->m_strPath.View()), pRecord->m_byStatus,
                                 Positions(pRecord->m_wUses), Positions(pRecord->m_wUsedBy)});
    }
    model.freeSlots = Positions(list.m_arFreeSlots);
    return model;
}

inline void Fill(CHyperLinkList& list, const ListModel& model) {
    for (const RecordModel& record : model.records) {
        auto* pRecord = new CHyperLinkData;
        pRecord->m_strPath = CString(record.path.data(), static_cast<int>(record.path.size()));
        pRecord->m_byStatus = static_cast<BYTE>(record.status);
        for (WORD position : record.uses) {
            pRecord->m_wUses.Add(position);
        }
        for (WORD position : record.usedBy) {
            pRecord->m_wUsedBy.Add(position);
        }
        list.m_arRecords.Add(pRecord);
    }
    for (WORD position : model.freeSlots) {
        list.m_arFreeSlots.Add(position);
    }
}

// A two-module list: C:\APP\MAIN.EXE uses C:\APP\TOOLS.DLL.
inline ListModel TwoModuleList() {
    return {{{"C:\\APP\\MAIN.EXE", 1, {1}, {}}, {"C:\\APP\\TOOLS.DLL", 1, {}, {0}}}, {}};
}

// The directory of HYPERLINK.HYP in the tests' machines.
inline constexpr char kProgramDir[] = "C:\\KETTRIX\\";

// A temporary machine whose program directory is C:\KETTRIX\.
class HyperLinkFileTest : public ::testing::Test {
protected:
    // DOS cuts HYPERLINK to eight characters.
    std::filesystem::path HypHost() const { return machine.Host('C', "KETTRIX/HYPERLIN.HYP"); }
    // The files a save left beside the list: none but the list itself.
    std::vector<std::string> FilesBeside() const {
        std::vector<std::string> names;
        for (const auto& entry :
             std::filesystem::directory_iterator(machine.Host('C', "KETTRIX"))) {
            if (!entry.is_directory() && entry.path() != HypHost()) {
                names.push_back(entry.path().filename().string());
            }
        }
        return names;
    }
    std::string HypBytes() const {
        std::ifstream in(HypHost(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void WriteHyp(const std::string& bytes) {
        machine.WriteFile('C', "KETTRIX/HYPERLIN.HYP", bytes);
    }

    // Saves a list built from model and returns the file's bytes.
    std::string SaveModel(const ListModel& model) {
        CHyperLinkList list{CHyperLinkList::EmptyList{}};
        Fill(list, model);
        EXPECT_TRUE(list.Save(kProgramDir));
        return HypBytes();
    }

    TempMachine machine;
};

} // namespace kettrix::testing
