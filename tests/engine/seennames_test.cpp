// The set of names one module's scan has given: each name new once, again after a clear, and
// names alike but for their length or last character kept apart, also while the table grows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/speed/seennames.h"

namespace {

TEST(SeenNamesTest, EachNameIsNewOnceUntilTheNextClear) {
    SeenNames seen;
    EXPECT_TRUE(seen.Insert("KERNEL.DLL"));
    EXPECT_FALSE(seen.Insert("KERNEL.DLL"));
    EXPECT_TRUE(seen.Insert("KERNEL.VBX"));
    seen.Clear();
    EXPECT_TRUE(seen.Insert("KERNEL.DLL"));
    EXPECT_FALSE(seen.Insert("KERNEL.DLL"));
}

TEST(SeenNamesTest, NamesAlikeButForLengthOrOneCharacterStayApartWhileTheTableGrows) {
    SeenNames seen;
    std::vector<std::string> names;
    for (char c = 'A'; c <= 'Z'; ++c) {
        for (const std::string stem : {"", "X", "XXXXXXX"}) {
            names.push_back(stem + c + ".DLL");
        }
    }
    names.push_back(std::string(SeenNames::kLongest, 'Q'));
    for (const std::string& name : names) {
        EXPECT_TRUE(seen.Insert(name)) << name;
    }
    for (const std::string& name : names) {
        EXPECT_FALSE(seen.Insert(name)) << name;
    }
    seen.Clear();
    EXPECT_TRUE(seen.Insert(names.back()));
}

} // namespace
