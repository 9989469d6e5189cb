// Choosing the backend: by KETTRIX_BACKEND, else by DISPLAY, loaded from beside the platform.
#include <cstdlib>
#include <string>

#include "platform/user/backend.h"
#include "tests/user/headless_test.h"

namespace {

class BackendChoiceTest : public HeadlessTest {
protected:
    void TearDown() override {
        unsetenv("KETTRIX_BACKEND");
        HeadlessTest::TearDown();
    }
};

TEST_F(BackendChoiceTest, KettrixBackendNamesTheLibraryToLoad) {
    setenv("KETTRIX_BACKEND", "headless", 1);
    kettrix::user::Install(nullptr);
    EXPECT_EQ(kettrix::user::Current().Name(), "headless");
}

TEST_F(BackendChoiceTest, WithoutADisplayTheChoiceIsHeadless) {
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    kettrix::user::Install(nullptr);
    EXPECT_EQ(kettrix::user::Current().Name(), "headless");
    if (display) {
        setenv("DISPLAY", saved.c_str(), 1);
    }
}

TEST_F(BackendChoiceTest, AnUnknownBackendEndsTheProgramWithAReason) {
    EXPECT_EXIT(
        {
            setenv("KETTRIX_BACKEND", "nonesuch", 1);
            kettrix::user::Install(nullptr);
            kettrix::user::Current();
        },
        ::testing::ExitedWithCode(EXIT_FAILURE), "backend 'nonesuch' not available");
}

} // namespace
