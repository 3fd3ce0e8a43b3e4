#pragma once

#include <optional>
#include <span>
#include <string>

namespace kudiro {

// The original bytes of a Brotli stream; nullopt when the stream is corrupt.
std::optional<std::string> brotli_decompress(std::span<const unsigned char> compressed);

}  // namespace kudiro
