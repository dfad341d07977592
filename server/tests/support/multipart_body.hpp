#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvanta::testing {

inline constexpr const char* kBoundary = "----orvanta-test-boundary";

// A multipart/form-data body with kBoundary: the text fields in order, then, when given, the
// file ({content type, bytes}) as "file".
inline std::string multipart(const std::vector<std::pair<std::string, std::string>>& fields,
                             const std::optional<std::pair<std::string, std::string>>& file) {
  std::string body;
  for (const auto& [name, value] : fields)
    body += std::string("--") + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" +
            value + "\r\n";
  if (file)
    body +=
        std::string("--") + kBoundary +
        "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"clase 1.mp4\"\r\nContent-Type: " + file->first +
        "\r\n\r\n" + file->second + "\r\n";
  return body + "--" + kBoundary + "--\r\n";
}

}  // namespace orvanta::testing
