#pragma once
#include <memory>

#include "http/router.hpp"
#include "storage/files.hpp"

namespace orvanta::storage {

// The upload call (POST /api/storage/upload) and signed downloads
// (GET /api/storage/files/{grant}/{key…}). Both are credentials of their own: no session, no
// request signature. A download is shown inline only when its address asks for it and the file
// is media; any other is an attachment under `Content-Security-Policy: sandbox`.
void add_routes(http::Router& router, const std::shared_ptr<Files>& files);

}  // namespace orvanta::storage
