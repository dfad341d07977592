#include "storage/upload.hpp"

#include <charconv>
#include <map>

#include "core/crypto.hpp"
#include "http/errors.hpp"
#include "http/json.hpp"
#include "http/multipart.hpp"
#include "storage/rules.hpp"
#include "storage/store.hpp"
#include "storage/texts.hpp"

namespace orvanta::storage {
namespace {

constexpr std::size_t kFieldLimit = 4096;
constexpr std::size_t kFieldCount = 16;
// What a form's body may carry besides the file: its fields and the parts' headers.
constexpr std::uint64_t kFormOverhead = 64 * 1024;

std::optional<std::int64_t> number(const std::string& text) {
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

class UploadReceiver final : public http::BodyStream, private http::PartListener {
 public:
  UploadReceiver(Files& files, std::string boundary, std::optional<std::uint64_t> length, CallSlots::Slot place)
      : files_(files), reader_(std::move(boundary)), length_(length), place_(std::move(place)), started_(files.now()) {}

  std::optional<http::Response> write(std::string_view piece) override {
    if (!upload_) {
      // Only a form's worth of bytes is read ahead of the file.
      const auto ahead = piece.substr(0, static_cast<std::size_t>(kFormOverhead - before_file_));
      before_file_ += ahead.size();
      feed(ahead);
      piece.remove_prefix(ahead.size());
      if (!upload_ && !piece.empty()) throw http::HttpError(400, text::bad_upload);
    }
    feed(piece);
    check_pace();
    return std::nullopt;
  }

  http::Response finish() override {
    if (!upload_ || !file_done_) throw http::HttpError(400, text::no_file);
    files_.land(terms_.key, *upload_, content_type_);
    upload_.reset();
    return http::no_content();
  }

 private:
  void part_started(const http::PartHeaders& headers) override {
    current_ = headers.name;
    if (upload_) return;  // parts after the file are ignored
    if (headers.name == "file") return open_file(headers);
    if (fields_.size() >= kFieldCount) throw http::HttpError(400, text::bad_upload);
    fields_.try_emplace(headers.name);
  }

  void part_data(std::string_view data) override {
    if (current_ == "file" && upload_ && !file_done_) {
      if (upload_->size() + data.size() > static_cast<std::uint64_t>(terms_.max_size))
        throw http::HttpError(413, text::too_large);
      upload_->write(data);
      return;
    }
    if (upload_) return;
    auto& value = fields_[current_];
    if (value.size() + data.size() > kFieldLimit) throw http::HttpError(400, text::bad_upload);
    value.append(data);
  }

  void part_ended() override {
    if (current_ == "file" && upload_) file_done_ = true;
  }

  void feed(std::string_view bytes) {
    try {
      reader_.feed(bytes, *this);
    } catch (const http::MultipartError&) {
      throw http::HttpError(400, text::bad_upload);
    }
  }

  // A connection held open with a trickle of bytes is cut: the form and the start of the file come
  // within a form's worth of bytes and a short time, and the file keeps up a rate from then on.
  void check_pace() {
    const auto& settings = files_.settings();
    const auto now = files_.now();
    if (!upload_) {
      if (now - started_ > settings.upload_start_ms) throw http::HttpError(408, text::too_slow);
      return;
    }
    const auto elapsed = now - file_started_;
    if (!file_done_ && elapsed > settings.upload_start_ms &&
        static_cast<std::int64_t>(upload_->size()) * 1000 / elapsed < settings.upload_min_rate)
      throw http::HttpError(408, text::too_slow);
  }

  // The fields came first: the form is checked before a byte of the file is kept.
  void open_file(const http::PartHeaders& headers) {
    auto field = [&](const char* name) -> const std::string& {
      const auto it = fields_.find(name);
      if (it == fields_.end()) throw http::HttpError(403, text::bad_form);
      return it->second;
    };
    const auto expires = number(field("expires"));
    const auto max_size = number(field("maxSize"));
    if (!expires || !max_size) throw http::HttpError(403, text::bad_form);
    terms_ = {field("key"), *expires, *max_size, field("contentType")};
    const auto& secret = files_.settings().secret;
    if (!valid_key(terms_.key) || !crypto::equal_constant_time(form_signature(secret, terms_), field("signature")) ||
        terms_.expires_ms < files_.now())
      throw http::HttpError(403, text::bad_form);
    const auto form = files_.database().read([&](db::Session& s) { return find_form(s, terms_.key); });
    if (!form) throw http::HttpError(403, text::bad_form);
    if (form->used) throw http::HttpError(409, text::form_used);
    const auto type = stored_content_type(headers.content_type);
    if (!type || !content_type_allowed(terms_.content_types, *type)) throw http::HttpError(400, text::wrong_type);
    content_type_ = *type;
    // A body that declares more than the file may be plus the form is refused before it is read.
    if (length_ && *length_ > static_cast<std::uint64_t>(terms_.max_size) + kFormOverhead)
      throw http::HttpError(413, text::too_large);
    upload_ = files_.disk().begin();
    file_started_ = files_.now();
  }

  Files& files_;
  http::MultipartReader reader_;
  std::optional<std::uint64_t> length_;
  std::map<std::string, std::string, std::less<>> fields_;
  std::string current_;
  FormTerms terms_;
  std::string content_type_;
  std::unique_ptr<Disk::Upload> upload_;  // removed with the receiver unless landed
  bool file_done_ = false;
  CallSlots::Slot place_;  // among the uploads of the sender's address
  std::int64_t started_;
  std::uint64_t before_file_ = 0;  // bytes received before the file began
  std::int64_t file_started_ = 0;
};

}  // namespace

std::unique_ptr<http::BodyStream> receive_upload(Files& files, const http::Request& request, CallSlots::Slot place) {
  auto boundary = http::multipart_boundary(request.header("content-type").value_or(""));
  if (!boundary) throw http::HttpError(400, text::bad_upload);
  std::optional<std::uint64_t> length;
  if (const auto declared = request.header("content-length"))
    if (const auto value = number(std::string(*declared)); value && *value >= 0)
      length = static_cast<std::uint64_t>(*value);
  return std::make_unique<UploadReceiver>(files, std::move(*boundary), length, std::move(place));
}

}  // namespace orvanta::storage
