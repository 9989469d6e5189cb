// Random lists survive saving and loading exactly, and the program's writer agrees byte for
// byte with an encoder written from the format's description.
#include "tests/linkdb/hyp_model.h"

#include <algorithm>
#include <random>
#include <set>

namespace kettrix::testing {
namespace {

// A list that keeps the list's invariants: symmetric links between active records, no self
// links, free slots with empty paths listed once in random order, distinct paths.
ListModel RandomList(std::mt19937& random, std::size_t maxRecords) {
    ListModel model;
    // The count may be 0, so the empty list is among the drawn cases.
    const std::size_t count = std::uniform_int_distribution<std::size_t>(0, maxRecords)(random);
    std::uniform_int_distribution<int> byte(1, 255);
    std::uniform_int_distribution<int> length(1, 300);
    std::set<std::string> paths;
    for (std::size_t i = 0; i < count; ++i) {
        RecordModel record;
        record.status = std::uniform_int_distribution<int>(0, 2)(random);
        // Status 2 marks a free slot. Its record keeps the default empty path, and its index goes
        // into freeSlots. The link step further down skips it, so it ends with no links either.
        if (record.status == 2) {
            model.freeSlots.push_back(static_cast<WORD>(i));
        } else {
            // The index prefix keeps longer paths apart, but resize can cut it off. Record 12 with
            // length 2 gets "12", find returns npos, and npos + 1 wraps to 0, so the whole text
            // becomes random bytes. Such short paths can collide, so the draw repeats until the
            // set accepts the path.
            do {
                record.path = std::to_string(i) + ":";
                record.path.resize(static_cast<std::size_t>(length(random)), 'x');
                for (std::size_t b = record.path.find(':') + 1; b < record.path.size(); ++b) {
                    record.path[b] = static_cast<char>(byte(random));
                }
            } while (!paths.insert(record.path).second);
        }
        // Free slots are pushed too, so a record's position always equals the index i stored in
        // freeSlots and in links.
        model.records.push_back(record);
    }
    std::shuffle(model.freeSlots.begin(), model.freeSlots.end(), random);
    // With one record each pair would be a self link, and with none count - 1 would wrap around.
    if (count > 1) {
        std::uniform_int_distribution<std::size_t> position(0, count - 1);
        // These are 2 * count attempts, not links: pairs that hit one record twice or a free slot
        // are dropped. A pair drawn twice is added twice, on both sides.
        for (std::size_t n = count * 2; n > 0; --n) {
            const std::size_t from = position(random);
            const std::size_t to = position(random);
            if (from != to && model.records[from].status != 2 && model.records[to].status != 2) {
                model.records[from].uses.push_back(static_cast<WORD>(to));
                model.records[to].usedBy.push_back(static_cast<WORD>(from));
            }
        }
    }
    return model;
}

using RoundTripTest = HyperLinkFileTest;

TEST_F(RoundTripTest, RandomListsComeBackExactly) {
    std::mt19937 random(20240101);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const ListModel model = RandomList(random, round < 30 ? 40 : 600);
        const std::string bytes = SaveModel(model);
        // The bytes are compared before loading, so a failure here points at the writer and a
        // later one at the reader.
        ASSERT_EQ(bytes, EncodeHyp(model));
        CHyperLinkList list{CHyperLinkList::EmptyList{}};
        ASSERT_TRUE(list.Load(kProgramDir));
        ASSERT_EQ(ModelOf(list), model);
        for (std::size_t i = 0; i < model.records.size(); ++i) {
            // Free slots have no path to look up. Because the other paths are distinct, each must
            // lead to exactly its own index.
            if (!model.records[i].path.empty()) {
                const std::string& path = model.records[i].path;
                CObject* pIndex = nullptr;
                ASSERT_TRUE(list.m_mapIndex.Lookup(
                    CString(path.data(), static_cast<int>(path.size())), pIndex));
                ASSERT_EQ(static_cast<CLinkIndex*>(pIndex)->m_nIndex, i);
            }
        }
    }
}

TEST_F(RoundTripTest, FilesOfAnIndependentWriterLoadExactly) {
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const ListModel model = RandomList(random, 60);
        // Odd rounds pass true to the encoder and even ones false, ten files each. Both must load
        // to the same model.
        WriteHyp(EncodeHyp(model, round % 2 == 1));
        CHyperLinkList list{CHyperLinkList::EmptyList{}};
        ASSERT_TRUE(list.Load(kProgramDir));
        ASSERT_EQ(ModelOf(list), model);
    }
}

} // namespace
} // namespace kettrix::testing
