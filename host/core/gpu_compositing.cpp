/*
 * Decides GPU compositing from an explicit setting, or else from whether the DRI directory lists a
 * render node.
 */
#include "core/gpu_compositing.h"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace kudiro {

GpuCompositing choose_gpu_compositing(const char* setting, bool has_render_node) {
  const std::string_view value = setting != nullptr ? setting : "";
  if (value == "on") return GpuCompositing::On;
  if (value == "off") return GpuCompositing::Off;
  // Any other value, including unset, empty or "ON", falls back to the hardware check, since the
  // comparison is case-sensitive.
  return has_render_node ? GpuCompositing::On : GpuCompositing::Off;
}

bool has_gpu_render_node(const std::string& dri_dir) {
  std::error_code error;
  // The error_code overload makes a missing or unreadable directory end the loop and answer false
  // instead of throwing.
  for (std::filesystem::directory_iterator it(dri_dir, error), end; !error && it != end; it.increment(error)) {
    if (it->path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

}  // namespace kudiro
