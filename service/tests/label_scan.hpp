/*
 * Stages a PDF in a throwaway directory, rasterises it and cuts each page into fixed label
 * rectangles. `scan_labels` writes the PDF and runs pdftoppm on it. It then reads each page image,
 * writes one crop per slot, passes every crop to a single zbarimg run and counts output lines per
 * decoded text. `pdf_text` runs pdftotext on the staged file instead. All files live only as long
 * as the `TempDir` of the call.
 */
#pragma once
// Reads label sheets the way a shop would: printed at 300 dpi (pdftoppm), each label slot cut out
// and scanned on its own (zbarimg), since zbarimg reports a code once per image however often
// it appears there.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "render/label_pdf.hpp"

namespace kudiro::label_scan {

namespace fs = std::filesystem;


// Reads the command's standard output until `fread` returns 0. The `unique_ptr` deleter calls
// `pclose` on return, and standard error is not captured here.
inline std::string run(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  std::array<char, 4096> buf;
  while (std::size_t n = fread(buf.data(), 1, buf.size(), pipe.get())) out.append(buf.data(), n);
  return out;
}

// A directory name with a random number under the system temp folder. The destructor removes it
// and everything written into it.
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

// Reads the header fields as whitespace-separated tokens. `get()` then consumes the single
// separator byte before the binary data; without it every pixel would shift by one. Exactly
// width×height bytes are read, one per pixel.
inline Pgm read_pgm(const fs::path& file) {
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

// Copies rows y to y+h-1, taking w bytes starting at column x. Nothing here clips the rectangle,
// so the caller must keep it inside the page.
inline void write_pgm_crop(const Pgm& img, int x, int y, int w, int h, const fs::path& file) {
  std::ofstream out(file, std::ios::binary);
  out << "P5\n" << w << " " << h << "\n255\n";
  for (int row = y; row < y + h; ++row)
    out.write(img.pixels.data() + static_cast<std::size_t>(row) * img.width + x, w);
}

// How many labels carry each code that scans.
inline std::map<std::string, int> scan_labels(const std::string& pdf) {
  TempDir dir;
  std::ofstream(dir.path / "label.pdf", std::ios::binary) << pdf;
  run("pdftoppm -r 300 -gray '" + (dir.path / "label.pdf").string() + "' '" +
      (dir.path / "page").string() + "'");
  // 300 dots per inch over 25.4 mm per inch is about 11.81 pixels per millimetre.
  const double px_per_mm = 300 / 25.4;
  std::string slots;
  int n = 0;
  std::vector<fs::path> pages;
  // Page files are listed before any crop is written, because the crops are also `.pgm` files in
  // this same directory.
  for (const auto& entry : fs::directory_iterator(dir.path))
    if (entry.path().extension() == ".pgm") pages.push_back(entry.path());
  for (const auto& file : pages) {
    Pgm page = read_pgm(file);
    // Three slots per row. Slot 4 sits in column 1, row 1, so x = (7.21+66.04)·11.81 ≈ 865 px and
    // y = (15.15+38.1)·11.81 ≈ 628 px. Each crop is about 750×450 px.
    for (int slot = 0; slot < render::kLabelsPerSheet; ++slot) {
      int x = static_cast<int>((7.21 + (slot % 3) * 66.04) * px_per_mm);
      int y = static_cast<int>((15.15 + (slot / 3) * 38.1) * px_per_mm);
      // `n` runs across pages, so crops of later pages never overwrite earlier ones.
      fs::path file = dir.path / ("slot-" + std::to_string(n++) + ".pgm");
      write_pgm_crop(page, x, y, static_cast<int>(63.5 * px_per_mm),
                     static_cast<int>(38.1 * px_per_mm), file);
      slots += " '" + file.string() + "'";
    }
  }
  std::map<std::string, int> found;
  // `--raw` prints only the decoded data, one line per code found in each image. An empty slot
  // adds nothing, so a line count equals a label count.
  std::istringstream lines(run("zbarimg -q --raw" + slots + " 2>/dev/null"));
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) ++found[line];
  return found;
}

// The `-` argument sends the extracted text to standard output, which `run` captures.
inline std::string pdf_text(const std::string& pdf) {
  TempDir dir;
  std::ofstream(dir.path / "label.pdf", std::ios::binary) << pdf;
  return run("pdftotext '" + (dir.path / "label.pdf").string() + "' -");
}


}  // namespace kudiro::label_scan
