#pragma once

#include <webkit2/webkit2.h>

namespace kudiro {

// For benchmarks: once `view` has loaded and painted its page, prints
// "first-paint <unix ms>" on standard output. Off unless called.
enum class FirstPaintOf { AppPage, AnyPage };
void report_first_paint(WebKitWebView* view, FirstPaintOf page);

}  // namespace kudiro
