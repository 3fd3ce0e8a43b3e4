/*
 * Renders one item's barcode label onto A4 sheets as a PDF in memory, repeated as many times as
 * asked, and formats naira amounts for prices. render_label_sheet_pdf checks the copy count and
 * encodes the barcode once with zint. It then places each copy in the next of 21 grid slots and
 * starts a new page after every 21st. encode picks EAN or UPC when the digits carry a valid check
 * digit and Code 128 otherwise, and it asks zint for vector rectangles. draw_label scales those
 * rectangles into the label and writes the name, price and digits as cairo text.
 */
#include "render/label_pdf.hpp"

#include <cairo-pdf.h>
#include <cairo.h>
#include <zint.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "domain/ean13.hpp"

namespace kudiro::render {

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double mm(double v) { return v * kPointsPerMm; }

// Sheet geometry (millimetres).
constexpr double kPageWidth = 210, kPageHeight = 297;
constexpr int kColumns = 3, kRows = 7;
// Ties the grid to the header's kLabelsPerSheet, which the slot arithmetic in
// render_label_sheet_pdf depends on.
static_assert(kColumns * kRows == kLabelsPerSheet);
constexpr double kLabelWidth = 63.5, kLabelHeight = 38.1;
// The column pitch is 2.54 mm wider than a label, which leaves a gap between columns. Rows have no
// gap: each row starts one label height below the last.
constexpr double kColumnPitch = 66.04, kLeftMargin = 7.21, kTopMargin = 15.15;
constexpr double kPadding = 2.5;
// 0.33 mm is the nominal EAN module; narrower only when a long Code 128 would not fit.
constexpr double kNominalModule = 0.33;
// When the module width is chosen, 11 modules of blank space are kept on each side, because zint
// is told to leave quiet zones out of the symbol.
constexpr double kQuietModules = 11;
constexpr double kBarHeight = 15;

struct ZintDeleter {
  void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};
struct CairoDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};

bool all_digits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int symbology_for(const std::string& code) {
  if (all_digits(code)) {
    // The _CHK forms take the code with its own check digit, as printed on the pack.
    if (code.size() == 13 && domain::is_valid_ean13(code)) return BARCODE_EANX_CHK;
    // Short codes are padded with leading zeros to 13 digits so that the EAN-13 check can test
    // their own check digit.
    if (code.size() == 8 && domain::is_valid_ean13("00000" + code)) return BARCODE_EANX_CHK;
    if (code.size() == 12 && domain::is_valid_ean13("0" + code)) return BARCODE_UPCA_CHK;
  }
  // Any other text, including digits with a wrong check digit or another length, is printed as
  // Code 128.
  return BARCODE_CODE128;
}

std::unique_ptr<zint_symbol, ZintDeleter> encode(const std::string& code) {
  // Empty text is refused, and so is any byte outside space to tilde. UTF-8 bytes come out
  // negative or above 0x7E as char, so they are refused as well.
  if (code.empty()) throw UnprintableBarcode("The item has no barcode to print.");
  // Code 128 would carry other bytes, but no till would read them back as the same text.
  for (char c : code)
    if (c < 0x20 || c > 0x7E)
      throw UnprintableBarcode("The barcode \"" + code + "\" has characters a label cannot carry.");
  std::unique_ptr<zint_symbol, ZintDeleter> symbol(ZBarcode_Create());
  symbol->symbology = symbology_for(code);
  // draw_label draws the digits under the bars with cairo, so zint's own text line is turned off.
  symbol->show_hrt = 0;
  symbol->output_options = BARCODE_NO_QUIET_ZONES;
  int rc = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(code.data()),
                           static_cast<int>(code.size()));
  // Return codes below ZINT_ERROR are warnings and still give a symbol; only errors refuse the
  // code.
  if (rc >= ZINT_ERROR) throw UnprintableBarcode("The barcode \"" + code + "\" cannot be printed.");
  // This call fills symbol->vector with the bar rectangles that draw_label reads; without them
  // there would be nothing to draw.
  if (ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector)
    throw UnprintableBarcode("The barcode \"" + code + "\" cannot be printed.");
  return symbol;
}

cairo_status_t append_to_string(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Draws text centred on cx with its baseline at y, shortened with an ellipsis to max_width.
void centred_text(cairo_t* cr, std::string text, double cx, double y, double max_width) {
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text.c_str(), &ext);
  if (ext.x_advance > max_width) {
    const std::string ellipsis = "…";
    while (!text.empty()) {
      // Drop one UTF-8 character from the end.
      std::size_t cut = text.size() - 1;
      while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
      text.resize(cut);
      cairo_text_extents(cr, (text + ellipsis).c_str(), &ext);
      if (ext.x_advance <= max_width) break;
    }
    text += ellipsis;
  }
  cairo_move_to(cr, cx - ext.x_advance / 2, y);
  cairo_show_text(cr, text.c_str());
}

