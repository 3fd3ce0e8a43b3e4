/*
 * Starts the desktop program. build_context reads the environment and arguments into a
 * HostContext. main then initializes GTK and creates a web context that serves the embedded
 * assets, may trust a given certificate, and saves downloads. It starts the local service if the
 * default API address is used, then builds the view and the window. The command bridge is created
 * only once the service's outcome is known, right before the start URL loads; until then a
 * placeholder page may be shown.
 */
#include "app/host_app.h"

#include "app/asset_server.h"
#include "app/command_bridge.h"
#include "app/downloads.h"
#include "app/first_paint.h"
#include "app/gobject_ptr.h"
#include "app/host_config.h"
#include "app/local_service.h"
#include "app/trusted_certificate.h"
#include "app/window_state.h"
#include "core/brotli.h"
#include "core/gpu_compositing.h"
#include "core/page_scripts.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace kudiro {
namespace {

// Everything the window needs, built once before it opens.
struct HostContext {
  PageConfig page;
  // A reference: the asset table must outlive this context and the web context that serves it.
  const AssetTable& assets;
  std::string data_dir;   // local storage and other website data, kept across runs
  std::string cache_dir;
  bool automation = false;
  // KUDIRO_API_CERT: the shop server's certificate, trusted for the API's host alone.
  std::optional<TrustedCertificate> trusted_certificate;
};

// Joins base with the application's identifier, for example the user data folder plus
// com.kudiro.app.
std::string user_dir_for(const char* base) {
  GCharPtr dir(g_build_filename(base, kIdentifier, nullptr));
  return dir.get();
}

std::optional<HostContext> build_context(int argc, char** argv, const AssetTable& assets, std::string& error) {
  // Aggregate order is page, assets, data_dir, cache_dir; the page configuration is read from
  // environment variables.
  HostContext context{page_config_from([](const char* name) { return std::getenv(name); }), assets,
                      user_dir_for(g_get_user_data_dir()), user_dir_for(g_get_user_cache_dir())};
  // --automation may appear anywhere among the arguments; other arguments are ignored here.
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--automation") == 0) context.automation = true;

  // An empty KUDIRO_API_CERT counts as unset; a set one that fails to load stops start-up with the
  // loader's message.
  if (const char* pem = std::getenv("KUDIRO_API_CERT"); pem != nullptr && *pem != '\0') {
    context.trusted_certificate = TrustedCertificate::load(pem, context.page.api_url, error);
    if (!context.trusted_certificate) return std::nullopt;
  }
  if (assets.find("/index.html") == nullptr) {
    error = "the embedded front end has no /index.html";
    return std::nullopt;
  }
  for (const std::string& dir : {context.data_dir, context.cache_dir}) {
    // Both folders get owner-only permissions; errno still holds the cause when the message is
    // built.
    if (g_mkdir_with_parents(dir.c_str(), 0700) != 0) {
      error = "cannot create " + dir + ": " + g_strerror(errno);
      return std::nullopt;
    }
  }
  return context;
}

void set_window_icon(GtkWindow* window, const AssetTable& icons) {
  const EmbeddedAsset* icon = icons.find("/128x128.png");
  // A missing or undecodable icon leaves the window without one, and nothing is reported.
  std::optional<std::string> png = icon ? brotli_decompress({icon->data, icon->size}) : std::nullopt;
  if (!png) return;
  GObjectPtr<GdkPixbufLoader> loader = adopt(gdk_pixbuf_loader_new());
  if (gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(png->data()), png->size(), nullptr) &&
      gdk_pixbuf_loader_close(loader.get(), nullptr)) {
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
    gtk_window_set_icon(window, pixbuf);
    // It also becomes the default for any other window the program opens.
    gtk_window_set_default_icon(pixbuf);
  }
}

// WebDriver drives the one window: every session gets the main view.
void allow_automation(WebKitWebContext* web_context, WebKitWebView* view) {
  webkit_web_context_set_automation_allowed(web_context, TRUE);
  // The unary + turns the captureless lambda into a plain function pointer for G_CALLBACK; the
  // view arrives as user data.
  g_signal_connect(web_context, "automation-started", G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer view) {
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, kProductName);
    webkit_application_info_set_version(info, 0, 2, 1);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    // Each session's request for a new view gets the existing main view instead.
    g_signal_connect(session, "create-web-view", G_CALLBACK(+[](WebKitAutomationSession*, gpointer view) {
      return static_cast<WebKitWebView*>(view);
    }), view);
  }), view);
}

}  // namespace

