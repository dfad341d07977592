/*
 * Checks how request bodies with a NUL character are refused, both by the plain JSON parser and by
 * the field reader built from a body. One helper turns each parse into its refusal sentence or
 * nullopt, so the table compares outcomes directly.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "http/errors.hpp"
#include "http/json.hpp"

namespace orvanta {
namespace {

// The sentence a body gets, or nullopt when it parses.
std::optional<std::string> refusal(const std::string& body) {
  try {
    http::parse_json(body);
    return std::nullopt;
  } catch (const http::HttpError& e) {
    // Each refusal must be a 400; an exception of another type escapes and fails the test.
    EXPECT_EQ(e.status, 400);
    return e.what();
  }
}

TEST(JsonBody, NulAnywhereIsRefused) {
  using namespace std::string_literals;
  const std::string refused = "La solicitud contiene caracteres no permitidos";
  struct Case {
    std::string body;
    std::optional<std::string> sentence;
  };
  const Case cases[] = {
      {R"({"email":"ana@x.org\u0000N"})", refused},
      {R"({"em\u0000ail":"ana@x.org"})", refused},
      {R"({"a":{"b":[1,{"c":"\u0000"}]}})", refused},
      {R"({"a":[["x","y\u0000"]]})", refused},
      {R"({"a":{"\u0000":true}})", refused},
      {R"(["\u0000"])", refused},
      {R"("\u0000")", refused},
      {R"({"a":"\u0001\t\u00e9 \\u0000"})", std::nullopt},  // other control characters; an escaped backslash
      {R"({"a":[null,1,2.5,true,{"b":"texto"}]})", std::nullopt},
      {"{\"a\":\"x\0y\"}"s, "El cuerpo de la solicitud no es un JSON válido"},  // a raw NUL byte is no JSON at all
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(refusal(c.body), c.sentence);
  }
}

TEST(JsonBody, FieldsOfABodyWithNulAreRefusedBeforeTheirNamesAreChecked) {
  try {
    // The name is also not in the allowed list, so the NUL sentence shows which check ran first.
    http::JsonFields(R"({"unknown\u0000":1})", {"email"});
    ADD_FAILURE() << "accepted";
  } catch (const http::HttpError& e) {
    EXPECT_EQ(e.status, 400);
    EXPECT_STREQ(e.what(), http::text::nul_character);
  }
}

}  // namespace
}  // namespace orvanta
