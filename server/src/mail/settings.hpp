#pragma once
#include <string>

#include "core/settings.hpp"

namespace orvanta::mail {

struct SmtpSettings {
  std::string url;  // smtp://host:port or smtps://host:port; empty: mails are written to the log
  std::string user;
  std::string password;
  std::string from = "Orvanta <no-reply@orvanta.local>";
};

// ORVANTA_SMTP_URL, ORVANTA_SMTP_USER, ORVANTA_SMTP_PASSWORD and ORVANTA_MAIL_FROM.
SmtpSettings read_smtp_settings(const Settings& settings);

}  // namespace orvanta::mail
