/*
 * Picks a save path for a download: the suggested name is cut to its last path component, control
 * characters become underscores, and a number goes before the extension until `exists` reports the
 * path free.
 */
#include "core/download_name.h"

namespace kudiro {
namespace {

std::string safe_file_name(std::string_view suggested) {
  // Both slash kinds count, so "..\\..\\x.txt" keeps only "x.txt".
  if (auto slash = suggested.find_last_of("/\\"); slash != std::string_view::npos)
    suggested.remove_prefix(slash + 1);
  std::string name;
  for (char c : suggested) name += (static_cast<unsigned char>(c) < 0x20) ? '_' : c;
  // "." and ".." would name the folder itself or its parent, so they become "download", as does an
  // empty name.
  if (name.empty() || name == "." || name == "..") return "download";
  return name;
}

}  // namespace

std::string download_path(const std::string& directory, std::string_view suggested,
                          const std::function<bool(const std::string&)>& exists) {
  const std::string name = safe_file_name(suggested);
  // The number goes before the last extension; a leading dot is part of the stem.
  std::size_t dot = name.rfind('.');
  // ".bashrc" has its dot at 0, so it becomes ".bashrc (1)", while "archive.tar.gz" becomes
  // "archive.tar (1).gz".
  if (dot == 0) dot = std::string::npos;
  const std::string stem = name.substr(0, dot);
  const std::string extension = dot == std::string::npos ? "" : name.substr(dot);

  std::string base = directory;
  if (base.empty() || base.back() != '/') base += '/';
  std::string candidate = base + name;
  // The loop ends only when `exists` answers false for a candidate.
  for (int n = 1; exists(candidate); ++n) candidate = base + stem + " (" + std::to_string(n) + ")" + extension;
  return candidate;
}

}  // namespace kudiro
