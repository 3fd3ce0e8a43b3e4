#include "app/window_state.h"

#include "app/gobject_ptr.h"

namespace kudiro {
namespace {

std::optional<WindowGeometry> read_saved(const std::string& file) {
  gchar* text = nullptr;
  if (!g_file_get_contents(file.c_str(), &text, nullptr, nullptr)) return std::nullopt;
  GCharPtr owned(text);
  return parse_window_geometry(owned.get());
}

// The work area of the monitor the window will open on: the one holding the
// middle of the saved window, else the primary one.
ScreenRect workarea_for(GtkWindow* window, const std::optional<WindowGeometry>& saved) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  GdkMonitor* monitor = nullptr;
  if (saved)
    monitor = gdk_display_get_monitor_at_point(display, saved->frame.x + saved->frame.width / 2,
                                               saved->frame.y + saved->frame.height / 2);
  if (!monitor) monitor = gdk_display_get_primary_monitor(display);
  if (!monitor && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
  GdkRectangle area{0, 0, 800, 600};
  if (monitor) gdk_monitor_get_workarea(monitor, &area);
  return {area.x, area.y, area.width, area.height};
}

}  // namespace

void WindowState::apply(GtkWindow* window, int first_width, int first_height) {
  std::optional<WindowGeometry> saved = read_saved(file_);
  current_ = opening_geometry(saved, workarea_for(window, saved), first_width, first_height);
  gtk_window_set_default_size(window, current_.frame.width, current_.frame.height);
  gtk_window_move(window, current_.frame.x, current_.frame.y);
  if (current_.maximized) gtk_window_maximize(window);

  g_signal_connect(window, "configure-event", G_CALLBACK(+[](GtkWidget* widget, GdkEventConfigure*, gpointer self) {
    auto* state = static_cast<WindowState*>(self);
    // A maximised window's size is the screen's: keep the one to return to.
    if (!state->current_.maximized) {
      GtkWindow* w = GTK_WINDOW(widget);
      gtk_window_get_size(w, &state->current_.frame.width, &state->current_.frame.height);
      gtk_window_get_position(w, &state->current_.frame.x, &state->current_.frame.y);
    }
    return FALSE;
  }), this);
  g_signal_connect(window, "window-state-event", G_CALLBACK(+[](GtkWidget*, GdkEventWindowState* event, gpointer self) {
    static_cast<WindowState*>(self)->current_.maximized = (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    return FALSE;
  }), this);
  g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
    static_cast<const WindowState*>(self)->save();
  }), this);
}

void WindowState::save() const {
  GCharPtr dir(g_path_get_dirname(file_.c_str()));
  if (g_mkdir_with_parents(dir.get(), 0700) != 0) return;
  // Losing the geometry only costs the next start its place: nothing to report.
  std::string text = format_window_geometry(current_);
  g_file_set_contents(file_.c_str(), text.c_str(), static_cast<gssize>(text.size()), nullptr);
}

}  // namespace kudiro
