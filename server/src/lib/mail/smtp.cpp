/*
 * Composes a mail as one string and hands it to an SMTP server through libcurl. compose_message
 * builds the headers and the CRLF body; smtp_send takes such a finished text and streams it with
 * read_chunk, which libcurl calls until the text is used up. Nothing is kept between calls: the
 * curl handle, the recipient list and the upload position all belong to one smtp_send.
 */
#include "mail/smtp.hpp"

#include <curl/curl.h>

#include <cstring>
#include <ctime>
#include <memory>
#include <stdexcept>

#include "core/crypto.hpp"

namespace orvanta::mail {
namespace {

// The address inside "Name <address>", or the text itself.
std::string bare_address(const std::string& from) {
  const auto open = from.find('<');
  const auto close = from.find('>', open == std::string::npos ? 0 : open);
  if (open == std::string::npos || close == std::string::npos) return from;
  return from.substr(open + 1, close - open - 1);
}

// Header values must not carry line breaks (they would start new headers).
std::string one_line(std::string value) {
  for (auto& c : value)
    if (c == '\r' || c == '\n') c = ' ';
  return value;
}

// An RFC 2047 encoded word in base64, so that a UTF-8 subject travels as plain ASCII. "Hi" leaves
// two bytes for the last branch and becomes "=?UTF-8?B?SGk=?=".
std::string encoded_word(const std::string& text) {
  static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out = "=?UTF-8?B?";
  std::size_t i = 0;
  // Three bytes become four characters of six bits each; the loop leaves 0, 1 or 2 bytes for the
  // padded branches. The casts matter: a signed char of 0x80 or above would turn negative and
  // index outside the alphabet.
  for (; i + 2 < text.size(); i += 3) {
    const unsigned n = (static_cast<unsigned char>(text[i]) << 16) | (static_cast<unsigned char>(text[i + 1]) << 8) |
                       static_cast<unsigned char>(text[i + 2]);
    out += {alphabet[n >> 18], alphabet[(n >> 12) & 63], alphabet[(n >> 6) & 63], alphabet[n & 63]};
  }
  if (i + 1 == text.size()) {
    const unsigned n = static_cast<unsigned char>(text[i]) << 16;
    out += {alphabet[n >> 18], alphabet[(n >> 12) & 63], '=', '='};
  } else if (i + 2 == text.size()) {
    const unsigned n = (static_cast<unsigned char>(text[i]) << 16) | (static_cast<unsigned char>(text[i + 1]) << 8);
    out += {alphabet[n >> 18], alphabet[(n >> 12) & 63], alphabet[(n >> 6) & 63], '='};
  }
  return out + "?=";
}

// A path that strips the STARTTLS offer must not get the reset links in clear: only this
// machine, or an address that says plain, goes without TLS.
long use_ssl(SmtpTls tls) {
  switch (tls) {
    case SmtpTls::implicit:
    case SmtpTls::required:
      return CURLUSESSL_ALL;
    case SmtpTls::opportunist:
      return CURLUSESSL_TRY;
    case SmtpTls::none:
      return CURLUSESSL_NONE;
  }
  // Reached only by a value outside the enum, which gets the strict setting.
  return CURLUSESSL_ALL;
}

// The read position in a message. It refers to the text without copying it, so the text must
// outlive the transfer.
struct Upload {
  const std::string& data;
  std::size_t offset = 0;
};

// Copies as much as fits and moves the offset on; returning 0 tells libcurl that the message is
// complete. With a 16384-byte buffer, 20000 bytes go out as 16384, then 3616, then 0.
std::size_t read_chunk(char* buffer, std::size_t size, std::size_t count, void* user) {
  auto* upload = static_cast<Upload*>(user);
  const std::size_t n = std::min(size * count, upload->data.size() - upload->offset);
  std::memcpy(buffer, upload->data.data() + upload->offset, n);
  upload->offset += n;
  return n;
}

}  // namespace

std::string compose_message(const std::string& from, const std::string& to, const std::string& subject,
                            const std::string& text, const std::string& message_id_domain) {
  char date[64];
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  // The fixed +0000 holds because the fields come from gmtime_r, not from local time.
  std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S +0000", &utc);
  std::string message;
  message += "Date: " + std::string(date) + "\r\n";
  message += "From: " + one_line(from) + "\r\n";
  message += "To: <" + one_line(to) + ">\r\n";
  message += "Subject: " + encoded_word(one_line(subject)) + "\r\n";
  message += "Message-ID: <" + crypto::random_id() + "@" + message_id_domain + ">\r\n";
  message += "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n";
  // SMTP lines end in CRLF: each '\n' is expanded and each '\r' dropped, so "a\nb" and "a\r\nb"
  // both give "a\r\nb".
  for (char c : text) {
    if (c == '\n')
      message += "\r\n";
    else if (c != '\r')
      message += c;
  }
  message += "\r\n";
  return message;
}

void smtp_send(const SmtpSettings& smtp, const std::string& to, const std::string& message) {
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) throw std::runtime_error("curl_easy_init failed");
  curl_slist* recipients = curl_slist_append(nullptr, ("<" + to + ">").c_str());
  // libcurl keeps the pointer to this list and does not copy it, so the guard frees it only after
  // the transfer.
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> recipients_guard(recipients, &curl_slist_free_all);
  Upload upload{message};
  // The envelope takes the bare address; a display name belongs in the From header only.
  const std::string from = "<" + bare_address(smtp.from) + ">";
  curl_easy_setopt(curl.get(), CURLOPT_URL, smtp.url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  if (!smtp.user.empty()) {
    curl_easy_setopt(curl.get(), CURLOPT_USERNAME, smtp.user.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_PASSWORD, smtp.password.c_str());
  }
  curl_easy_setopt(curl.get(), CURLOPT_USE_SSL, use_ssl(smtp.tls));
  curl_easy_setopt(curl.get(), CURLOPT_MAIL_FROM, from.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_MAIL_RCPT, recipients);
  curl_easy_setopt(curl.get(), CURLOPT_READFUNCTION, read_chunk);
  curl_easy_setopt(curl.get(), CURLOPT_READDATA, &upload);
  curl_easy_setopt(curl.get(), CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 60L);
  // Keeps libcurl from using signals for its timeouts, which would not suit a process with several
  // threads.
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
  const CURLcode rc = curl_easy_perform(curl.get());
  if (rc != CURLE_OK) throw std::runtime_error(std::string("SMTP: ") + curl_easy_strerror(rc));
}

}  // namespace orvanta::mail
