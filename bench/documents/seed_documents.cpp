// Fills one shop with N invoices straight through the storage layer (numbers INV-0 … INV-(N-1),
// a page of ordinary fields each) and gives it what a full invoice page draws: a logo and a
// signature in its uploads and a default payment method.
// Usage: seed_documents DATA_DIR OWNER_EMAIL N
#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "domain/clock.hpp"
#include "domain/ids.hpp"
#include "storage/business_store.hpp"
#include "storage/database.hpp"
#include "storage/document_store.hpp"
#include "storage/migrations.hpp"
#include "storage/payment_methods_store.hpp"
#include "storage/upload_files.hpp"
#include "storage/user_store.hpp"

using namespace kudiro;

namespace {

cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// A picture of the given size with a clear ground and a filled shape, as logos and signatures are.
std::string picture(int width, int height, double r, double g, double b) {
  auto* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  auto* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, r, g, b);
  cairo_arc(cr, width / 2.0, height / 2.0, height / 2.5, 0, 6.283);
  cairo_fill(cr);
  cairo_set_line_width(cr, 4);
  cairo_move_to(cr, 10, height - 10);
  cairo_curve_to(cr, width / 3.0, 0, width / 1.5, height, width - 10.0, 10);
  cairo_stroke(cr);
  cairo_destroy(cr);
  std::string png;
  cairo_surface_write_to_png_stream(surface, append, &png);
  cairo_surface_destroy(surface);
  return png;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return std::fprintf(stderr, "usage: %s DATA_DIR OWNER_EMAIL N\n", argv[0]), 2;
  const std::string data = argv[1];
  storage::Database db(data + "/kudiro.sqlite3");
  storage::apply_migrations(db);
  auto owner = storage::find_user_by_email(db, argv[2]);
  if (!owner) return std::fprintf(stderr, "no user %s\n", argv[2]), 1;
  const int count = std::atoi(argv[3]);
  const auto now = domain::now_iso();
  const auto& business = owner->business_id;

  storage::Transaction tx(db);
  storage::BusinessChanges branding;
  branding.logo = "/uploads/" + storage::save_upload(data + "/uploads", picture(240, 96, 0.1, 0.3, 0.6), "png");
  branding.owner_signature = "/uploads/" + storage::save_upload(data + "/uploads", picture(360, 120, 0.1, 0.15, 0.4), "png");
  branding.contact_phone = "+234 801 000 0000";
  branding.brand_colors = "#1950A0,#2AAE49,#F5A623";
  storage::update_business(db, business, branding, now);

  storage::PaymentMethodRow method;
  method.id = domain::new_id();
  method.business_id = business;
  method.type = "tag_payment";
  method.currency = "NGN";
  method.label = "Opay";
  method.is_default = true;
  method.fields = {{"appName", "Opay"}, {"tagName", "benchshop"}};
  method.created_at = method.updated_at = now;
  storage::insert_payment_method(db, method);

  for (int i = 0; i < count; ++i) {
    const std::string id = "INV-" + std::to_string(i);
    nlohmann::json doc{{"id", id},
                       {"client", "Client " + std::to_string(i % 700) + " Trading Ltd"},
                       {"amount", 1500 + (i % 400) * 125},
                       {"date", "2026-11-" + std::string(i % 28 < 9 ? "0" : "") + std::to_string(i % 28 + 1)},
                       {"due", "2026-12-" + std::string(i % 28 < 9 ? "0" : "") + std::to_string(i % 28 + 1)},
                       {"status", i % 3 == 0 ? "Paid" : i % 3 == 1 ? "Pending" : "Overdue"},
                       {"createdAt", now}};
    storage::put_document(db, business, "invoices", id, doc.dump(), owner->id, now);
  }
  tx.commit();
  return 0;
}
