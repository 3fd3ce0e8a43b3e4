/*
 * Tests opening_geometry with a first-start size of 800 by 600 against several saved geometries
 * and work areas. It also checks that the one-line text form round-trips and refuses anything
 * else.
 */
#include "core/window_geometry.h"

#include <gtest/gtest.h>

namespace kudiro {
namespace {

constexpr ScreenRect kLaptop{0, 0, 1366, 768};

struct Fit {
  const char* name;
  std::optional<WindowGeometry> saved;
  ScreenRect workarea;
  WindowGeometry expected;
};

class OpeningGeometry : public ::testing::TestWithParam<Fit> {};

TEST_P(OpeningGeometry, FitsTheWorkArea) {
  const Fit& c = GetParam();
  WindowGeometry g = opening_geometry(c.saved, c.workarea, 800, 600);
  EXPECT_EQ(g.frame.x, c.expected.frame.x);
  EXPECT_EQ(g.frame.y, c.expected.frame.y);
  EXPECT_EQ(g.frame.width, c.expected.frame.width);
  EXPECT_EQ(g.frame.height, c.expected.frame.height);
  EXPECT_EQ(g.maximized, c.expected.maximized);
}

// Worked numbers: a first start on 1366×768 centres 800×600 at ((1366−800)/2, (768−600)/2) = (283,
// 84), and on 640×480 it shrinks to the screen. A window at (1800, 900) is pulled back to
// (1366−800, 768−600) = (566, 168). A work area starting at y 27 puts the window at y 27. A 20×10
// window grows to 320×240.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpeningGeometry,
    ::testing::Values(
        Fit{"FirstStartCentred", std::nullopt, kLaptop, {{283, 84, 800, 600}, false}},
        Fit{"FirstStartOnAScreenSmallerThanTheWindow", std::nullopt, {0, 0, 640, 480}, {{0, 0, 640, 480}, false}},
        Fit{"SavedKeptAsItWas", WindowGeometry{{100, 50, 1000, 700}, false}, kLaptop, {{100, 50, 1000, 700}, false}},
        Fit{"MaximisedKept", WindowGeometry{{100, 50, 1000, 700}, true}, kLaptop, {{100, 50, 1000, 700}, true}},
        Fit{"SavedOnALargerScreenShrunk", WindowGeometry{{200, 100, 2560, 1400}, false}, kLaptop,
            {{0, 0, 1366, 768}, false}},
        Fit{"SavedOffTheRightEdgeMovedBack", WindowGeometry{{1800, 900, 800, 600}, false}, kLaptop,
            {{566, 168, 800, 600}, false}},
        Fit{"SavedLeftOfTheScreenMovedOn", WindowGeometry{{-500, -40, 800, 600}, false}, {0, 27, 1366, 741},
            {{0, 27, 800, 600}, false}},
        Fit{"TinyGrownToAUsableSize", WindowGeometry{{10, 10, 20, 10}, false}, kLaptop, {{10, 10, 320, 240}, false}}),
    [](const ::testing::TestParamInfo<Fit>& info) { return std::string(info.param.name); });

TEST(WindowGeometryText, RoundTrips) {
  // A negative x must survive the text form.
  WindowGeometry g{{-20, 35, 1024, 700}, true};
  auto back = parse_window_geometry(format_window_geometry(g));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->frame.x, -20);
  EXPECT_EQ(back->frame.y, 35);
  EXPECT_EQ(back->frame.width, 1024);
  EXPECT_EQ(back->frame.height, 700);
  EXPECT_TRUE(back->maximized);
}

TEST(WindowGeometryText, RefusesWhatItDidNotWrite) {
  // Too few numbers, a flag of 2, a zero or negative size, a trailing word and non-numbers are all
  // refused.
  for (const char* text : {"", "1 2 3", "1 2 800 600 2", "1 2 0 600 0", "1 2 800 -5 0", "1 2 800 600 0 extra",
                           "a b c d e"})
    EXPECT_FALSE(parse_window_geometry(text).has_value()) << '"' << text << '"';
}

}  // namespace
}  // namespace kudiro
