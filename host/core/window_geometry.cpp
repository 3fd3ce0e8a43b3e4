/*
 * Chooses where the window opens and keeps that choice as one line of text. opening_geometry
 * either centres the first-start size in the work area or fits a saved geometry into it.
 * format_window_geometry writes five numbers, and parse_window_geometry reads exactly those back
 * and refuses any other text.
 */
#include "core/window_geometry.h"

#include <algorithm>
#include <sstream>

namespace kudiro {
namespace {

// Below this a window saved by mistake (or a broken file) would open unusable.
constexpr int kSmallestWidth = 320;
constexpr int kSmallestHeight = 240;

// Clamps a start so that start..start+size stays inside the area, e.g. start 1800, size 800, area
// 0..1366 gives 566; both callers pass a size already clamped to the area.
int fit_start(int start, int size, int area_start, int area_size) {
  return std::clamp(start, area_start, area_start + area_size - size);
}

}  // namespace

WindowGeometry opening_geometry(const std::optional<WindowGeometry>& saved, const ScreenRect& workarea,
                                int first_width, int first_height) {
  WindowGeometry g;
  if (!saved) {
    g.frame.width = std::min(first_width, workarea.width);
    g.frame.height = std::min(first_height, workarea.height);
    g.frame.x = workarea.x + (workarea.width - g.frame.width) / 2;
    g.frame.y = workarea.y + (workarea.height - g.frame.height) / 2;
    return g;
  }
  g.maximized = saved->maximized;
  // The lower bound is 320 unless the work area is narrower, so it never exceeds the upper bound
  // that std::clamp needs.
  g.frame.width = std::clamp(saved->frame.width, std::min(kSmallestWidth, workarea.width), workarea.width);
  g.frame.height = std::clamp(saved->frame.height, std::min(kSmallestHeight, workarea.height), workarea.height);
  g.frame.x = fit_start(saved->frame.x, g.frame.width, workarea.x, workarea.width);
  g.frame.y = fit_start(saved->frame.y, g.frame.height, workarea.y, workarea.height);
  return g;
}

std::string format_window_geometry(const WindowGeometry& geometry) {
  std::ostringstream out;
  out << geometry.frame.x << ' ' << geometry.frame.y << ' ' << geometry.frame.width << ' ' << geometry.frame.height
      << ' ' << (geometry.maximized ? 1 : 0) << '\n';
  return out.str();
}

std::optional<WindowGeometry> parse_window_geometry(std::string_view text) {
  std::istringstream in{std::string(text)};
  WindowGeometry g;
  int maximized = -1;
  if (!(in >> g.frame.x >> g.frame.y >> g.frame.width >> g.frame.height >> maximized)) return std::nullopt;
  std::string rest;
  // Any further token makes the text invalid, so only exactly five numbers parse.
  if (in >> rest) return std::nullopt;
  if (g.frame.width <= 0 || g.frame.height <= 0 || (maximized != 0 && maximized != 1)) return std::nullopt;
  g.maximized = maximized == 1;
  return g;
}

}  // namespace kudiro
