#pragma once

#include <gtk/gtk.h>

#include <string>

#include "core/window_geometry.h"

namespace kudiro {

// Opens the window where the person left it last time (size, position and
// whether it was maximised) and remembers where they leave it. Must outlive the
// window's event loop.
class WindowState {
 public:
  explicit WindowState(std::string file) : file_(std::move(file)) {}
  WindowState(const WindowState&) = delete;
  WindowState& operator=(const WindowState&) = delete;

  // Before the window is shown: sizes and places it, and follows its changes.
  void apply(GtkWindow* window, int first_width, int first_height);

 private:
  void save() const;

  std::string file_;
  WindowGeometry current_;
};

}  // namespace kudiro
