// Image upload for logos and signatures, and the public address the web view loads them from.
#include "domain/images.hpp"
#include "http/audit.hpp"
#include "http/router.hpp"
#include "routes/image_address.hpp"
#include "storage/upload_files.hpp"

namespace kudiro::routes {

using namespace http;

void register_upload_routes(Router& r) {
  // Every image stored here is part of the business profile, which only the owner may change;
  // staff storing files would only fill the disk.
  r.post("/upload/image", Access::Signed, [](Request& req) {
    require_owner(req.auth());
    if (!req.raw.is_multipart_form_data() || !req.raw.has_file("image"))
      throw ApiError::bad_request("Send the image as a multipart form part named \"image\".");
    auto file = req.raw.get_file_value("image");
    const auto limit = req.service.settings.max_upload_bytes;
    if (file.content.size() > limit)
      throw ApiError(413, "The image is too large: the limit is " + std::to_string(limit / (1024 * 1024)) + " MB.");
    if (file.content.empty()) throw ApiError::bad_request("The image is empty.");
    auto kind = domain::sniff_image(file.content);
    if (!kind) throw ApiError(415, "Only PNG, JPEG, GIF or WebP images can be uploaded.");
    auto name = storage::save_upload(req.service.settings.uploads_dir(), file.content, kind->extension);
    storage::Transaction tx(req.db);
    record_audit(req, "Uploaded an image (" + kind->mime + ", " + std::to_string(file.content.size()) + " bytes)",
                 "uploads");
    tx.commit();
    return Reply::created({{"data", {{"fileUrl", service_base_url(req) + "/uploads/" + name}}}});
  });

  r.add_outside_api(Method::Get, "/uploads/:name", Access::Public, [](Request& req) {
    const auto& name = req.param("name");
    auto bytes = storage::read_upload(req.service.settings.uploads_dir(), name);
    if (!bytes) throw ApiError::not_found("Image not found.");
    auto kind = domain::image_kind_for_extension(name.substr(name.rfind('.') + 1));
    auto reply = Reply::file(std::move(*bytes), kind->mime);
    // Names are random and never reused, so the file at an address never changes.
    reply.headers["Cache-Control"] = "public, max-age=31536000, immutable";
    reply.headers["X-Content-Type-Options"] = "nosniff";
    return reply;
  });
}

}  // namespace kudiro::routes