int HostApp::main(int argc, char** argv, const AssetTable& frontend, const AssetTable& icons) {
  std::string error;
  std::optional<HostContext> context = build_context(argc, argv, frontend, error);
  // Returns 101 before GTK is touched, so configuration errors are reported even without a
  // display.
  if (!context) {
    g_printerr("kudiro: cannot start: %s\n", error.c_str());
    return 101;
  }
  if (!gtk_init_check(&argc, &argv)) {
    g_printerr("kudiro: fatal: cannot start the event loop: no display could be opened\n");
    return 1;
  }

  // Website data and cache go to the folders build_context created, so local storage persists
  // across runs.
  GObjectPtr<WebKitWebsiteDataManager> data_manager = adopt(WEBKIT_WEBSITE_DATA_MANAGER(g_object_new(
      WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", context->data_dir.c_str(), "base-cache-directory",
      context->cache_dir.c_str(), nullptr)));
  GObjectPtr<WebKitWebContext> web_context = adopt(webkit_web_context_new_with_website_data_manager(data_manager.get()));
  // Scheme, certificate and download handling are set on the web context before any view uses it.
  serve_assets(web_context.get(), context->assets);
  if (context->trusted_certificate) context->trusted_certificate->allow_in(web_context.get());
  save_downloads(web_context.get());

  GObjectPtr<WebKitUserContentManager> content = adopt(webkit_user_content_manager_new());
  LocalService local_service;
  std::string service_problem;
  // Started before the view exists; only Started leads to the waiting below, and service_problem
  // is filled only on Failed.
  const LocalService::Start service_start = local_service.start_if_needed(context->page.api_url, service_problem);

  GObjectPtr<WebKitSettings> settings = adopt(webkit_settings_new());
  webkit_settings_set_javascript_can_access_clipboard(settings.get(), TRUE);
  // Hardware acceleration is turned off when choose_gpu_compositing, given the environment
  // variable and whether a GPU render node exists, answers Off.
  if (choose_gpu_compositing(std::getenv("KUDIRO_GPU_COMPOSITING"), has_gpu_render_node()) == GpuCompositing::Off)
    webkit_settings_set_hardware_acceleration_policy(settings.get(), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context.get(),
                                            "user-content-manager", content.get(), "settings", settings.get(),
                                            "is-controlled-by-automation", context->automation, nullptr));
  // Automation is wired only after the view exists, because every session is handed this view.
  if (context->automation) allow_automation(web_context.get(), view);
  if (std::getenv("KUDIRO_BENCH_FIRST_PAINT") != nullptr) report_first_paint(view, FirstPaintOf::AppPage);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_widget_set_name(window, kWindowLabel);
  gtk_window_set_role(GTK_WINDOW(window), kWindowLabel);
  gtk_window_set_title(GTK_WINDOW(window), kWindowTitle);
  GCharPtr geometry_file(g_build_filename(g_get_user_config_dir(), kIdentifier, "window-geometry", nullptr));
  WindowState window_state(geometry_file.get());
  window_state.apply(GTK_WINDOW(window), kWindowWidth, kWindowHeight);
  set_window_icon(GTK_WINDOW(window), icons);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  // window.close() from the page, or WebDriver closing its window.
  g_signal_connect_swapped(view, "close", G_CALLBACK(gtk_widget_destroy), window);

  // The bridge carries the configuration, which names a service that could not
  // start; so it is made once that is known, just before the application loads.
  std::optional<CommandBridge> bridge;
  // Captures by reference: it may run later from the main loop, and main's locals are still alive
  // then because gtk_main has not returned.
  auto open_application = [&](const std::string& problem) {
    context->page.service_problem = problem;
    bridge.emplace(content.get(), context->page,
                   context->trusted_certificate ? &*context->trusted_certificate : nullptr);
    bridge->attach(view);
    webkit_web_view_load_uri(view, kStartUrl);
  };
  // With a freshly started service the placeholder shows until the service listens, fails or times
  // out; otherwise the application opens at once, with an empty problem unless the start failed.
  if (service_start == LocalService::Start::Started) {
    webkit_web_view_load_html(view, kStartingPage, "about:blank");
    local_service.when_listening(open_application);
  } else {
    open_application(service_problem);
  }
  gtk_widget_show_all(window);
  gtk_main();
  // Reached after the window is destroyed; the locals are then destroyed, the bridge before the
  // local service.
  return 0;
}

}  // namespace kudiro
