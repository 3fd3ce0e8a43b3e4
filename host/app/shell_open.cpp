/*
 * Opens an address either with its scheme's default desktop handler or with a handler the page
 * names, which must match by desktop id, executable basename or display name. named_handler tries
 * the scheme's default handler first, then each program listed for the scheme's x-scheme-handler
 * type. open_with_desktop launches what it finds and calls `done` once on each path.
 */
#include "app/shell_open.h"

#include "app/gobject_ptr.h"

#include <gio/gio.h>

#include <string>

namespace kudiro {
namespace {

bool has_name(GAppInfo* app, const std::string& name) {
  std::string id = g_app_info_get_id(app) ? g_app_info_get_id(app) : "";
  // An id such as "mail.desktop" is compared as "mail"; eight is the length of ".desktop".
  if (id.ends_with(".desktop")) id.resize(id.size() - 8);
  const char* executable = g_app_info_get_executable(app);
  GCharPtr program(g_path_get_basename(executable ? executable : ""));
  return id == name || name == program.get() || name == g_app_info_get_name(app);
}

// Only the scheme's default handler or a program registered for the scheme
// may be named, so `with` can never start an arbitrary executable.
GObjectPtr<GAppInfo> named_handler(const std::string& uri, const std::string& name) {
  GCharPtr scheme(g_uri_parse_scheme(uri.c_str()));
  // An address without a scheme has no handler to look up.
  if (!scheme) return nullptr;
  GObjectPtr<GAppInfo> preferred = adopt(g_app_info_get_default_for_uri_scheme(scheme.get()));
  if (preferred && has_name(preferred.get(), name)) return preferred;

  const std::string type = std::string("x-scheme-handler/") + scheme.get();
  GList* apps = g_app_info_get_all_for_type(type.c_str());
  GObjectPtr<GAppInfo> found;
  // The loop stops at the first match; retain takes its own reference because the list and every
  // entry in it are released just below.
  for (GList* item = apps; item && !found; item = item->next)
    if (has_name(G_APP_INFO(item->data), name)) found = retain(G_APP_INFO(item->data));
  g_list_free_full(apps, g_object_unref);
  return found;
}

}  // namespace

void open_with_desktop(const ShellOpen& command, CommandDone done) {
  GError* raw = nullptr;
  if (command.with) {
    GObjectPtr<GAppInfo> app = named_handler(command.path, *command.with);
    if (!app) return done(CommandResult::error("no installed program named \"" + *command.with + "\" opens this address"));
    // A one-element GList on the stack is enough for a single address, so no list has to be
    // allocated or freed.
    GList uris{const_cast<char*>(command.path.c_str()), nullptr, nullptr};
    g_app_info_launch_uris(app.get(), &uris, nullptr, &raw);
  } else {
    g_app_info_launch_default_for_uri(command.path.c_str(), nullptr, &raw);
  }
  // Either launch branch leaves its failure in `raw`, so one check covers both.
  GErrorPtr error(raw);
  if (error) return done(CommandResult::error(error->message));
  done(CommandResult::null());
}

}  // namespace kudiro
