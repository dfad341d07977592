/*
 * Splits a multipart/form-data body into parts while it is still arriving, and reads the boundary
 * out of the content type that announces it. Each call of feed appends to pending_ and runs a
 * state machine over it until more bytes are needed, so a delimiter or header block cut between
 * two calls is put together there. The states go from preamble to after_boundary, then through
 * headers, data and after_boundary again for each part, until a boundary followed by "--" leads to
 * epilogue. A body that stops early raises nothing here, so the caller has to ask finished() once
 * the input ends.
 */
#include "http/multipart.hpp"

#include <algorithm>
#include <cctype>

namespace orvanta::http {
namespace {

// Bounds what pending_ gathers while the blank line that ends a part's headers has not been seen.
constexpr std::size_t kHeadersLimit = 8 * 1024;

std::string lower(std::string_view text) {
  std::string out(text);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The value of `name=` among the ";"-separated parameters of a header value, unquoted.
std::optional<std::string> parameter(std::string_view value, std::string_view name) {
  auto skip_blanks = [&](std::size_t i) {
    while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
    return i;
  };
  std::size_t i = value.find(';');
  // At the top of each turn `i` stands on the ";" before the next parameter, or is npos when there
  // are no more.
  while (i != std::string_view::npos) {
    i = skip_blanks(i + 1);
    const auto equals = value.find('=', i);
    if (equals == std::string_view::npos) return std::nullopt;
    const std::string key = lower(trim_ows(value.substr(i, equals - i)));
    i = skip_blanks(equals + 1);
    std::string parsed;
    if (i < value.size() && value[i] == '"') {
      for (++i; i < value.size() && value[i] != '"'; ++i) {
        // A backslash takes the next character literally, so an escaped quote does not end the
        // value.
        if (value[i] == '\\' && i + 1 < value.size()) ++i;
        parsed += value[i];
      }
      if (i >= value.size()) return std::nullopt;  // no closing quote
      i = value.find(';', i);
    } else {
      const auto end = value.find(';', i);
      parsed = std::string(trim_ows(value.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i)));
      i = end;
    }
    if (key == name) return parsed;
  }
  return std::nullopt;
}

// Takes the header lines without the blank line that ends them, so the last line has no CRLF and
// `end` is npos there. Headers other than the two handled are ignored, but each line still needs a
// colon.
PartHeaders parse_part_headers(std::string_view block) {
  PartHeaders headers;
  bool disposition = false;
  while (!block.empty()) {
    const auto end = block.find("\r\n");
    const std::string_view line = block.substr(0, end);
    block = end == std::string_view::npos ? std::string_view{} : block.substr(end + 2);
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) throw MultipartError("part header without a colon");
    const std::string name = lower(trim_ows(line.substr(0, colon)));
    const std::string_view value = trim_ows(line.substr(colon + 1));
    if (name == "content-disposition") {
      if (lower(value.substr(0, value.find(';'))) != "form-data") throw MultipartError("not a form-data part");
      auto field = parameter(value, "name");
      if (!field) throw MultipartError("part without a name");
      headers.name = std::move(*field);
      headers.filename = parameter(value, "filename");
      disposition = true;
    } else if (name == "content-type") {
      headers.content_type = std::string(value);
    }
  }
  if (!disposition) throw MultipartError("part without Content-Disposition");
  return headers;
}

}  // namespace

MultipartReader::MultipartReader(std::string boundary) : delimiter_("\r\n--" + std::move(boundary)) {
  // The first boundary opens the body without a line break before it; pretend there was one.
  pending_ = "\r\n";
}

void MultipartReader::feed(std::string_view bytes, PartListener& listener) {
  if (state_ == State::epilogue) return;  // what follows the closing boundary is ignored
  pending_.append(bytes);
  std::size_t used = 0;
  // The view is made anew on each call because `used` moves on. The pieces given to the listener
  // point into pending_ and hold only during the call, so a listener that needs them later must
  // copy them.
  auto rest = [&] { return std::string_view(pending_).substr(used); };
  while (true) {
    if (state_ == State::preamble || state_ == State::data) {
      const auto found = rest().find(delimiter_);
      if (found == std::string_view::npos) {
        // Keep what could be the start of a delimiter; the rest is data (or preamble).
        const std::size_t keep = std::min(rest().size(), delimiter_.size() - 1);
        // With the boundary "XX" the delimiter has 6 bytes and up to 5 are held back: of 20
        // pending bytes without a delimiter, 15 are passed on.
        const std::size_t take = rest().size() - keep;
        if (state_ == State::data && take > 0) listener.part_data(rest().substr(0, take));
        used += take;
        break;
      }
      // Coming from the preamble, the bytes before the boundary are dropped and no part is open to
      // be ended.
      if (state_ == State::data) {
        if (found > 0) listener.part_data(rest().substr(0, found));
        listener.part_ended();
      }
      used += found + delimiter_.size();
      state_ = State::after_boundary;
    } else if (state_ == State::after_boundary) {
      // Two bytes are needed to tell the closing "--" from a line break.
      if (rest().size() < 2) break;
      if (rest().substr(0, 2) == "--") {
        state_ = State::epilogue;
        pending_.clear();
        return;
      }
      // Transport padding (spaces, tabs) may follow a boundary before its line break.
      const auto line_end = rest().find("\r\n");
      if (line_end == std::string_view::npos) {
        if (rest().size() > 64) throw MultipartError("junk after a boundary");
        break;
      }
      if (trim_ows(rest().substr(0, line_end)).size() != 0) throw MultipartError("junk after a boundary");
      used += line_end + 2;
      state_ = State::headers;
    } else if (state_ == State::headers) {
      const auto end = rest().find("\r\n\r\n");
      if (end == std::string_view::npos) {
        if (rest().size() > kHeadersLimit) throw MultipartError("part headers too large");
        break;
      }
      // The check above sees only unfinished blocks; this one catches a large block that arrived
      // together with its blank line.
      if (end > kHeadersLimit) throw MultipartError("part headers too large");
      listener.part_started(parse_part_headers(rest().substr(0, end)));
      used += end + 4;
      state_ = State::data;
    } else {
      break;
    }
  }
  // Erased once after the loop rather than at each step, which would shift the buffer every time.
  // An exception skips this line and leaves bytes already read in pending_, so a reader that has
  // thrown must not be fed again.
  pending_.erase(0, used);
}

// The type is compared without regard to case, while the boundary keeps its case because feed
// matches it byte for byte.
std::optional<std::string> multipart_boundary(std::string_view content_type) {
  if (lower(trim_ows(content_type.substr(0, content_type.find(';')))) != "multipart/form-data") return std::nullopt;
  auto boundary = parameter(content_type, "boundary");
  // RFC 2046: 1 to 70 characters, not ending in a space.
  if (!boundary || boundary->empty() || boundary->size() > 70 || boundary->back() == ' ') return std::nullopt;
  return boundary;
}

}  // namespace orvanta::http
