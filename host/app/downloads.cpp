#include "app/downloads.h"

#include "app/gobject_ptr.h"
#include "core/download_name.h"

#include <glib/gstdio.h>

#include <string>

namespace kudiro {
namespace {

std::string downloads_folder() {
  const char* configured = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (configured != nullptr) return configured;
  GCharPtr fallback(g_build_filename(g_get_home_dir(), "Downloads", nullptr));
  return fallback.get();
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer) {
  const std::string folder = downloads_folder();
  g_mkdir_with_parents(folder.c_str(), 0700);
  const std::string path = download_path(folder, suggested ? suggested : "", [](const std::string& candidate) {
    return g_file_test(candidate.c_str(), G_FILE_TEST_EXISTS) != FALSE;
  });
  GCharPtr uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
  webkit_download_set_allow_overwrite(download, FALSE);
  webkit_download_set_destination(download, uri.get());
  return TRUE;
}

void on_failed(WebKitDownload* download, GError* error, gpointer) {
  const char* destination = webkit_download_get_destination(download);
  g_printerr("kudiro: download to %s failed: %s\n", destination ? destination : "(no destination)",
             error ? error->message : "unknown error");
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), nullptr);
}

}  // namespace

void save_downloads(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), nullptr);
}

}  // namespace kudiro
