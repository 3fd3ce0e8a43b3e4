/*
 * Draws one invoice or estimate page with cairo into a PDF held in memory. render_document_pdf
 * makes a PDF surface whose write callback appends every byte to a local string, draws the page
 * through draw_page, then finishes the surface so the bytes are complete before the string is
 * returned. draw_page lays out its sections from top to bottom with a running y, and each section
 * starts below the lowest point of the one before it. Images come from decoded_image's shared
 * cache and are wrapped in surfaces that keep the decoded pixels alive. Text goes through fitted,
 * so no line runs past its column.
 */
#include "render/document_pdf.hpp"

#include "render/document_images.hpp"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace kudiro::render {

namespace {

// Cairo's PDF units are points, at 72 to the inch and 25.4 mm to the inch, so mm(210) is about
// 595.3 points.
constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double mm(double v) { return v * kPointsPerMm; }
// Page size and margin are in millimetres and are turned into points with mm() where they are
// drawn.
constexpr double kPageWidth = 210, kPageHeight = 297, kMargin = 18;
constexpr const char* kFont = "DejaVu Sans";

// One deleter type serves both cairo handles, so each unique_ptr releases its handle through the
// matching destroy call.
struct CairoDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, CairoDeleter>;

// Write callback for the PDF stream: cairo hands the file over in chunks, and each chunk is
// appended to the std::string passed as closure. It always reports success, so a write here never
// stops the document.
cairo_status_t append_to_string(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// The file's picture, decoded once and scaled to fit the box, as a cairo surface over the shared
// pixels (cairo only reads a source); nothing when the file cannot be drawn.
Surface load_image(const std::optional<std::filesystem::path>& path, int max_w, int max_h) {
  // With no path, or a file that cannot be decoded, no surface comes back, and callers then leave
  // the image and its spacing out.
  if (!path) return nullptr;
  auto image = decoded_image(*path, max_w, max_h);
  if (!image) return nullptr;
  // The surface reads straight from the cached pixel buffer; the const_cast is there only because
  // cairo's API takes a non-const pointer.
  Surface surface(cairo_image_surface_create_for_data(const_cast<unsigned char*>(image->pixels.data()), CAIRO_FORMAT_ARGB32,
                                                      image->width, image->height, image->stride));
  // The surface keeps the pixels alive for as long as cairo holds it.
  static const cairo_user_data_key_t kPixels{};
  // A heap copy of the shared_ptr goes into the surface's user data, and the destroy callback
  // deletes it when cairo frees the surface, so the cached image outlives every use of this
  // surface.
  auto* held = new std::shared_ptr<const DecodedImage>(image);
  if (cairo_surface_set_user_data(surface.get(), &kPixels, held,
                                  [](void* p) { delete static_cast<std::shared_ptr<const DecodedImage>*>(p); }) != CAIRO_STATUS_SUCCESS) {
    // If attaching fails, the copy is deleted here and no surface is returned, so the image is
    // left off the page.
    delete held;
    return nullptr;
  }
  return surface;
}

// Draws the image inside the box at (x, y), keeping its proportions; answers the height used.
double draw_image(cairo_t* cr, cairo_surface_t* image, double x, double y, double box_w, double box_h) {
  // The smaller of the two ratios makes the whole image fit, placed at the box's top-left corner:
  // a 400×200 image in a 28 mm (79.4 pt) box scales by 0.198 and uses 39.7 pt of height.
  const double iw = cairo_image_surface_get_width(image), ih = cairo_image_surface_get_height(image);
  const double scale = std::min(box_w / iw, box_h / ih);
  // save and restore keep the translate, the scale and the image source from carrying over into
  // the text drawn after it.
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
  return ih * scale;
}

void font(cairo_t* cr, double size, bool bold) {
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
}

void colour(cairo_t* cr, const Rgb& c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

// Shortens text with an ellipsis to fit max_width, dropping whole UTF-8 characters.
std::string fitted(cairo_t* cr, std::string text, double max_width) {
  // Text that fits comes back unchanged. Otherwise one character at a time is dropped from the
  // end, and the text is measured again with the ellipsis attached until it fits.
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text.c_str(), &ext);
  if (ext.x_advance <= max_width) return text;
  while (!text.empty()) {
    // UTF-8 continuation bytes have the form 10xxxxxx, so stepping back over them lands cut on the
    // first byte of the last character; the three-byte "₦" goes in a single step.
    std::size_t cut = text.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
    cairo_text_extents(cr, (text + "…").c_str(), &ext);
    if (ext.x_advance <= max_width) break;
  }
  // If even the ellipsis alone is too wide, the loop empties the text and only the ellipsis is
  // drawn.
  return text + "…";
}

void text_at(cairo_t* cr, const std::string& text, double x, double y, double max_width) {
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, fitted(cr, text, max_width).c_str());
}

// Right alignment measures the shortened text and starts it one advance width to the left of
// `right`.
void text_right(cairo_t* cr, const std::string& text, double right, double y, double max_width) {
  auto shown = fitted(cr, text, max_width);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, shown.c_str(), &ext);
  cairo_move_to(cr, right - ext.x_advance, y);
  cairo_show_text(cr, shown.c_str());
}

