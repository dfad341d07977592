#pragma once
#include <string>

#include "mail/settings.hpp"

namespace orvanta::mail {

// Builds the RFC 5322 text of a plain-text UTF-8 message.
std::string compose_message(const std::string& from, const std::string& to, const std::string& subject,
                            const std::string& text, const std::string& message_id_domain);

// Sends one message through the SMTP server of the settings (libcurl). Throws std::runtime_error.
void smtp_send(const SmtpSettings& smtp, const std::string& to, const std::string& message);

}  // namespace orvanta::mail
