#pragma once

#include <string>

namespace kudiro {

enum class GpuCompositing { On, Off };

// Whether the web view composites its page with the GPU. KUDIRO_GPU_COMPOSITING
// ("on" or "off") decides when set; otherwise it is on only where the machine has
// a GPU render node. Without one, the GL that WebKit composites with is emulated
// on the CPU, which costs a cold start about a second of CPU and tens of MB of
// memory for nothing a window of forms and lists needs.
GpuCompositing choose_gpu_compositing(const char* setting, bool has_render_node);

// True when `dri_dir` holds a render node (renderD128, …) that GL can use.
bool has_gpu_render_node(const std::string& dri_dir = "/dev/dri");

}  // namespace kudiro
