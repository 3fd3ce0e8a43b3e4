#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kudiro {

struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Where the window was and how large, as the person left it. `frame` is the size
// and position it had when last not maximised, so un-maximising returns there.
struct WindowGeometry {
  ScreenRect frame;
  bool maximized = false;
};

// The geometry to open with: the saved one made to fit the work area of the
// screen it opens on (a window saved on a larger or another screen is shrunk and
// moved onto this one), else the first-start size centred on the work area.
WindowGeometry opening_geometry(const std::optional<WindowGeometry>& saved, const ScreenRect& workarea,
                                int first_width, int first_height);

// One line, "x y width height maximized(0|1)"; parse refuses anything else.
std::string format_window_geometry(const WindowGeometry& geometry);
std::optional<WindowGeometry> parse_window_geometry(std::string_view text);

}  // namespace kudiro
