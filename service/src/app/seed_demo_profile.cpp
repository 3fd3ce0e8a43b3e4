// The demo shop's document branding (a logo and the owner's signature drawn here, colours, web
// site and contacts) and two customers whose histories show both ends: a regular with a sale
// most days for half a year, and a new customer who has bought nothing yet.
#include <cairo.h>

#include <cmath>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/seed_hooks.hpp"
#include "domain/clock.hpp"
#include "domain/ids.hpp"
#include "domain/sale_totals.hpp"
#include "domain/sales_calendar.hpp"
#include "domain/sales_payment.hpp"
#include "storage/audit_store.hpp"
#include "storage/business_store.hpp"
#include "storage/customers_store.hpp"
#include "storage/inventory_store.hpp"
#include "storage/sales_store.hpp"
#include "storage/upload_files.hpp"
#include "storage/user_store.hpp"

namespace kudiro::app {

namespace {

constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;
// The length of the regular's history in days. Her customer record is dated five days earlier than
// the history starts.
constexpr int kRegularDays = 180;

// Cairo's write callback. It appends each chunk of PNG bytes to the std::string passed as closure
// and always reports success.
cairo_status_t append_png(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// A 240 × 96 badge in the brand colours: a blue rounded square holding a green "K", and the name.
std::string draw_logo_png() {
  constexpr int width = 240, height = 96;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  // Traces a rounded rectangle as a closed sub-path, one quarter arc per corner, going clockwise
  // from the top right. r is the corner radius.
  auto rounded = [cr](double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
  };
  // An 80 × 80 square with 16-pixel corners at (8, 8), which leaves the right-hand 152 pixels for
  // the name.
  rounded(8, 8, 80, 80, 16);
  cairo_set_source_rgb(cr, 0x19 / 255.0, 0x50 / 255.0, 0xA0 / 255.0);
  cairo_fill(cr);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 60);
  cairo_set_source_rgb(cr, 0x2a / 255.0, 0xae / 255.0, 0x49 / 255.0);
  cairo_move_to(cr, 27, 70);
  cairo_show_text(cr, "K");
  cairo_set_font_size(cr, 26);
  cairo_set_source_rgb(cr, 0x1E / 255.0, 0x40 / 255.0, 0xAF / 255.0);
  cairo_move_to(cr, 100, 46);
  cairo_show_text(cr, "Kudiro");
  cairo_set_font_size(cr, 16);
  cairo_set_source_rgb(cr, 0x3B / 255.0, 0x82 / 255.0, 0xF6 / 255.0);
  cairo_move_to(cr, 100, 70);
  cairo_show_text(cr, "Demo Store");
  // The context is destroyed before the PNG is written. The surface is destroyed before the status
  // check, so a throw does not leave it allocated.
  cairo_destroy(cr);
  std::string png;
  auto status = cairo_surface_write_to_png_stream(surface, append_png, &png);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error("could not draw the demo logo");
  return png;
}

// A 360 × 120 pen stroke in dark blue on a clear ground, so it sits on any page colour: a looped
// "A", a running "Okafor" and an underline flourish.
std::string draw_signature_png() {
  constexpr int width = 360, height = 120;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0x12 / 255.0, 0x2B / 255.0, 0x6B / 255.0);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 3.2);
  // The A's two curves and its crossbar share one path, stroked together at 3.2 px. The underline
  // is a second path, stroked at 2.4 px.
  cairo_move_to(cr, 18, 88);
  cairo_curve_to(cr, 40, 20, 58, 10, 66, 30);
  cairo_curve_to(cr, 72, 50, 62, 88, 70, 90);
  cairo_move_to(cr, 30, 62);
  cairo_curve_to(cr, 50, 56, 70, 54, 92, 58);
  cairo_stroke(cr);
  cairo_select_font_face(cr, "serif", CAIRO_FONT_SLANT_ITALIC, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 46);
  cairo_move_to(cr, 96, 82);
  cairo_show_text(cr, "Okafor");
  cairo_set_line_width(cr, 2.4);
  cairo_move_to(cr, 40, 102);
  cairo_curve_to(cr, 140, 92, 250, 112, 336, 90);
  cairo_stroke(cr);
  cairo_destroy(cr);
  std::string png;
  auto status = cairo_surface_write_to_png_stream(surface, append_png, &png);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error("could not draw the demo signature");
  return png;
}

// Writes an audit row at the given ISO time with the optional fields left empty, the same shape
// seed_demo uses for its system entry.
void audit(storage::Database& db, const DemoBusiness& demo, const std::string& action, const std::string& module,
           const std::string& at) {
  storage::insert_audit(db, {domain::new_id(), demo.business_id, std::nullopt, std::nullopt, std::nullopt, action,
                             module, std::nullopt, std::nullopt, std::nullopt, at});
}

// The cheapest things on the main branch's shelves, sold by the piece, so the regular's half
// year of small buys never empties a shelf.
std::vector<storage::ItemRecord> everyday_items(storage::Database& db, const DemoBusiness& demo) {
  storage::ItemFilter filter;
  filter.branch_id = demo.main_branch_id;
  std::vector<storage::ItemRecord> out;
  for (auto& item : storage::list_items(db, demo.business_id, filter, storage::ItemOrder::by_name, 10000, 0))
    if (item.piece.selling > 0 && item.stock.totalQuantity >= 400) out.push_back(std::move(item));
  return out;
}

}  // namespace

