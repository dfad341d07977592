/*
 * Builds the JSON answers of the HTTP layer and reads JSON request bodies. Answers go through
 * json_response, which sets the status, the headers and the serialized body; an answer without
 * content skips it. Incoming text goes through parse_json, and JsonFields keeps the resulting
 * object and checks a field's type only when a getter asks for it. Bad input surfaces as an
 * HttpError 400 thrown from wherever it is found.
 */
#include "http/json.hpp"

#include <algorithm>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <cmath>

#include "http/errors.hpp"

namespace orvanta::http {
namespace json = boost::json;

Response json_response(int status, const json::value& body) {
  Response response;
  response.status = status;
  response.set("content-type", "application/json; charset=utf-8");
  response.set("cache-control", "no-store");
  response.body = json::serialize(body);
  return response;
}

Response data_response(json::value payload, int status) {
  json::object body;
  body["data"] = std::move(payload);
  return json_response(status, body);
}

Response error_response(int status, std::string_view message) {
  return json_response(status, json::object{{"error", message}});
}

Response no_content() {
  Response response;
  response.status = 204;
  response.set("cache-control", "no-store");
  return response;
}

// An empty string stays "" in the JSON; only a missing one becomes null.
boost::json::value nullable(const std::optional<std::string>& text) {
  if (!text) return nullptr;
  return boost::json::value(*text);
}

json::value parse_json(std::string_view body) {
  json::parse_options options;
  options.max_depth = 32;
  boost::system::error_code ec;
  // The error_code overload reports malformed input through ec instead of throwing, so the client
  // gets a 400 with this API's own message.
  json::value value = json::parse(body, ec, json::storage_ptr(), options);
  if (ec) throw HttpError(400, text::bad_json);
  if (holds_nul(value)) throw HttpError(400, text::nul_character);
  return value;
}

// Recurses through arrays and objects, testing keys as well as texts. For a body from parse_json
// the 32-level limit also bounds this recursion.
bool holds_nul(const json::value& value) {
  constexpr auto nul = [](std::string_view text) { return text.find('\0') != std::string_view::npos; };
  switch (value.kind()) {
    case json::kind::string:
      return nul(value.get_string());
    case json::kind::array:
      return std::any_of(value.get_array().begin(), value.get_array().end(), holds_nul);
    case json::kind::object:
      return std::any_of(value.get_object().begin(), value.get_object().end(), [&](const json::key_value_pair& entry) {
        return nul(entry.key()) || holds_nul(entry.value());
      });
    default:
      return false;
  }
}

JsonFields::JsonFields(std::string_view body, std::initializer_list<std::string_view> allowed) {
  // Gives an empty body the "not an object" message; the parser would otherwise reject it as
  // malformed JSON.
  if (body.empty()) throw HttpError(400, text::body_not_object);
  json::value value = parse_json(body);
  if (!value.is_object()) throw HttpError(400, text::body_not_object);
  object_ = std::move(value.as_object());
  for (const auto& entry : object_) {
    bool known = false;
    for (auto name : allowed) known = known || entry.key() == name;
    if (!known) throw HttpError(400, "El campo «" + std::string(entry.key()) + "» no se reconoce");
  }
}

// True for a field sent as null too, which lets a caller tell "set to null" from "not sent";
// text() and integer() give nullopt for both.
bool JsonFields::has(std::string_view name) const { return object_.contains(name); }

std::optional<std::string> JsonFields::text(std::string_view name) const {
  const auto* value = object_.if_contains(name);
  if (!value || value->is_null()) return std::nullopt;
  if (!value->is_string()) throw HttpError(400, "El campo «" + std::string(name) + "» debe ser un texto");
  return std::string(value->as_string());
}

// Null counts as missing, but an empty string passes, so a caller that needs content must check
// for it.
std::string JsonFields::required_text(std::string_view name, std::string_view missing_message) const {
  auto value = text(name);
  if (!value) throw HttpError(400, std::string(missing_message));
  return *value;
}

std::optional<std::int64_t> JsonFields::integer(std::string_view name) const {
  const auto* value = object_.if_contains(name);
  if (!value || value->is_null()) return std::nullopt;
  if (value->is_int64()) return value->get_int64();
  // 7.0 is a whole number as some clients write it; 7.5 is not, nor anything past 2^53.
  if (value->is_double()) {
    const double number = value->get_double();
    // The range test comes first in the condition and keeps the cast within int64: 7.0 gives 7,
    // while 7.5 and 1e16 fall through to the 400. A whole number too large for int64 is held as
    // uint64 or double and ends there as well.
    if (std::abs(number) < 9e15 && number == std::trunc(number)) return static_cast<std::int64_t>(number);
  }
  throw HttpError(400, "El campo «" + std::string(name) + "» debe ser un número entero");
}

const json::value* JsonFields::value(std::string_view name) const { return object_.if_contains(name); }

}  // namespace orvanta::http
