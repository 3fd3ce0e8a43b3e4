/*
 * Checks that `render_label_sheet_pdf` makes a PDF whose labels scan back as the item's code, one
 * scan per copy. Copies past one sheet spill onto further pages, and each label shows name, price
 * and digits. Empty or non-printable codes and out-of-range copy counts are rejected, and long
 * names are shortened. `format_naira` is tested for grouping and rounding. Scanning and text
 * checks go through the `label_scan` helpers, which rasterise the PDF and run external tools on
 * it.
 */
#include <gtest/gtest.h>

#include "label_scan.hpp"
#include "render/label_pdf.hpp"

using namespace kudiro::render;
using namespace kudiro::label_scan;

TEST(LabelPdf, EveryCopyScansAsTheItemsBarcode) {
  const std::string pdf = render_label_sheet_pdf({"Peak Milk 400g", "₦1,200", "2000000000121"}, 3);
  // `rfind` from position 0 only matches at the very start, so this checks the output begins with
  // the PDF header.
  ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
  auto found = scan_labels(pdf);
  EXPECT_EQ(found.size(), 1u);
  // The map counts labels per decoded code, so three copies give a single key with the value 3.
  EXPECT_EQ(found["2000000000121"], 3);
}

TEST(LabelPdf, CopiesBeyondOneSheetGoOnFurtherPages) {
  const std::string pdf =
      render_label_sheet_pdf({"Indomie Chicken", "₦250", "5901234123457"}, kLabelsPerSheet + 2);
  auto found = scan_labels(pdf);
  EXPECT_EQ(found["5901234123457"], kLabelsPerSheet + 2);
}

TEST(LabelPdf, ShowsNamePriceAndDigits) {
  // `pdf_text` returns the extracted text; finding the naira sign checks that non-ASCII price text
  // survives into the PDF.
  const std::string text = pdf_text(render_label_sheet_pdf({"Dettol 250ml", "₦2,350.50", "4006381333931"}, 1));
  EXPECT_NE(text.find("Dettol 250ml"), std::string::npos) << text;
  EXPECT_NE(text.find("₦2,350.50"), std::string::npos) << text;
  EXPECT_NE(text.find("4006381333931"), std::string::npos) << text;
}

TEST(LabelPdf, OtherManufacturerCodesStillScan) {
  struct Case {
    const char* code;
    const char* read_as;  // zbarimg reports UPC-A as its EAN-13 form
  };
  // An 8-digit code, a 12-digit code and one with letters and punctuation are each rendered alone
  // and must scan exactly once under the form the scanner reports.
  const Case cases[] = {{"96385074", "96385074"},
                        {"036000291452", "0036000291452"},
                        {"SKU-4471/B", "SKU-4471/B"}};
  for (const auto& c : cases) {
    auto found = scan_labels(render_label_sheet_pdf({"Item", "₦10", c.code}, 1));
    EXPECT_EQ(found[c.read_as], 1) << c.code;
  }
}

TEST(LabelPdf, RefusesWhatCannotBePrinted) {
  // An empty code and one made only of non-ASCII characters raise `UnprintableBarcode`.
  EXPECT_THROW(render_label_sheet_pdf({"No code", "₦1", ""}, 1), UnprintableBarcode);
  EXPECT_THROW(render_label_sheet_pdf({"Naira in code", "₦1", "₦₦₦"}, 1), UnprintableBarcode);
  // 0, -1 and one past `kMaxLabelCopies` lie outside the allowed copy range and raise
  // `invalid_argument`, a different type from the code errors above.
  for (int copies : {0, -1, kMaxLabelCopies + 1})
    EXPECT_THROW(render_label_sheet_pdf({"A", "₦1", "2000000000121"}, copies), std::invalid_argument);
}

TEST(LabelPdf, LongNamesAreShortenedToTheLabel) {
  const std::string name(200, 'W');
  const std::string text = pdf_text(render_label_sheet_pdf({name, "₦1", "2000000000121"}, 1));
  // 200 characters cannot fit on a label, so the whole name must be absent and an ellipsis
  // present.
  EXPECT_EQ(text.find(name), std::string::npos);
  EXPECT_NE(text.find("…"), std::string::npos);
}

TEST(NairaFormat, GroupsThousandsAndShowsKoboOnlyWhenPresent) {
  struct Case {
    double amount;
    const char* text;
  };
  const Case cases[] = {{0, "₦0"},           {250, "₦250"},         {1200, "₦1,200"},
                        {1234567.5, "₦1,234,567.50"}, {333.333, "₦333.33"}, {0.005, "₦0.01"},
                        {999999.999, "₦1,000,000"},   {-1500, "-₦1,500"}};
  for (const auto& c : cases) EXPECT_EQ(format_naira(c.amount), c.text) << c.amount;
}
