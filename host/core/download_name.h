#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kudiro {

// The path under `directory` where a download offered as `suggested` is
// saved: only the name's last component is kept, and a name already taken is
// never overwritten ("report.pdf" → "report (1).pdf", "report (2).pdf", …).
std::string download_path(const std::string& directory, std::string_view suggested,
                          const std::function<bool(const std::string&)>& exists);

}  // namespace kudiro
