/*
 * Downloads a URL into memory over HTTPS with a cap on the body size. Each call uses its own curl
 * handle and sink, and only the options are shared between calls, which do not change them. Curl
 * feeds the sink through a callback; afterwards an exceeded cap is reported first, then transfer
 * errors, and otherwise the status and body are returned.
 */
#include "http.hpp"

#include <curl/curl.h>

#include <memory>
#include <mutex>

#include "error.hpp"

namespace orvanta::update {
namespace {

struct Sink {
  std::string body;
  std::size_t limit = 0;
  bool overflow = false;
};

// Refuses a chunk before storing it if it would pass the limit: with a limit of 10 and 8 bytes
// held, a chunk of 3 is rejected, while one of 2 still fits. The flag lets the caller tell this
// stop from other write errors.
size_t write_body(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t bytes = size * count;
  if (sink->body.size() + bytes > sink->limit) {
    sink->overflow = true;
    return 0;  // makes curl stop with CURLE_WRITE_ERROR
  }
  sink->body.append(data, bytes);
  return bytes;
}

void global_init_once() {
  // Global setup belongs to the whole process, so several clients, even on different threads,
  // share one initialisation.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

CurlHttpClient::CurlHttpClient(CurlOptions options) : options_(std::move(options)) { global_init_once(); }

HttpResponse CurlHttpClient::get(const std::string& url, std::size_t max_body) {
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) throw UpdateError("No se pudo preparar la conexión");
  CURL* h = curl.get();
  Sink sink{{}, max_body, false};
  char error_text[CURL_ERROR_SIZE] = "";

  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  // Only HTTPS, also after redirects; certificates and host names are always verified.
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options_.ca_file.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, options_.ca_file.c_str());
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, options_.connect_timeout_seconds);
  // Together with the next line, aborts when the transfer stays below 1 byte per second for the
  // configured time. There is no limit on total duration, so a slow but moving download may
  // finish.
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, options_.low_speed_seconds);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);  // runs on worker threads
  curl_easy_setopt(h, CURLOPT_USERAGENT, "orvanta-desktop");
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, write_body);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error_text);

  const CURLcode code = curl_easy_perform(h);
  // Tested before the curl code, because an overflow also makes curl fail and would otherwise
  // appear as a generic write error.
  if (sink.overflow) throw UpdateError("La respuesta de " + url + " supera el tamaño permitido");
  // Curl may leave the buffer empty; the general text for the code is used then.
  if (code != CURLE_OK)
    throw UpdateError("No se pudo descargar " + url + ": " + (error_text[0] ? error_text : curl_easy_strerror(code)));
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  return HttpResponse{status, std::move(sink.body)};
}

}  // namespace orvanta::update
