/*
 * Answers requests on the application's scheme from an embedded asset table. serve_assets
 * registers the scheme and passes the table as user data. on_request looks up the path,
 * decompresses the stored brotli bytes and hands them to finish_with, which wraps them in a
 * response with its status and content type. Missing paths get a plain-text 404 and undecodable
 * assets a 500.
 */
#include "app/asset_server.h"

#include "app/gobject_ptr.h"
#include "core/brotli.h"

#include <string>

namespace kudiro {
namespace {

void finish_with(WebKitURISchemeRequest* request, int status, const char* reason, std::string body,
                 std::string_view content_type) {
  const gsize size = body.size();
  // The body moves onto the heap so the GBytes can point at it without a copy; the free function
  // deletes the string when the last reference to the bytes drops.
  auto* heap = new std::string(std::move(body));
  GBytes* bytes = g_bytes_new_with_free_func(heap->data(), size, [](gpointer data) {
    delete static_cast<std::string*>(data);
  }, heap);
  GObjectPtr<GInputStream> stream = adopt(g_memory_input_stream_new_from_bytes(bytes));
  // The memory stream holds its own reference to the bytes, so this one can be released.
  g_bytes_unref(bytes);
  GObjectPtr<WebKitURISchemeResponse> response =
      adopt(webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(size)));
  webkit_uri_scheme_response_set_status(response.get(), status, reason);
  // A string_view need not end in a null byte, so it is copied before being passed as a C string.
  const std::string type(content_type);
  webkit_uri_scheme_response_set_content_type(response.get(), type.c_str());
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void on_request(WebKitURISchemeRequest* request, gpointer user_data) {
  const auto& table = *static_cast<const AssetTable*>(user_data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  // A request without a path is looked up as "/".
  const EmbeddedAsset* asset = resolve_asset(table, path ? path : "/");
  if (asset == nullptr) {
    finish_with(request, 404, "Not Found", "Not found", "text/plain");
    return;
  }
  std::optional<std::string> bytes = brotli_decompress({asset->data, asset->size});
  if (!bytes) {
    finish_with(request, 500, "Internal Server Error", "Corrupt embedded asset", "text/plain");
    return;
  }
  finish_with(request, 200, "OK", std::move(*bytes), asset->content_type);
}

}  // namespace

void serve_assets(WebKitWebContext* context, const AssetTable& table) {
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kAppScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAppScheme);
  // The const is cast away only to fit gpointer; on_request reads the table as const.
  webkit_web_context_register_uri_scheme(context, kAppScheme, on_request, const_cast<AssetTable*>(&table),
                                         nullptr);
}

}  // namespace kudiro
