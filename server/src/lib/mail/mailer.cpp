/*
 * Stores outgoing mail in a database outbox and delivers it from a background thread. enqueue()
 * writes a row in the caller's transaction, and notify() after the commit sets pending_ and wakes
 * run(), which calls deliver_pending(). That claims rows one by one, hands them to send() and
 * records the outcome in the row. mutex_ guards only pending_ and stopping_; threads and servers
 * coordinate deliveries through claimed_at.
 */
#include "mail/mailer.hpp"

#include "core/crypto.hpp"
#include "core/log.hpp"
#include "mail/smtp.hpp"

namespace orvanta::mail {
namespace {
constexpr std::int64_t kClaimMs = 5 * 60 * 1000;  // a claimed mail not sent by then is tried again
// Attempts are counted when a mail is claimed, so an interrupted delivery uses one up too. After
// the tenth the row stays in the table unsent and is no longer selected.
constexpr int kMaxAttempts = 10;
}  // namespace

std::vector<db::Migration> mail_migrations() {
  return {{"mail/001-outbox",
           "CREATE TABLE mail_outbox ("
           " id TEXT PRIMARY KEY,"
           " recipient TEXT NOT NULL,"
           " subject TEXT NOT NULL,"
           " body TEXT NOT NULL,"
           " link TEXT NOT NULL,"
           " created_at BIGINT NOT NULL,"
           " claimed_at BIGINT,"
           " sent_at BIGINT,"
           " attempts INTEGER NOT NULL DEFAULT 0,"
           " last_error TEXT);"
           "CREATE INDEX mail_outbox_pending ON mail_outbox (sent_at, created_at);",
           std::nullopt},
          // Sent mails keep only what delivery and troubleshooting need, not their links.
          {"mail/002-forget-sent-bodies", "UPDATE mail_outbox SET body = '', link = '' WHERE sent_at IS NOT NULL;",
           std::nullopt}};
}

// thread_ is the last member declared, so everything run() uses exists before it starts. pending_
// starts out true, so mail left over from an earlier run is tried at once.
Mailer::Mailer(db::Database& db, SmtpSettings smtp, Clock clock)
    : db_(db), smtp_(std::move(smtp)), clock_(std::move(clock)), thread_([this] { run(); }) {}

// Joining waits for a delivery pass already under way, because stopping_ is looked at only between
// passes.
Mailer::~Mailer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void Mailer::enqueue(db::Session& session, const Mail& mail) {
  session.execute(
      "INSERT INTO mail_outbox (id, recipient, subject, body, link, created_at) VALUES ($1, $2, $3, $4, $5, $6)",
      {crypto::random_id(), mail.to, mail.subject, mail.text, mail.link, clock_()});
}

void Mailer::notify() {
  {
    std::lock_guard lock(mutex_);
    pending_ = true;
  }
  wake_.notify_all();
}

void Mailer::run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    // Failed mails are retried on the next wake-up, at the latest a minute later.
    wake_.wait_for(lock, std::chrono::minutes(1), [&] { return pending_ || stopping_; });
    if (stopping_) break;
    // Cleared before the lock is released: a notify() during delivery sets it again, and the next
    // wait returns at once. Delivering unlocked keeps notify() from blocking behind a slow mail
    // server.
    pending_ = false;
    lock.unlock();
    try {
      deliver_pending();
    } catch (const std::exception& e) {
      log::error(std::string("mail: ") + e.what());
    }
    lock.lock();
  }
}

int Mailer::deliver_pending() {
  const auto now = clock_();
  const auto pending = db_.execute(
      "SELECT id, recipient, subject, body, link FROM mail_outbox"
      " WHERE sent_at IS NULL AND attempts < $1 AND (claimed_at IS NULL OR claimed_at < $2)"
      " ORDER BY created_at LIMIT 50",
      {static_cast<std::int64_t>(kMaxAttempts), now - kClaimMs});
  int sent = 0;
  for (const auto& row : pending.rows) {
    const std::string& id = row.text(0);
    // Claim it first so that another thread or server does not send it too.
    const auto claimed = db_.execute(
        "UPDATE mail_outbox SET claimed_at = $1, attempts = attempts + 1 WHERE id = $2 AND sent_at IS NULL"
        " AND (claimed_at IS NULL OR claimed_at < $3)",
        {now, id, now - kClaimMs});
    // No row changed means that someone else claimed or sent the mail after the SELECT above.
    if (claimed.affected == 0) continue;
    // Delivery is at least once: if the process stops between sending and the update below, the
    // claim lapses after five minutes and the mail goes out again.
    if (send(row.text(1), row.text(2), row.text(3), row.text(4))) {
      // The body carries a one-use link; once delivered it is the recipient's alone.
      db_.execute("UPDATE mail_outbox SET sent_at = $1, last_error = NULL, body = '', link = '' WHERE id = $2",
                  {clock_(), id});
      ++sent;
    } else {
      // Dropping the claim lets the next pass retry without waiting for it to lapse; the raised
      // attempt count stays.
      db_.execute("UPDATE mail_outbox SET claimed_at = NULL, last_error = $1 WHERE id = $2",
                  {std::string("delivery failed"), id});
    }
  }
  return sent;
}

bool Mailer::send(const std::string& to, const std::string& subject, const std::string& text, const std::string& link) {
  // Without a server the log line is the delivery: returning true marks the row as sent.
  if (smtp_.url.empty()) {
    log::line("mail to " + to + ": " + subject + " " + link);
    return true;
  }
  try {
    smtp_send(smtp_, to, compose_message(smtp_.from, to, subject, text, "orvanta.local"));
    log::line("mail to " + to + ": " + subject + " (sent by SMTP)");
    return true;
  } catch (const std::exception& e) {
    log::error("mail to " + to + " failed: " + e.what());
    return false;
  }
}

}  // namespace orvanta::mail
