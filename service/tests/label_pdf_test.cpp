#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

#include "render/label_pdf.hpp"

using namespace kudiro::render;
namespace fs = std::filesystem;

namespace {

std::string run(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  std::array<char, 4096> buf;
  while (std::size_t n = fread(buf.data(), 1, buf.size(), pipe.get())) out.append(buf.data(), n);
  return out;
}

struct TempDir {
  fs::path path;
  TempDir() {
    path = fs::temp_directory_path() /
           ("kudiro-label-" + std::to_string(std::random_device{}()));
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
};

// A page rendered by pdftoppm as binary greyscale (P5) PGM.
struct Pgm {
  int width = 0, height = 0;
  std::string pixels;
};

Pgm read_pgm(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string magic;
  int maxval = 0;
  Pgm img;
  in >> magic >> img.width >> img.height >> maxval;
  in.get();
  img.pixels.resize(static_cast<std::size_t>(img.width) * img.height);
  in.read(img.pixels.data(), static_cast<std::streamsize>(img.pixels.size()));
  return img;
}

void write_pgm_crop(const Pgm& img, int x, int y, int w, int h, const fs::path& file) {
  std::ofstream out(file, std::ios::binary);
  out << "P5\n" << w << " " << h << "\n255\n";
  for (int row = y; row < y + h; ++row)
    out.write(img.pixels.data() + static_cast<std::size_t>(row) * img.width + x, w);
}

// Prints every page at 300 dpi, cuts it into the 3 x 7 label slots and has zbarimg read each
// slot on its own (zbarimg reports a code once per image however often it appears there).
std::map<std::string, int> scan_labels(const std::string& pdf) {
  TempDir dir;
  std::ofstream(dir.path / "label.pdf", std::ios::binary) << pdf;
  run("pdftoppm -r 300 -gray '" + (dir.path / "label.pdf").string() + "' '" +
      (dir.path / "page").string() + "'");
  const double px_per_mm = 300 / 25.4;
  std::string slots;
  int n = 0;
  std::vector<fs::path> pages;
  for (const auto& entry : fs::directory_iterator(dir.path))
    if (entry.path().extension() == ".pgm") pages.push_back(entry.path());
  for (const auto& file : pages) {
    Pgm page = read_pgm(file);
    for (int slot = 0; slot < kLabelsPerSheet; ++slot) {
      int x = static_cast<int>((7.21 + (slot % 3) * 66.04) * px_per_mm);
      int y = static_cast<int>((15.15 + (slot / 3) * 38.1) * px_per_mm);
      fs::path file = dir.path / ("slot-" + std::to_string(n++) + ".pgm");
      write_pgm_crop(page, x, y, static_cast<int>(63.5 * px_per_mm),
                     static_cast<int>(38.1 * px_per_mm), file);
      slots += " '" + file.string() + "'";
    }
  }
  std::map<std::string, int> found;
  std::istringstream lines(run("zbarimg -q --raw" + slots + " 2>/dev/null"));
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) ++found[line];
  return found;
}

std::string pdf_text(const std::string& pdf) {
  TempDir dir;
  std::ofstream(dir.path / "label.pdf", std::ios::binary) << pdf;
  return run("pdftotext '" + (dir.path / "label.pdf").string() + "' -");
}

}  // namespace

TEST(LabelPdf, EveryCopyScansAsTheItemsBarcode) {
  const std::string pdf = render_label_sheet_pdf({"Peak Milk 400g", "₦1,200", "2000000000121"}, 3);
  ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
  auto found = scan_labels(pdf);
  EXPECT_EQ(found.size(), 1u);
  EXPECT_EQ(found["2000000000121"], 3);
}

TEST(LabelPdf, CopiesBeyondOneSheetGoOnFurtherPages) {
  const std::string pdf =
      render_label_sheet_pdf({"Indomie Chicken", "₦250", "5901234123457"}, kLabelsPerSheet + 2);
  auto found = scan_labels(pdf);
  EXPECT_EQ(found["5901234123457"], kLabelsPerSheet + 2);
}

TEST(LabelPdf, ShowsNamePriceAndDigits) {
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
  const Case cases[] = {{"96385074", "96385074"},
                        {"036000291452", "0036000291452"},
                        {"SKU-4471/B", "SKU-4471/B"}};
  for (const auto& c : cases) {
    auto found = scan_labels(render_label_sheet_pdf({"Item", "₦10", c.code}, 1));
    EXPECT_EQ(found[c.read_as], 1) << c.code;
  }
}

TEST(LabelPdf, RefusesWhatCannotBePrinted) {
  EXPECT_THROW(render_label_sheet_pdf({"No code", "₦1", ""}, 1), UnprintableBarcode);
  EXPECT_THROW(render_label_sheet_pdf({"Naira in code", "₦1", "₦₦₦"}, 1), UnprintableBarcode);
  for (int copies : {0, -1, kMaxLabelCopies + 1})
    EXPECT_THROW(render_label_sheet_pdf({"A", "₦1", "2000000000121"}, copies), std::invalid_argument);
}

TEST(LabelPdf, LongNamesAreShortenedToTheLabel) {
  const std::string name(200, 'W');
  const std::string text = pdf_text(render_label_sheet_pdf({name, "₦1", "2000000000121"}, 1));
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
