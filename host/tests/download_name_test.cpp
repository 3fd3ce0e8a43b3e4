/*
 * Tests download_path, which turns a suggested file name into a path inside the downloads folder.
 * An `exists` callback replaces the file system, so taken names are a plain set.
 */
#include "core/download_name.h"

#include <gtest/gtest.h>

#include <set>

namespace kudiro {
namespace {

TEST(DownloadName, KeepsTheOfferedNameInTheFolder) {
  const std::set<std::string> none;
  auto exists = [&](const std::string& p) { return none.count(p) > 0; };
  struct Case { const char* suggested; const char* expected; };
  // Only the last path component is kept, with both slash kinds as separators; empty or ".." names
  // become "download", and a newline becomes an underscore.
  const Case cases[] = {
      {"sales-2026-12.xlsx", "/home/ada/Downloads/sales-2026-12.xlsx"},
      {"../../.bashrc", "/home/ada/Downloads/.bashrc"},        // no escaping the folder
      {"/etc/passwd", "/home/ada/Downloads/passwd"},
      {"dir\\labels.pdf", "/home/ada/Downloads/labels.pdf"},
      {"", "/home/ada/Downloads/download"},
      {"..", "/home/ada/Downloads/download"},
      {"line\nbreak.csv", "/home/ada/Downloads/line_break.csv"},
  };
  for (const auto& c : cases) EXPECT_EQ(download_path("/home/ada/Downloads", c.suggested, exists), c.expected);
}

TEST(DownloadName, NeverOverwritesAnExistingFile) {
  const std::set<std::string> taken = {"/d/report.pdf", "/d/report (1).pdf", "/d/notes", "/d/.env",
                                       "/d/Sales 12.05.2026.xlsx"};
  auto exists = [&](const std::string& p) { return taken.count(p) > 0; };
  // report.pdf and report (1).pdf are both taken, so counting goes on to (2).
  EXPECT_EQ(download_path("/d", "report.pdf", exists), "/d/report (2).pdf");
  EXPECT_EQ(download_path("/d/", "notes", exists), "/d/notes (1)");
  // The only dot in ".env" is its first character, so the number goes at the end.
  EXPECT_EQ(download_path("/d", ".env", exists), "/d/.env (1)");
  // Only the last dot marks the extension, so the dots in the date stay in the stem.
  EXPECT_EQ(download_path("/d", "Sales 12.05.2026.xlsx", exists), "/d/Sales 12.05.2026 (1).xlsx");
  EXPECT_EQ(download_path("/d", "fresh.csv", exists), "/d/fresh.csv");
}

}  // namespace
}  // namespace kudiro
