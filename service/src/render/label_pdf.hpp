#pragma once
// Printable barcode labels: an A4 sheet of 3 x 7 labels (63.5 x 38.1 mm), as many pages as the
// copies need. Each label holds the item's name, its price, the barcode bars and their digits.

#include <stdexcept>
#include <string>

namespace kudiro::render {

struct LabelContent {
  std::string name;
  std::string price;    // already formatted, e.g. "₦1,200"
  std::string barcode;  // EAN-13, EAN-8 and UPC-A are printed as such, anything else as Code 128
};

inline constexpr int kLabelsPerSheet = 21;
inline constexpr int kMaxLabelCopies = 100;

// Thrown when the barcode text cannot be encoded at all (empty, or characters Code 128 lacks).
struct UnprintableBarcode : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The PDF bytes of `copies` (1..kMaxLabelCopies) identical labels.
std::string render_label_sheet_pdf(const LabelContent& label, int copies);

// "₦" and the amount with thousands commas; kobo shown only when there are any.
std::string format_naira(double amount);

}  // namespace kudiro::render
