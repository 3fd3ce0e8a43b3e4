// The floor every WebKitGTK program pays: one GTK window, one web view, an
// empty page, in WebKitGTK's default rendering. The host benchmark runs it beside
// `kudiro` for comparison.
#include "app/first_paint.h"
#include "core/gpu_compositing.h"

#include <cstdlib>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

int main(int argc, char** argv) {
  if (!gtk_init_check(&argc, &argv)) return 1;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  GtkWidget* view = webkit_web_view_new();
  // Only when asked (KUDIRO_GPU_COMPOSITING=off): the same rendering as kudiro without a GPU.
  const char* setting = std::getenv("KUDIRO_GPU_COMPOSITING");
  if (setting != nullptr && kudiro::choose_gpu_compositing(setting, true) == kudiro::GpuCompositing::Off)
    webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  kudiro::report_first_paint(WEBKIT_WEB_VIEW(view), kudiro::FirstPaintOf::AnyPage);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), "<!doctype html><title>bare</title>", "about:blank");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
