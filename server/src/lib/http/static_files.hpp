#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta::http {

// A file of the built client chosen for a request path.
struct StaticFile {
  std::filesystem::path path;
  std::string content_type;
  bool immutable = false;  // hashed build asset: may be cached for a long time
};

std::string content_type_for(const std::filesystem::path& file);

// Resolves a request path (without query) inside the client folder: the file itself when it
// exists, otherwise the entry document so that client routes load the application.
// Paths that would leave the folder, and missing files under assets/, resolve to nothing.
std::optional<StaticFile> resolve_static(const std::filesystem::path& root, std::string_view request_path);

// The first of the client's page patterns ("/reset-password/{token}": fixed segments and {name}
// for any non-empty one) that the path matches: pages whose address is a credential, logged by
// their pattern only.
std::optional<std::string> secret_page_pattern(const std::vector<std::string>& patterns, std::string_view path);

}  // namespace orvanta::http