void seed_demo_profile(storage::Database& db, const DemoBusiness& demo, const std::filesystem::path& uploads_dir) {
  // Both images are saved to uploads_dir before the transaction opens. The name save_upload
  // returns is joined to "/uploads/" below.
  auto logo = storage::save_upload(uploads_dir, draw_logo_png(), "png");
  auto signature = storage::save_upload(uploads_dir, draw_signature_png(), "png");
  std::int64_t now = domain::now_utc_ms();
  storage::Transaction tx(db);

  storage::BusinessChanges branding;
  branding.logo = "/uploads/" + logo;  // a path of this service: the address follows wherever it listens
  branding.owner_signature = "/uploads/" + signature;
  branding.website = "https://demo.kudiro.test";
  branding.contact_email = "hello@demo.kudiro.test";
  branding.contact_phone = "+234 801 234 5678";
  branding.brand_colors = "#1950A0,#2AAE49,#F5A623";
  storage::update_business(db, demo.business_id, branding, domain::now_iso());
  audit(db, demo, "Updated the business profile (logo, signature, website, contact email, contact phone, brand colours)",
        "business", domain::now_iso());

  // 185 days back, which is five days before the earliest day the loop below can sell on (179 days
  // back).
  auto since = now - static_cast<std::int64_t>(kRegularDays + 5) * kDayMs;
  auto regular = storage::insert_customer(
      db, demo.business_id,
      {"Kemi Adewale", "+234 815 404 5013", "kemi.adewale@example.com", "18 Opebi Road", "Ikeja", "Lagos",
       "Regular: buys most days"},
      since);
  // The new customer is dated one day before now and gets no sales.
  storage::insert_customer(db, demo.business_id,
                           {"Obinna Chukwu", "+234 816 505 6014", "", "", "Yaba", "Lagos", "New: no purchase yet"},
                           now - kDayMs);
  audit(db, demo, "Added customer Kemi Adewale", "customers", domain::iso_utc(since));
  audit(db, demo, "Added customer Obinna Chukwu", "customers", domain::iso_utc(now - kDayMs));

  std::string cashier_name;
  // If the cashier cannot be found, the sales carry an empty cashier name.
  if (auto u = storage::find_user(db, demo.business_id, demo.cashier_id)) cashier_name = u->name;
  auto items = everyday_items(db, demo);
  std::mt19937 rng(20261216);
  // pick(n) draws uniformly from 0 to n - 1, so n must be above zero. For items.size(), the loop's
  // !items.empty() test makes sure of that. Skipped days still use up draws, so every later pick
  // depends on them.
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  std::string today = domain::business_date(now);
  for (int back = kRegularDays - 1; back >= 0 && !items.empty(); --back) {
    if (pick(10) < 1) continue;  // a day or so off every ten days
    std::string day = domain::shift_business_date(today, -back);
    // 09:00, plus 0 to 8 whole hours, plus up to an hour in milliseconds, puts each sale between
    // 09:00 and just before 18:00. On today the time can lie ahead of now, and then that sale is
    // skipped.
    std::int64_t at = domain::business_day_span(day)->fromMs + (9 + static_cast<std::int64_t>(pick(9))) * 3600000 +
                      static_cast<std::int64_t>(pick(3600000));
    if (at > now) continue;
    storage::NewSale sale;
    sale.business_id = demo.business_id;
    sale.branch_id = demo.main_branch_id;
    sale.cashier_id = demo.cashier_id;
    sale.cashier_name = cashier_name;
    sale.customer_id = regular.id;
    sale.customer_name = regular.fields.name;
    sale.customer_phone = regular.fields.phone;
    sale.customer_email = regular.fields.email;
    sale.customer_type = "NORMAL";
    sale.created_at_ms = at;
    // One to three lines, each one or two pieces of a random everyday item at its piece price. The
    // same item can appear on more than one line.
    int lines = 1 + static_cast<int>(pick(3));
    for (int l = 0; l < lines; ++l) {
      const auto& item = items[pick(items.size())];
      sale.lines.push_back({item.id, static_cast<double>(1 + pick(2)), "piece", item.piece.selling, 0});
    }
    // Now and then a round-sum discount, so her figures show what she paid, not the shelf price.
    double discount = pick(8) == 0 ? 50.0 : 0.0;
    // On average one sale in eight gets a discount of 50, which is fed into the totals.
    sale.totals = domain::compute_sale_totals(sale.lines, discount);
    domain::PaymentRequest pay;
    // The payment is by bank about one time in three and otherwise cash. customerNamed is set
    // because every sale carries the regular's id.
    pay.paymentMethod = pick(3) == 0 ? "bank" : "cash";
    pay.customerNamed = true;
    sale.payment = domain::settle_payment(pay, sale.totals.totalAmount);
    // If settle_payment reports errors, that day's sale is dropped instead of recorded.
    if (!sale.payment.errors.empty()) continue;
    storage::record_sale(db, sale);
  }
  // The branding, the customers, their audit rows and every sale are committed together here.
  tx.commit();
}

}  // namespace kudiro::app
