#include "storage/routes.hpp"

#include <limits>
#include <variant>

#include "core/call_slots.hpp"
#include "core/crypto.hpp"
#include "http/client_address.hpp"
#include "http/errors.hpp"
#include "http/json.hpp"
#include "storage/rules.hpp"
#include "storage/store.hpp"
#include "storage/texts.hpp"
#include "storage/upload.hpp"

namespace orvanta::storage {
namespace {

// What a form's body may carry besides the file, on top of the largest file any form allows.
constexpr std::size_t kUploadOverhead = 64 * 1024;

http::Response download(const Files& files, const http::Context& context) {
  const auto& token = context.params.text("grant");
  const auto& key = context.params.text("key");
  if (!valid_key(key)) throw http::HttpError(404, http::text::not_found);
  const auto grant = check_address_token(files.settings().secret, token, key);
  const auto now = files.now();
  if (!grant || grant->expires_ms < now) throw http::HttpError(403, text::bad_address);
  const auto file = files.database().read([&](db::Session& s) { return find_file(s, key); });
  const auto opened = file ? files.disk().open(key) : std::nullopt;
  if (!opened) throw http::HttpError(404, http::text::not_found);

  http::Response response;
  // A key's bytes never change (keys are never reused), so its size and name identify them.
  const std::string etag = "\"" + crypto::sha256_hex(key + ":" + std::to_string(opened->size)).substr(0, 32) + "\"";
  response.set("etag", etag);
  response.set("content-type", file->content_type);
  response.set("x-content-type-options", "nosniff");
  response.set("accept-ranges", "bytes");
  response.set("cache-control", "private, max-age=" + std::to_string((grant->expires_ms - now) / 1000));
  const bool show_inline = grant->inline_media && is_inline_media(file->content_type);
  response.set("content-disposition", content_disposition(show_inline, file->file_name));
  // Whatever a download holds, opened in the browser it runs nothing as this server's page: no
  // script, no cookies, no same-origin calls.
  response.set("content-security-policy", "sandbox");
  if (context.request.header("if-none-match") == etag) {
    response.status = 304;
    return response;
  }
  const auto range = resolve_range(context.request.header("range"), opened->size);
  switch (range.outcome) {
    case RangeOutcome::unsatisfiable: {
      auto refused = http::error_response(416, text::range);
      refused.set("content-range", "bytes */" + std::to_string(opened->size));
      return refused;
    }
    case RangeOutcome::partial:
      response.status = 206;
      response.set("content-range", "bytes " + std::to_string(range.range.first) + "-" +
                                        std::to_string(range.range.first + range.range.length - 1) + "/" +
                                        std::to_string(opened->size));
      response.file = http::FileBody{opened->file, range.range.first, range.range.length};
      return response;
    case RangeOutcome::whole:
      response.file = http::FileBody{opened->file, 0, opened->size};
      return response;
  }
  return response;
}

}  // namespace

void add_routes(http::Router& router, const std::shared_ptr<Files>& files) {
  http::RouteOptions upload;
  upload.max_body = static_cast<std::size_t>(files->settings().max_upload) + kUploadOverhead;
  upload.signed_request = false;
  // Uploads need no credential but a signed form: the ones in flight from one address are capped.
  auto uploads = std::make_shared<CallSlots>(std::numeric_limits<std::size_t>::max(),
                                             static_cast<std::size_t>(files->settings().uploads_per_address));
  router.add_stream(
      "POST", "/api/storage/upload",
      [files, uploads](http::Context& context) {
        auto place = uploads->take(http::limit_key(context.client));
        if (!std::holds_alternative<CallSlots::Slot>(place)) throw http::HttpError(429, text::too_many_uploads);
        return receive_upload(*files, context.request, std::get<CallSlots::Slot>(std::move(place)));
      },
      upload);

  http::RouteOptions read;
  read.max_body = 0;
  read.signed_request = false;
  read.secret_path = true;  // the address is the credential
  router.add(
      "GET", "/api/storage/files/{grant}/{key*}", [files](http::Context& context) { return download(*files, context); },
      read);
}

}  // namespace orvanta::storage
