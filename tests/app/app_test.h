// A headless window system with KETTSCAN's resources in use.
#pragma once

#include "app/resources.h"
#include "platform/afx/afxwin.h"
#include "tests/user/headless_test.h"

class AppTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        AfxSetResourceHandle(kettrix::res::InstanceOf(KettscanResources()));
    }
};
