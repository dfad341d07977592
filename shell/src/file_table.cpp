/*
 * Looks up stored files by path and unpacks their brotli bodies into memory. find returns a
 * pointer into the table's own array, and decompress turns such an entry into a new string.
 */
#include "file_table.hpp"

#include <brotli/decode.h>

namespace orvanta::shell {

const FileEntry* FileTable::find(std::string_view path) const {
  // Linear search on the exact path; the first match wins.
  for (std::size_t i = 0; i < count; ++i)
    if (entries[i].path == path) return &entries[i];
  return nullptr;
}

std::optional<std::string> decompress(const FileEntry& entry) {
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (state == nullptr) return std::nullopt;
  std::string out;
  const uint8_t* next_in = entry.body;
  size_t available_in = entry.size;
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  // Each round fills at most one chunk: a body of 150000 bytes takes 65536, 65536 and then 18928,
  // with 46608 left in available_out. Truncated input ends the loop with a request for more input,
  // which counts as failure below.
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    uint8_t chunk[64 * 1024];
    uint8_t* next_out = chunk;
    size_t available_out = sizeof chunk;
    result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out, &next_out, nullptr);
    out.append(reinterpret_cast<const char*>(chunk), sizeof chunk - available_out);
  }
  BrotliDecoderDestroyInstance(state);
  if (result != BROTLI_DECODER_RESULT_SUCCESS) return std::nullopt;
  return out;
}

}  // namespace orvanta::shell