void draw_page(cairo_t* cr, const DocumentContent& c) {
  const double left = mm(kMargin), right = mm(kPageWidth - kMargin), width = right - left;
  const Rgb ink{0.12, 0.12, 0.14}, grey{0.42, 0.44, 0.48};

  // A 6 mm band of the primary brand colour runs across the top edge of the page.
  colour(cr, c.brand_primary);
  cairo_rectangle(cr, 0, 0, mm(kPageWidth), mm(6));
  cairo_fill(cr);

  // Letterhead: logo, then the business and its contacts beside it.
  double y = mm(kMargin + 4);
  double text_left = left;
  // The logo is decoded to at most 400×400 pixels and drawn in a 28 mm square. The name and
  // contacts then start 32 mm in, which leaves a 4 mm gap.
  if (auto logo = load_image(c.logo, 400, 400)) {
    draw_image(cr, logo.get(), left, y, mm(28), mm(28));
    text_left = left + mm(32);
  }
  // Name and contacts share the left 55% of the 174 mm content width (95.7 mm, or 63.7 mm beside a
  // logo), so they end before the title column on the right 40%.
  const double head_width = width * 0.55 - (text_left - left);
  colour(cr, ink);
  font(cr, 15, true);
  text_at(cr, c.business_name, text_left, y + mm(5), head_width);
  font(cr, 9, false);
  colour(cr, grey);
  double line = y + mm(11);
  for (const auto& contact : c.contacts) {
    text_at(cr, contact, text_left, line, head_width);
    line += mm(4.5);
  }

  colour(cr, c.brand_primary);
  font(cr, 26, true);
  text_right(cr, c.title, right, y + mm(8), width * 0.4);
  colour(cr, ink);
  font(cr, 12, true);
  text_right(cr, c.number, right, y + mm(15), width * 0.4);

  // Dates and status on the right, the client on the left.
  y = std::max(line, y + mm(32)) + mm(8);
  colour(cr, c.brand_secondary);
  cairo_rectangle(cr, left, y, width, 1.2);
  cairo_fill(cr);
  y += mm(9);
  colour(cr, grey);
  font(cr, 9, true);
  text_at(cr, "Bill to", left, y, width / 2);
  colour(cr, ink);
  font(cr, 13, true);
  text_at(cr, c.client, left, y + mm(6), width / 2 - mm(4));

  struct Row {
    std::string label, value;
  };
  // Labels start at 55% of the width, and values are right-aligned within the last 25%, one row
  // every 6 mm.
  std::vector<Row> rows{{"Date", c.date}, {c.term_label, c.term}, {"Status", c.status}};
  double ry = y;
  for (const auto& row : rows) {
    font(cr, 9, false);
    colour(cr, grey);
    text_at(cr, row.label, left + width * 0.55, ry, width * 0.2);
    font(cr, 10, true);
    colour(cr, ink);
    text_right(cr, row.value, right, ry, width * 0.25);
    ry += mm(6);
  }

  // The amount, in a band of the brand colour.
  y = std::max(ry, y + mm(10)) + mm(10);
  colour(cr, c.brand_primary);
  cairo_rectangle(cr, left, y, width, mm(14));
  cairo_fill(cr);
  // White text on the brand-coloured band.
  cairo_set_source_rgb(cr, 1, 1, 1);
  font(cr, 11, true);
  text_at(cr, "Amount", left + mm(5), y + mm(9), width / 2);
  font(cr, 15, true);
  text_right(cr, c.amount, right - mm(5), y + mm(9.5), width / 2);
  y += mm(24);

  // Without a payment line, this block and its 14 mm are skipped, and the signature can move up.
  if (!c.payment_line.empty()) {
    colour(cr, grey);
    font(cr, 9, true);
    text_at(cr, "Payment details", left, y, width);
    colour(cr, ink);
    font(cr, 10, false);
    text_at(cr, c.payment_line, left, y + mm(5.5), width);
    y += mm(14);
  }

  if (auto signature = load_image(c.signature, 600, 300)) {
    const double box_w = mm(50), box_h = mm(20), x = right - box_w;
    // The signature box goes 40 mm above the bottom margin (239 mm from the top), unless the
    // content above already reaches past 229 mm; in that case it goes 10 mm below that content.
    const double sy = std::max(y + mm(10), mm(kPageHeight - kMargin - 40));
    draw_image(cr, signature.get(), x, sy, box_w, box_h);
    colour(cr, grey);
    cairo_rectangle(cr, x, sy + box_h + mm(2), box_w, 0.8);
    cairo_fill(cr);
    font(cr, 9, false);
    text_at(cr, "Authorised signature", x, sy + box_h + mm(7), box_w);
  }
}

}  // namespace

