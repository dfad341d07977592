#pragma once
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "http/message.hpp"

namespace orvanta::http {

Response json_response(int status, const boost::json::value& body);
// {"data": payload}
Response data_response(boost::json::value payload, int status = 200);
// {"error": message}
Response error_response(int status, std::string_view message);
Response no_content();

// A text that may be absent, as JSON: the text, or null.
boost::json::value nullable(const std::optional<std::string>& text);

// Parses a JSON body (at most 32 levels deep, valid UTF-8, no NUL in any key or text); throws
// HttpError 400 otherwise.
boost::json::value parse_json(std::string_view body);

// Whether a key or text anywhere in the value holds a NUL character (JSON's \u0000). The
// databases disagree on such text (PostgreSQL's client library cuts it short, SQLite keeps it
// whole), so it is refused wherever JSON comes in.
bool holds_nul(const boost::json::value& value);

// The fields of a request's JSON object, checked against the names a call accepts.
class JsonFields {
 public:
  // Throws HttpError 400 when the body is not an object or carries a name not in `allowed`.
  JsonFields(std::string_view body, std::initializer_list<std::string_view> allowed);

  bool has(std::string_view name) const;
  // A text field; absent or null gives nullopt; another type is a 400.
  std::optional<std::string> text(std::string_view name) const;
  // A text field that must be present (missing_message otherwise).
  std::string required_text(std::string_view name, std::string_view missing_message) const;
  // A whole-number field; absent or null gives nullopt; a fraction or another type is a 400.
  std::optional<std::int64_t> integer(std::string_view name) const;
  // The field as sent (nullptr when absent), for values of other shapes.
  const boost::json::value* value(std::string_view name) const;

 private:
  boost::json::object object_;
};

}  // namespace orvanta::http
