/*
 * Sends every download of a web context into the user's download folder. save_downloads attaches a
 * set of reserved paths to the context and, for each download that starts, hooks the choice of
 * destination and the logging of failures. The destination handler picks a free name through
 * download_path, reserves it and forbids overwriting.
 */
#include "app/downloads.h"

#include "app/gobject_ptr.h"
#include "core/download_name.h"

#include <glib/gstdio.h>

#include <set>
#include <string>

namespace kudiro {
namespace {

std::string downloads_folder() {
  // The configured user download directory, or else Downloads under the home folder.
  const char* configured = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (configured != nullptr) return configured;
  GCharPtr fallback(g_build_filename(g_get_home_dir(), "Downloads", nullptr));
  return fallback.get();
}

// Paths handed to downloads of this run: two downloads of the same name that
// start together must not both pick the name before either file exists.
using Reserved = std::set<std::string>;

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer data) {
  auto& reserved = *static_cast<Reserved*>(data);
  const std::string folder = downloads_folder();
  g_mkdir_with_parents(folder.c_str(), 0700);
  // A candidate counts as taken if this run has already handed it out or a file exists there.
  const std::string path = download_path(folder, suggested ? suggested : "", [&](const std::string& candidate) {
    return reserved.count(candidate) > 0 || g_file_test(candidate.c_str(), G_FILE_TEST_EXISTS);
  });
  // Paths stay reserved for the whole run, even after their download ends or fails.
  reserved.insert(path);
  GCharPtr uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
  webkit_download_set_allow_overwrite(download, FALSE);
  webkit_download_set_destination(download, uri.get());
  // TRUE tells WebKit the destination is decided, so no other handler picks one.
  return TRUE;
}

void on_failed(WebKitDownload* download, GError* error, gpointer) {
  const char* destination = webkit_download_get_destination(download);
  g_printerr("kudiro: download to %s failed: %s\n", destination ? destination : "(no destination)",
             error ? error->message : "unknown error");
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer reserved) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), reserved);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), nullptr);
}

}  // namespace

void save_downloads(WebKitWebContext* context) {
  auto* reserved = new Reserved;
  // The set lives as object data, so it is deleted when the context is finalized.
  g_object_set_data_full(G_OBJECT(context), "kudiro-reserved-downloads", reserved,
                         [](gpointer data) { delete static_cast<Reserved*>(data); });
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), reserved);
}

}  // namespace kudiro
