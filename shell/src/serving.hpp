#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "file_table.hpp"

namespace orvanta::shell {

struct ServedFile {
  const FileEntry* entry = nullptr;  // null only when the table has no entry document
  std::string content_type;
};

using DebugLog = std::function<void(const std::string&)>;

// Looks a request path up in the table: the exact path, path + "/index.html",
// path + ".html", then the entry document (logged), so that any client route loads.
ServedFile serve_path(const FileTable& table, std::string_view path, const DebugLog& log);

std::string content_type_of(std::string_view path);

}  // namespace orvanta::shell
