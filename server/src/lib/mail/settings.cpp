/*
 * Builds the SMTP settings from the configuration and refuses combinations that would silently
 * lose mail. smtp_transport() derives the address and TLS mode from the URL's scheme;
 * read_smtp_settings() decides between SMTP and the log, then adds the credentials and sender in
 * either mode.
 */
#include "mail/settings.hpp"

#include "core/address.hpp"

namespace orvanta::mail {

SmtpSettings smtp_transport(const std::string& url) {
  SmtpSettings smtp;
  const auto host = host_of(url);
  if (!host) throw ConfigError("ORVANTA_SMTP_URL debe ser smtps://, smtp:// o smtp+insecure:// con un servidor");
  constexpr std::string_view kInsecure = "smtp+insecure://";
  if (url.starts_with("smtps://")) {
    smtp.url = url;
    smtp.tls = SmtpTls::implicit;
  } else if (url.starts_with("smtp://")) {
    smtp.url = url;
    smtp.tls = is_loopback_host(*host) ? SmtpTls::opportunist : SmtpTls::required;
  } else if (url.starts_with(kInsecure)) {
    smtp.url = "smtp://" + url.substr(kInsecure.size());
    smtp.tls = SmtpTls::none;
  } else {
    throw ConfigError("ORVANTA_SMTP_URL debe ser smtps://, smtp:// o smtp+insecure:// con un servidor");
  }
  return smtp;
}

SmtpSettings read_smtp_settings(const Settings& settings, bool public_address_is_loopback) {
  const auto url = settings.find("ORVANTA_SMTP_URL");
  // A URL alone implies SMTP. An explicit "log" wins over a URL, which is then not used.
  const std::string mode = settings.choice("ORVANTA_MAIL", url ? "smtp" : "log", {"smtp", "log"});
  SmtpSettings smtp;
  if (mode == "smtp") {
    if (!url) throw ConfigError("ORVANTA_MAIL=smtp necesita ORVANTA_SMTP_URL");
    smtp = smtp_transport(*url);
  } else if (!public_address_is_loopback && !settings.find("ORVANTA_MAIL")) {
    throw ConfigError(
        "ORVANTA_SMTP_URL debe configurarse (o ORVANTA_MAIL=log a propósito) cuando la dirección pública no es de "
        "esta máquina: sin él, los correos de verificación y recuperación no llegan a nadie");
  }
  smtp.user = settings.text("ORVANTA_SMTP_USER", smtp.user);
  smtp.password = settings.text("ORVANTA_SMTP_PASSWORD", smtp.password);
  smtp.from = settings.text("ORVANTA_MAIL_FROM", smtp.from);
  return smtp;
}

}  // namespace orvanta::mail