void draw_label(cairo_t* cr, const LabelContent& label, const zint_symbol& symbol, double x0,
                double y0) {
  // The usable width is 63.5 − 2 × 2.5 = 58.5 mm.
  const double inner = mm(kLabelWidth - 2 * kPadding);
  const double cx = x0 + mm(kLabelWidth / 2);
  cairo_set_source_rgb(cr, 0, 0, 0);

  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 8);
  centred_text(cr, label.name, cx, y0 + mm(kPadding + 3), inner);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 10);
  centred_text(cr, label.price, cx, y0 + mm(kPadding + 7.5), inner);

  const double modules = symbol.width;
  // symbol.width is counted in modules. The module stays 0.33 mm unless the bars plus 22 quiet
  // modules would pass 58.5 mm, i.e. past about 155 modules: a 95-module EAN-13 needs only 38.6
  // mm.
  const double module =
      std::min(mm(kNominalModule), inner / (modules + 2 * kQuietModules));
  const double bars_width = modules * module;
  const double bars_top = y0 + mm(kPadding + 9.5);
  const zint_vector& vec = *symbol.vector;
  // zint's vector coordinates are in its own units, so fx and fy stretch them to the chosen bar
  // width and to 15 mm of height.
  const double fx = bars_width / vec.width;
  const double fy = mm(kBarHeight) / vec.height;
  const double left = cx - bars_width / 2;
  // All rectangles go into one path, which is filled once.
  for (const zint_vector_rect* r = vec.rectangles; r; r = r->next) {
    cairo_rectangle(cr, left + r->x * fx, bars_top + r->y * fy, r->width * fx, r->height * fy);
  }
  cairo_fill(cr);

  cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL,
                         CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 8);
  // The digits' baseline sits 3.2 mm below the bottom of the bars.
  centred_text(cr, label.barcode, cx, bars_top + mm(kBarHeight) + mm(3.2), inner);
}

}  // namespace

std::string render_label_sheet_pdf(const LabelContent& label, int copies) {
  if (copies < 1 || copies > kMaxLabelCopies)
    throw std::invalid_argument("copies must be between 1 and 100");
  // Encoding comes before the surface is made, so a refused barcode throws before any PDF is
  // started, and one symbol then serves every copy.
  auto symbol = encode(label.barcode);

  std::string pdf;
  std::unique_ptr<cairo_surface_t, CairoDeleter> surface(cairo_pdf_surface_create_for_stream(
      append_to_string, &pdf, mm(kPageWidth), mm(kPageHeight)));
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE,
                                 ("Barcode label: " + label.name).c_str());
  {
    std::unique_ptr<cairo_t, CairoDeleter> cr(cairo_create(surface.get()));
    for (int i = 0; i < copies; ++i) {
      // Slots run from 0 to 20. Copy 22 (i = 21) starts page 2 in slot 0, and copy 23 lands in
      // column 1 of row 0.
      int slot = i % kLabelsPerSheet;
      if (i > 0 && slot == 0) cairo_show_page(cr.get());
      // Column x is 7.21 mm plus 66.04 mm per column. Row y is 15.15 mm plus 38.1 mm per row, so
      // the seventh row ends at 281.85 mm.
      double x = mm(kLeftMargin + (slot % kColumns) * kColumnPitch);
      double y = mm(kTopMargin + (slot / kColumns) * kLabelHeight);
      draw_label(cr.get(), label, *symbol, x, y);
    }
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
      throw std::runtime_error(std::string("label drawing failed: ") +
                               cairo_status_to_string(cairo_status(cr.get())));
  }
  // Finishing flushes the last pages through append_to_string; the string is a whole PDF only
  // after this call.
  cairo_surface_finish(surface.get());
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("label PDF could not be written");
  return pdf;
}

std::string format_naira(double amount) {
  const bool negative = amount < 0;
  // The amount is first rounded to whole kobo, so 1234567.5 becomes 123456750 kobo.
  const long long kobo = std::llround(std::fabs(amount) * 100);
  std::string whole = std::to_string(kobo / 100);
  // Commas go in from the right every three digits: "1234567" gets one at index 4, then at index
  // 1, giving "1,234,567".
  for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3) whole.insert(i, ",");
  std::string out = std::string(negative ? "-" : "") + "₦" + whole;
  // Kobo appear only when they are not zero, always as two digits: 5 kobo gives ".05". frac fits
  // the dot, the two digits and the terminator.
  if (kobo % 100 != 0) {
    char frac[4];
    std::snprintf(frac, sizeof frac, ".%02lld", kobo % 100);
    out += frac;
  }
  return out;
}

}  // namespace kudiro::render
