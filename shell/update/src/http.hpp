// Fetching the manifest and the archive. The service talks to this interface so tests can aim it at a
// loopback server; the real client is libcurl over HTTPS with certificate verification.
#pragma once

#include <cstddef>
#include <string>

#include "manifest.hpp"

namespace orvanta::update {

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // Returns any HTTP answer (the caller judges the status); throws UpdateError when there is none
  // (refused scheme, connection or TLS failure, time-out, a body over the size limit).
  virtual HttpResponse get(const std::string& url, std::size_t max_body) = 0;
};

struct CurlOptions {
  std::string ca_file;  // when set, the only authorities trusted instead of the system's (a test certificate)
  long connect_timeout_seconds = 20;
  long low_speed_seconds = 60;  // abort a transfer that stalls this long
};

class CurlHttpClient final : public HttpClient {
 public:
  explicit CurlHttpClient(CurlOptions options = {});
  HttpResponse get(const std::string& url, std::size_t max_body) override;

 private:
  CurlOptions options_;
};

}  // namespace orvanta::update
