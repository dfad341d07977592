#pragma once
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "core/clock.hpp"
#include "db/database.hpp"
#include "db/migrations.hpp"
#include "mail/settings.hpp"

namespace orvanta::mail {

struct Mail {
  std::string to;
  std::string subject;
  std::string text;  // plain-text body
  std::string link;  // the one action of the mail, shown in the log when no SMTP is set
};

// Outgoing mail: every message is written to the outbox table inside the caller's
// transaction, then delivered by a background thread — through SMTP when configured,
// otherwise as one line in the server log ("mail to <address>: <subject> <link>"). A sent mail
// keeps its recipient, subject, times and attempts; its body and link are dropped.
class Mailer {
 public:
  Mailer(db::Database& db, SmtpSettings smtp, Clock clock = system_now_ms);
  ~Mailer();  // stops the delivery thread
  Mailer(const Mailer&) = delete;
  Mailer& operator=(const Mailer&) = delete;

  void enqueue(db::Session& session, const Mail& mail);
  // Wakes the delivery thread; call after the transaction that enqueued has committed.
  void notify();
  // Delivers what is pending now, on the calling thread. Returns how many were sent.
  int deliver_pending();

 private:
  void run();
  bool send(const std::string& to, const std::string& subject, const std::string& text, const std::string& link);

  db::Database& db_;
  SmtpSettings smtp_;
  Clock clock_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool pending_ = true;
  bool stopping_ = false;
  std::thread thread_;
};

std::vector<db::Migration> mail_migrations();

}  // namespace orvanta::mail
