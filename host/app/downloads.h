#pragma once

#include <webkit2/webkit2.h>

namespace kudiro {

// Saves every download the page starts (generated spreadsheets, label PDFs)
// into the user's Downloads folder under the offered name, never replacing
// an existing file.
void save_downloads(WebKitWebContext* context);

}  // namespace kudiro
