#pragma once

namespace kudiro {

// The application's configuration, fixed at build time.
inline constexpr const char* kProductName = "Kudiro";
inline constexpr const char* kIdentifier = "com.kudiro.app";
inline constexpr const char* kWindowLabel = "main";
inline constexpr const char* kWindowTitle = "Kudiro";
inline constexpr int kWindowWidth = 800;
inline constexpr int kWindowHeight = 600;
// Shown while the window waits for the service it started to listen.
inline constexpr const char* kStartingPage =
    "<!doctype html><html><body style=\"margin:0;height:100vh;display:grid;place-items:center;"
    "font-family:sans-serif;color:#475569\">Loading…</body></html>";

}  // namespace kudiro
