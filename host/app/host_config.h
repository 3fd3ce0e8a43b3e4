#pragma once

namespace kudiro {

// The application's configuration, fixed at build time.
inline constexpr const char* kProductName = "Kudiro";
inline constexpr const char* kVersion = "0.2.1";
inline constexpr const char* kIdentifier = "com.kudiro.app";
inline constexpr const char* kWindowLabel = "main";
inline constexpr const char* kWindowTitle = "Kudiro";
inline constexpr int kWindowWidth = 800;
inline constexpr int kWindowHeight = 600;

}  // namespace kudiro
