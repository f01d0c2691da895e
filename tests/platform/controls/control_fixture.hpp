// Controls on a private virtual screen: a top-level Recorder window as their parent and owner
// (it records the commands and notifications they send), and input sent with XTest.
#pragma once
#include <gtest/gtest.h>

#include "platform/controls/icontrol.hpp"
#include "tests/platform/graphics/screen_pixels.hpp"
#include "tests/support/window_test_util.hpp"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

class ControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(screen.started());
        wintest::Recorder::registerClass();
        topHandle = WinCreateWindow(HWND_DESKTOP, wintest::Recorder::className, nullptr, WS_VISIBLE, 0, 0, 300, 200, 0,
                                    HWND_TOP, 1, nullptr, nullptr);
        ASSERT_TRUE(topHandle);
        top = std::make_unique<IWindow>(topHandle);
        ASSERT_TRUE(wintest::waitViewable(topHandle));
    }
    void TearDown() override
    {
        if (topHandle) WinDestroyWindow(topHandle);
    }
    void clickAt(HWND hwnd, IPoint point) { wintest::clickAt(hwnd, point); }
    void clickCentre(const IWindow& window)
    {
        clickAt(window.handle(), IPoint(window.size().width() / 2, window.size().height() / 2));
    }
    void typeKey(KeySym key, bool shift = false) { wintest::typeKey(key, shift); }
    // Messages of one kind that reached the top-level window.
    std::vector<wintest::Recorded> received(ULONG msg) { return wintest::Recorder::messages(topHandle, msg); }

    pixels::PrivateScreen screen;
    HWND topHandle = 0;
    std::unique_ptr<IWindow> top;
};
