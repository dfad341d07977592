#pragma once
#include <webkit2/webkit2.h>

#include <vector>

#include "file_table.hpp"
#include "security_headers.hpp"

namespace orvanta::shell::gtk {

// The shell's own scheme: the client is served under it unless a development server is set.
inline constexpr const char* kClientScheme = "orvanta";
inline constexpr const char* kClientSchemeOrigin = "orvanta://localhost";

// What the scheme answers with: the client's files, every response with the same headers.
struct ClientScheme {
  const FileTable* files;
  std::vector<Header> headers;
};

// Serves `scheme` under kClientScheme in the web context, as a secure and CORS-enabled scheme.
// `scheme` must outlive the context.
void register_client_scheme(WebKitWebContext* context, const ClientScheme& scheme);

}  // namespace orvanta::shell::gtk
