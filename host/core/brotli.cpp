/*
 * Decompresses a whole Brotli buffer into a string by streaming it through a 64 KiB stack buffer
 * and appending each chunk.
 */
#include "core/brotli.h"

#include <brotli/decode.h>

#include <memory>

namespace kudiro {

std::optional<std::string> brotli_decompress(std::span<const unsigned char> compressed) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!decoder) return std::nullopt;

  std::string out;
  const uint8_t* next_in = compressed.data();
  size_t available_in = compressed.size();
  char buffer[64 * 1024];
  for (;;) {
    uint8_t* next_out = reinterpret_cast<uint8_t*>(buffer);
    size_t available_out = sizeof buffer;
    BrotliDecoderResult result = BrotliDecoderDecompressStream(
        decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    // Output is appended even on failure; that partial string is dropped when nullopt is returned.
    out.append(buffer, sizeof buffer - available_out);
    // Success with input left over means bytes trail the stream, and the input is refused as
    // corrupt.
    if (result == BROTLI_DECODER_RESULT_SUCCESS) return available_in == 0 ? std::optional(out) : std::nullopt;
    // The buffer filled up: go round again with an empty buffer. NEEDS_MORE_INPUT falls through to
    // failure because all the input was given at once.
    if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) continue;
    return std::nullopt;  // error, or input ended before the stream did
  }
}

}  // namespace kudiro
