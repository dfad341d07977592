#pragma once
#include <string>

#include "core/settings.hpp"

namespace orvanta::mail {

// How the SMTP connection is protected.
enum class SmtpTls {
  implicit,     // smtps://: TLS from the first byte
  required,     // smtp://: STARTTLS, or no mail is sent (a stripped offer fails the delivery)
  opportunist,  // smtp:// towards this machine: STARTTLS when offered
  none,         // smtp+insecure://: plain on purpose
};

struct SmtpSettings {
  std::string url;  // as libcurl takes it (smtp:// or smtps://); empty: mails are written to the log
  SmtpTls tls = SmtpTls::required;
  std::string user;
  std::string password;
  std::string from = "Orvanta <no-reply@orvanta.local>";
};

// The address libcurl connects to and its protection, from ORVANTA_SMTP_URL: smtps://host:465,
// smtp://host:587 (STARTTLS required unless the host is this machine) or smtp+insecure://host:25.
// Throws ConfigError for any other scheme or an address without a host.
SmtpSettings smtp_transport(const std::string& url);

// ORVANTA_MAIL, ORVANTA_SMTP_URL, ORVANTA_SMTP_USER, ORVANTA_SMTP_PASSWORD and ORVANTA_MAIL_FROM.
// Mail goes out by SMTP when ORVANTA_SMTP_URL is set, else to the log; the log is the default only
// while the public address is this machine (a public server's resets would go nowhere), so
// elsewhere it must be chosen with ORVANTA_MAIL=log. Throws ConfigError otherwise.
SmtpSettings read_smtp_settings(const Settings& settings, bool public_address_is_loopback);

}  // namespace orvanta::mail
