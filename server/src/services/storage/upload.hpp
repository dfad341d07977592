#pragma once
#include <memory>
#include <optional>

#include "http/router.hpp"
#include "storage/files.hpp"

namespace orvanta::storage {

// The body stream of the upload call: a multipart form, its signed fields first and the file
// last as "file", checked while it streams and written to a temporary file, never whole in
// memory. 403 for a bad or expired form, 409 for a used one, 400 for a wrong type or a
// malformed body, 413 as soon as the file passes its form's size, 204 once it is stored.
std::unique_ptr<http::BodyStream> receive_upload(Files& files, const http::Request& request);

}  // namespace orvanta::storage
