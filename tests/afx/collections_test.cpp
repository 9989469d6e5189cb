// The framework's arrays and string maps.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <utility>

#include "platform/afx.h"

namespace {

// The tests hold the word array, the object array and the two string-keyed maps to what callers
// rely on: the index Add returns, zero-filled growth, keys compared byte for byte, and iteration
// that meets each entry once. Both halves start with short fixed sequences and go on to sizes that
// force storage to move, the object map finally running against a std::map model. Each test builds
// its own containers, so no state is shared and the order of tests does not matter. CItem only
// lends distinct addresses to store as CObject pointers.
class CItem : public CObject {};

TEST(ArrayTest, GrowsWithZeroElementsAndReleasesAtSizeZero) {
    CWordArray words;
    EXPECT_EQ(words.GetUpperBound(), -1);
    EXPECT_EQ(words.Add(7), 0);
    // One element grows to three: index 0 keeps its 7, and indexes 1 and 2 must read as zero
    // without having been set.
    words.SetSize(3);
    EXPECT_EQ(words.GetSize(), 3);
    EXPECT_EQ(words[0], 7);
    EXPECT_EQ(words.GetAt(2), 0);
    // The largest WORD has to come back as 65535; a signed element would compare as -1.
    words.SetAt(2, 0xFFFF);
    EXPECT_EQ(words[2], 0xFFFF);
    words.SetSize(1);
    EXPECT_EQ(words.GetUpperBound(), 0);
    words.SetSize(0);
    EXPECT_EQ(words.GetSize(), 0);
}

// The first few elements are held inside the array, more in a block of their own: adding,
// shrinking, copying and moving keep every element on both sides of that line.
TEST(ArrayTest, KeepsItsElementsAcrossTheInlineLimit) {
    // The counts run from a single element through 7, 8 and 9 to 300, so storage is filled, just
    // passed and far exceeded. The largest value, 299 * 3 = 897, still fits a WORD.
    for (int nCount : {1, 7, 8, 9, 17, 300}) {
        SCOPED_TRACE(nCount);
        CWordArray words;
        for (int i = 0; i < nCount; ++i) {
            words.Add(static_cast<WORD>(i * 3));
        }
        // A failed ASSERT_EQ leaves only this lambda, so element access is skipped for an array of
        // the wrong size while the rest of the test goes on.
        auto expectAll = [nCount](const CWordArray& array) {
            ASSERT_EQ(array.GetSize(), nCount);
            for (int i = 0; i < nCount; ++i) {
                EXPECT_EQ(array[i], i * 3);
            }
        };
        expectAll(words);
        CWordArray copy(words);
        expectAll(copy);
        CWordArray moved(std::move(copy));
        expectAll(moved);
        // copy has been moved from and must accept new elements; moved then takes them back while
        // it still holds elements of its own.
        copy = moved;
        moved = std::move(copy);
        expectAll(moved);

        words.SetSize(nCount + 4);
        EXPECT_EQ(words[nCount + 3], 0);
        // Element 0 was stored as 0 * 3, which is why the loop below can expect zero at index 0 as
        // well as in the regrown part.
        words.SetSize(1); // keeps the first, 0
        words.SetSize(nCount);
        for (int i = 0; i < nCount; ++i) {
            EXPECT_EQ(words[i], 0); // grown again: zero, not what stood there before
        }
        words.SetSize(0);
        EXPECT_EQ(words.GetSize(), 0);
        // After SetSize(0) the array is still usable, and Add starts again at index 0.
        EXPECT_EQ(words.Add(5), 0);
    }
}

TEST(ArrayTest, ObjectArrayHoldsPointersWithoutOwningThem) {
    CItem a, b;
    CObArray objects;
    objects.SetSize(2);
    EXPECT_EQ(objects[1], nullptr);
    objects[1] = &b;
    objects.SetAt(0, &a);
    EXPECT_EQ(objects.GetAt(0), &a);
    // The same pointer already stands at index 0; Add appends without looking for duplicates.
    EXPECT_EQ(objects.Add(&a), 2);
    // a and b live on the stack, so an array that deleted its elements here would destroy them
    // twice.
    objects.RemoveAll();
    EXPECT_EQ(objects.GetSize(), 0);
}

TEST(StringMapTest, LooksUpKeysByteForByte) {
    CMapStringToString names(10);
    names.SetAt("KERNEL.DLL", "KERNEL.DLL");
    // The index operator creates the missing entry and returns a reference to assign through. With
    // the overwrite below, three stores leave two entries, since the keys differ in letter case.
    names["kernel.dll"] = "lower";
    names.SetAt("KERNEL.DLL", "again");
    EXPECT_EQ(names.GetCount(), 2);
    CString value;
    ASSERT_TRUE(names.Lookup("KERNEL.DLL", value));
    EXPECT_EQ(value, "again");
    EXPECT_FALSE(names.Lookup("Kernel.dll", value));
    EXPECT_TRUE(names.RemoveKey("kernel.dll"));
    EXPECT_FALSE(names.RemoveKey("kernel.dll"));
    names.RemoveAll();
    EXPECT_TRUE(names.IsEmpty());
}

TEST(StringMapTest, IteratesOverEveryEntryOnce) {
    CItem items[50];
    CMapStringToOb index(10);
    for (int i = 0; i < 50; ++i) {
        CString key;
        key.Format("C:\\M%02d.DLL", i);
        index.SetAt(key, &items[i]);
    }
    std::map<std::string, CObject*> seen;
    // GetNextAssoc both delivers the entry and advances pos, setting it to null after the last
    // one, so the loop needs no step of its own.
    for (POSITION pos = index.GetStartPosition(); pos;) {
        CString key;
        CObject* value = nullptr;
        index.GetNextAssoc(pos, key, value);
        // emplace refuses a key already present, so this catches a repeated entry, and the size
        // check below catches a missing one.
        EXPECT_TRUE(seen.emplace(std::string(key.View()), value).second);
    }
    ASSERT_EQ(seen.size(), 50u);
    EXPECT_EQ(seen["C:\\M07.DLL"], &items[7]);
    EXPECT_EQ(CMapStringToOb().GetStartPosition(), nullptr);
}

// Keys added and removed at random, many of them in shared runs of slots, against a model: a
// removal must leave every other key findable, whatever entry and slots it moves.
TEST(StringMapTest, ObjectMapKeepsEveryKeyThroughRemovalsAndGrowth) {
    CItem items[64];
    CMapStringToOb index(4);
    std::map<std::string, CObject*> model;
    // The fixed seed gives the same steps on each run, so a failure can be repeated. 20000 steps
    // over 600 possible keys touch a key about 33 times on average.
    std::mt19937 random(23);
    for (int nStep = 0; nStep < 20000; ++nStep) {
        CString key;
        key.Format("C:\\WINDOWS\\SYSTEM\\M%03u.DLL", static_cast<unsigned>(random() % 600));
        const std::string strKey(key.View());
        if (random() % 3 == 0) {
            // About a third of the steps remove, often a key that is absent; erase returns 0 or 1,
            // which must match the map's FALSE or TRUE.
            EXPECT_EQ(index.RemoveKey(key), model.erase(strKey) ? TRUE : FALSE);
        } else {
            CObject* pValue = &items[random() % 64];
            index[key] = pValue;
            model[strKey] = pValue;
        }
    }
    ASSERT_EQ(index.GetCount(), static_cast<int>(model.size()));
    // All 600 possible keys are looked up, not just those in the model, so a removed key that can
    // still be found fails too.
    for (int i = 0; i < 600; ++i) {
        CString key;
        key.Format("C:\\WINDOWS\\SYSTEM\\M%03d.DLL", i);
        CObject* pValue = nullptr;
        const auto found = model.find(std::string(key.View()));
        ASSERT_EQ(index.Lookup(key, pValue), found != model.end() ? TRUE : FALSE) << i;
        if (found != model.end()) {
            EXPECT_EQ(pValue, found->second);
        }
    }
    std::map<std::string, CObject*> seen;
    for (POSITION pos = index.GetStartPosition(); pos;) {
        CString key;
        CObject* pValue = nullptr;
        index.GetNextAssoc(pos, key, pValue);
        seen.emplace(std::string(key.View()), pValue);
    }
    EXPECT_EQ(seen, model);
    index.RemoveAll();
    EXPECT_TRUE(index.IsEmpty());
    // Reading through the index operator inserts the key with a null value, hence the count of 1.
    // It also shows that the map works again after RemoveAll.
    EXPECT_EQ(index["C:\\NEW.DLL"], nullptr);
    EXPECT_EQ(index.GetCount(), 1);
}

} // namespace
