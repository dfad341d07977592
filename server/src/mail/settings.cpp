/*
 * Fills SmtpSettings from four named settings, handing in each field's own default, so the
 * defaults are written only in the struct.
 */
#include "mail/settings.hpp"

namespace orvanta::mail {

SmtpSettings read_smtp_settings(const Settings& settings) {
  SmtpSettings smtp;
  smtp.url = settings.text("ORVANTA_SMTP_URL", smtp.url);
  smtp.user = settings.text("ORVANTA_SMTP_USER", smtp.user);
  smtp.password = settings.text("ORVANTA_SMTP_PASSWORD", smtp.password);
  smtp.from = settings.text("ORVANTA_MAIL_FROM", smtp.from);
  return smtp;
}

}  // namespace orvanta::mail
