// Choosing the backend: by KETTRIX_BACKEND, else by DISPLAY, loaded from beside the platform.
#include <cstdlib>

#include "platform/window/backend.h"
#include "tests/support/environment_scope.h"
#include "tests/user/headless_test.h"

namespace {

// Each case starts with no KETTRIX_BACKEND; the process's own setting is back afterwards.
class BackendChoiceTest : public HeadlessTest {
protected:
    const EnvironmentScope m_backend{"KETTRIX_BACKEND", nullptr};
};

TEST_F(BackendChoiceTest, KettrixBackendNamesTheLibraryToLoad) {
    const EnvironmentScope backend("KETTRIX_BACKEND", "headless");
    kettrix::user::Install(nullptr);
    EXPECT_EQ(kettrix::user::Current().Name(), "headless");
}

TEST_F(BackendChoiceTest, WithoutADisplayTheChoiceIsHeadless) {
    const EnvironmentScope display("DISPLAY", nullptr);
    kettrix::user::Install(nullptr);
    EXPECT_EQ(kettrix::user::Current().Name(), "headless");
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
