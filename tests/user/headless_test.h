// A fresh headless window system for each test, with a clock the test sets.
#pragma once

#include <gtest/gtest.h>

#include "platform/backend/headless/headless.h"
#include "platform/user/window.h"
#include "platform/window/messages.h"
#include "platform/window/windowtree.h"

class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override {
        kettrix::headless::Install();
        kettrix::headless::SetTicks(100000);
        MSG left; // what an earlier test left in the process's one queue
        while (PeekMessage(&left, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    void TearDown() override {
        for (const HWND hwnd : kettrix::user::TopLevelWindows()) {
            DestroyWindow(hwnd);
        }
    }
};
