#include "http/request_signature.hpp"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <fstream>
#include <sstream>

#include "checkout_paths.hpp"
#include "core/crypto.hpp"

namespace {
using namespace orvanta::http;

boost::json::value load_vectors() {
  std::ifstream in(std::string(ORVANTA_VECTORS_DIR) + "/request-signature.json");
  std::stringstream text;
  text << in.rdbuf();
  return boost::json::parse(text.str());
}

// The body as the server signs it: what was received, or none for a multipart form.
std::string body_of(const boost::json::value& c) {
  if (c.at("body").is_null()) return {};
  std::optional<std::string_view> content_type;
  if (const auto* type = c.as_object().if_contains("contentType")) content_type = type->as_string();
  return std::string(signed_body(content_type, c.at("body").as_string()));
}

TEST(RequestSignature, SharedVectors) {
  orvanta::crypto::initialise();
  const auto vectors = load_vectors();
  const std::string key(vectors.at("key").as_string());
  const auto& cases = vectors.at("cases").as_array();
  ASSERT_FALSE(cases.empty());
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.at("name").as_string()));
    const std::string method(c.at("method").as_string()), path(c.at("path").as_string());
    const std::string timestamp(c.at("timestamp").as_string());
    const std::string body = body_of(c);
    EXPECT_EQ(request_body_digest(body), c.at("bodyDigest").as_string());
    EXPECT_EQ(request_signing_message(timestamp, method, path, body), c.at("message").as_string());
    EXPECT_EQ(sign_request(key, timestamp, method, path, body), c.at("signature").as_string());
  }
}

TEST(RequestSignature, ChecksWindowShapeAndTampering) {
  orvanta::crypto::initialise();
  const std::string key = "k";
  const std::int64_t now = 1'700'000'000'000;
  const std::int64_t window = 5 * 60 * 1000;
  const std::string good_ts = std::to_string(now - 1000);
  const std::string body = R"({"a":1})";
  const std::string good = sign_request(key, good_ts, "POST", "/api/x?y=1", body);
  const std::string stale_ts = std::to_string(now - window - 1);
  const std::string future_ts = std::to_string(now + window + 1);
  struct Case {
    const char* name;
    std::optional<std::string> timestamp, signature;
    std::string target, body;
    SignatureCheck expected;
    std::optional<std::string> content_type = std::nullopt;
  };
  const std::string form = "--b\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n--b--\r\n";
  const std::string form_signed = sign_request(key, good_ts, "POST", "/api/x", "");
  const std::string form_hashed = sign_request(key, good_ts, "POST", "/api/x", form);
  const Case cases[] = {
      {"valid (query not signed)", good_ts, good, "/api/x?z=2", body, SignatureCheck::valid},
      {"no headers", std::nullopt, std::nullopt, "/api/x", body, SignatureCheck::missing},
      {"timestamp not a number", "12a", good, "/api/x", body, SignatureCheck::malformed},
      {"short signature", good_ts, "abc", "/api/x", body, SignatureCheck::malformed},
      {"too old", stale_ts, sign_request(key, stale_ts, "POST", "/api/x", body), "/api/x", body, SignatureCheck::stale},
      {"from the future", future_ts, sign_request(key, future_ts, "POST", "/api/x", body), "/api/x", body,
       SignatureCheck::stale},
      {"body changed", good_ts, good, "/api/x", R"({"a":2})", SignatureCheck::mismatch},
      {"path changed", good_ts, good, "/api/y", body, SignatureCheck::mismatch},
      {"other key", good_ts, sign_request("other", good_ts, "POST", "/api/x", body), "/api/x", body,
       SignatureCheck::mismatch},
      {"form signed as no body", good_ts, form_signed, "/api/x", form, SignatureCheck::valid,
       "multipart/form-data; boundary=b"},
      {"form type in other case", good_ts, form_signed, "/api/x", form, SignatureCheck::valid,
       "Multipart/Form-Data;boundary=b"},
      {"form signed over its bytes", good_ts, form_hashed, "/api/x", form, SignatureCheck::mismatch,
       "multipart/form-data; boundary=b"},
      {"form signature on a JSON body", good_ts, form_signed, "/api/x", form, SignatureCheck::mismatch,
       "application/json"},
      {"another type that starts alike", good_ts, form_signed, "/api/x", form, SignatureCheck::mismatch,
       "multipart/form-datax"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<std::string_view> ts, sig;
    if (c.timestamp) ts = *c.timestamp;
    if (c.signature) sig = *c.signature;
    std::optional<std::string_view> type;
    if (c.content_type) type = *c.content_type;
    EXPECT_EQ(check_request_signature(key, {"POST", c.target, c.body, type, ts, sig}, now, window), c.expected);
  }
}

}  // namespace
