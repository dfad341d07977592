#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orvanta::http {

// A multipart/form-data body that breaks the format.
struct MultipartError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What a part's headers say.
struct PartHeaders {
  std::string name;                     // the form field's name
  std::optional<std::string> filename;  // present on a file part
  std::string content_type;             // empty when not given
};

// What a MultipartReader finds, in order: for each part, its start, its data in pieces, its end.
class PartListener {
 public:
  virtual ~PartListener() = default;
  virtual void part_started(const PartHeaders& headers) = 0;
  virtual void part_data(std::string_view data) = 0;
  virtual void part_ended() = 0;
};

// Reads a multipart/form-data body as it arrives, in pieces of any size, holding no more than
// a piece and a boundary's length: a file part's data is passed on, never gathered.
class MultipartReader {
 public:
  explicit MultipartReader(std::string boundary);
  // Reads the next bytes of the body; throws MultipartError on a malformed body. What the
  // listener throws passes through.
  void feed(std::string_view bytes, PartListener& listener);
  // The closing boundary has been read.
  bool finished() const { return state_ == State::epilogue; }

 private:
  enum class State { preamble, after_boundary, headers, data, epilogue };
  std::string delimiter_;  // CRLF "--" boundary
  std::string pending_;
  State state_ = State::preamble;
};

// The boundary of a "multipart/form-data; boundary=…" content type; nullopt for another type
// or a missing or malformed boundary.
std::optional<std::string> multipart_boundary(std::string_view content_type);

}  // namespace orvanta::http
