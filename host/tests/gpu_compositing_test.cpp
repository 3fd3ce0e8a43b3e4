/*
 * Tests choose_gpu_compositing, which takes a setting and whether a GPU render node exists, and
 * has_gpu_render_node, which looks for one in a given folder. The setting decides only when it is
 * exactly "on" or "off"; otherwise the render node decides.
 */
#include "core/gpu_compositing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace kudiro {
namespace {

struct Case {
  const char* setting;
  bool render_node;
  GpuCompositing expected;
};

class ChooseGpuCompositing : public ::testing::TestWithParam<Case> {};

TEST_P(ChooseGpuCompositing, FollowsTheSettingElseTheMachine) {
  const Case& c = GetParam();
  EXPECT_EQ(choose_gpu_compositing(c.setting, c.render_node), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChooseGpuCompositing,
                         ::testing::Values(Case{nullptr, true, GpuCompositing::On},
                                           Case{nullptr, false, GpuCompositing::Off},
                                           Case{"", true, GpuCompositing::On},
                                           Case{"on", false, GpuCompositing::On},
                                           Case{"off", true, GpuCompositing::Off},
                                           // Anything else is not a decision: the machine decides.
                                           Case{"yes", true, GpuCompositing::On},
                                           Case{"OFF", true, GpuCompositing::On}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           // Null and empty settings are spelt "unset" and "empty", so every case
                           // gets a readable, non-empty name.
                           const char* setting = info.param.setting;
                           return std::string(setting == nullptr ? "unset" : *setting == '\0' ? "empty" : setting) +
                                  (info.param.render_node ? "_WithRenderNode" : "_WithoutRenderNode");
                         });

TEST(GpuRenderNode, FoundOnlyAmongRenderNodes) {
  namespace fs = std::filesystem;
  // A folder for this run, named after gtest's random seed, is removed first in case an earlier
  // run left it behind.
  const fs::path dir = fs::temp_directory_path() / ("kudiro-dri-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::remove_all(dir);
  EXPECT_FALSE(has_gpu_render_node(dir.string()));  // no such folder
  fs::create_directories(dir);
  // A card0 file alone must not count, while adding renderD128 must.
  std::ofstream(dir / "card0").put('\n');  // a display node alone: no GL rendering
  EXPECT_FALSE(has_gpu_render_node(dir.string()));
  std::ofstream(dir / "renderD128").put('\n');
  EXPECT_TRUE(has_gpu_render_node(dir.string()));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kudiro
