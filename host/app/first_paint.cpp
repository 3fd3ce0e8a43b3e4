#include "app/first_paint.h"

#include "core/app_origin.h"

#include <cstdio>

namespace kudiro {
namespace {

void on_painted(GObject* view, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (value) g_object_unref(value);
  if (error) {
    std::fprintf(stderr, "first-paint probe failed: %s\n", error->message);
    g_error_free(error);
    return;
  }
  std::printf("first-paint %.3f\n", g_get_real_time() / 1000.0);
  std::fflush(stdout);
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer only_app_page) {
  // The application's own page: a window waiting for its service shows a
  // placeholder first, whose paint says nothing about when the shop can work.
  const char* uri = webkit_web_view_get_uri(view);
  if (event != WEBKIT_LOAD_FINISHED) return;
  if (only_app_page != nullptr && (uri == nullptr || !is_app_uri(uri))) return;
  g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(on_load_changed), only_app_page);
  // Two animation frames after the load: the first frame with content is on screen.
  webkit_web_view_call_async_javascript_function(
      view, "await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));", -1,
      nullptr, nullptr, nullptr, nullptr, on_painted, nullptr);
}

}  // namespace

void report_first_paint(WebKitWebView* view, FirstPaintOf page) {
  // Any non-null pointer means "the application's page only"; the view itself is a handy one.
  gpointer only_app_page = page == FirstPaintOf::AppPage ? static_cast<gpointer>(view) : nullptr;
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), only_app_page);
}

}  // namespace kudiro