// Takes exactly "#" plus six hex digits, in either case. Each pair becomes one channel from 0 to
// 1, so "#1950A0" gives 25/255, 80/255 and 160/255. Any other length, a missing "#" or a non-hex
// digit gives nullopt.
std::optional<Rgb> parse_hex_colour(const std::string& text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  int v[3];
  for (int i = 0; i < 3; ++i) {
    int n = 0;
    for (int k = 1 + 2 * i; k < 3 + 2 * i; ++k) {
      char ch = text[k];
      int d = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1;
      if (d < 0) return std::nullopt;
      n = n * 16 + d;
    }
    v[i] = n;
  }
  return Rgb{v[0] / 255.0, v[1] / 255.0, v[2] / 255.0};
}

std::string render_document_pdf(const DocumentContent& content) {
  std::string pdf;
  Surface surface(cairo_pdf_surface_create_for_stream(append_to_string, &pdf, mm(kPageWidth), mm(kPageHeight)));
  // The PDF title joins title and number, e.g. "INVOICE INV-42".
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, (content.title + " " + content.number).c_str());
  {
    // The context is destroyed at the end of this block, before the surface is finished.
    std::unique_ptr<cairo_t, CairoDeleter> cr(cairo_create(surface.get()));
    draw_page(cr.get(), content);
    // A failed cairo call leaves the context in an error state, so one check after drawing catches
    // any step that went wrong.
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
      throw std::runtime_error(std::string("document drawing failed: ") + cairo_status_to_string(cairo_status(cr.get())));
  }
  // Finishing writes the remaining PDF data through append_to_string; pdf holds a complete file
  // only after this call.
  cairo_surface_finish(surface.get());
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("document PDF could not be written");
  return pdf;
}

}  // namespace kudiro::render
