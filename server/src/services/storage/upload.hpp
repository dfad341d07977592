#pragma once
#include <memory>
#include <optional>

#include "core/call_slots.hpp"
#include "http/router.hpp"
#include "storage/files.hpp"

namespace orvanta::storage {

// The body stream of the upload call: a multipart form, its signed fields first and the file
// last as "file", checked while it streams and written to a temporary file, never whole in
// memory. 403 for a bad or expired form, 409 for a used one, 400 for a wrong type or a
// malformed body (also for more than a form's worth of bytes before the file), 413 as soon as
// the file passes its form's size, 408 for a form or file too slow to arrive (see
// StorageSettings), 204 once it is stored. The upload holds `place` while it lasts.
std::unique_ptr<http::BodyStream> receive_upload(Files& files, const http::Request& request, CallSlots::Slot place);

}  // namespace orvanta::storage
