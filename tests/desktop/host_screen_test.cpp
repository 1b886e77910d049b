// The SDL host's screen: the size host::ScreenSize gives (the layer maximises a window to it) is the X
// screen's, as the X server itself reports it, on a wide screen and on a tall one.
#include "host/host.h"
#include "x_session.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <utility>

namespace {

class HostScreenTest : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
    // SDL lets go of the display before the display goes; the next test's Open starts afresh on its own.
    void TearDown() override { SDL_Quit(); }

    std::unique_ptr<desktop::Xvfb> x_;
};

TEST_P(HostScreenTest, ScreenSizeIsTheXScreens)
{
    auto [width, height] = GetParam();
    x_ = std::make_unique<desktop::Xvfb>(width, height);
    const desktop::Xvfb& x = *x_;
    ASSERT_TRUE(x.Ok()) << "Xvfb did not start: " << x.Error();
    setenv("DISPLAY", x.Name().c_str(), 1);
    std::string reason;
    ASSERT_TRUE(host::Open(reason)) << reason;
    int shownWidth = 0, shownHeight = 0;
    host::ScreenSize(shownWidth, shownHeight);
    EXPECT_EQ(shownWidth, DisplayWidth(x.X(), DefaultScreen(x.X())));
    EXPECT_EQ(shownHeight, DisplayHeight(x.X(), DefaultScreen(x.X())));
}

std::string SizeName(const ::testing::TestParamInfo<std::pair<int, int>>& info)
{
    return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
}

INSTANTIATE_TEST_SUITE_P(Screens, HostScreenTest, ::testing::Values(std::pair{1280, 1024}, std::pair{600, 900}),
                         SizeName);

}  // namespace
