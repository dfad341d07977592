// What stays on disk once it has served: a sent mail's body and link are dropped, and the demo
// password file is private from the moment it exists.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/seed.hpp"
#include "backends.hpp"
#include "db/migrations.hpp"
#include "mail/mailer.hpp"

namespace orvanta {
namespace {
using testing::TestDatabase;

class SentMail : public ::testing::TestWithParam<db::Backend> {};

TEST_P(SentMail, KeepsWhatDeliveryNeedsButNotTheBodyOrLink) {
  TestDatabase database(GetParam());
  auto& db = database.db();
  const auto migrations = mail::mail_migrations();
  // A mail sent before this rule came in: the next migration forgets its body too.
  db::migrate(db, {migrations.front()});
  db.execute(
      "INSERT INTO mail_outbox (id, recipient, subject, body, link, created_at, sent_at, attempts)"
      " VALUES ('old', 'ana@x.org', 'Verifica tu correo', 'Abre https://o.test/verify-email/t1', "
      "'https://o.test/verify-email/t1', 1, 2, 1)");
  db::migrate(db, migrations);

  mail::Mailer mailer(db, {});
  db.transaction([&](db::Session& s) {
    mailer.enqueue(s, {"luis@x.org", "Restablece tu contraseña", "Abre https://o.test/reset-password/t2",
                       "https://o.test/reset-password/t2"});
  });
  mailer.notify();
  for (int i = 0; i < 500 && db.execute("SELECT 1 FROM mail_outbox WHERE sent_at IS NULL").rows.size() > 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));

  const auto rows =
      db.execute("SELECT recipient, subject, body, link, sent_at, attempts FROM mail_outbox ORDER BY recipient");
  ASSERT_EQ(rows.rows.size(), 2u);
  const std::pair<const char*, const char*> kept[] = {{"ana@x.org", "Verifica tu correo"},
                                                      {"luis@x.org", "Restablece tu contraseña"}};
  for (std::size_t i = 0; i < 2; ++i) {
    const auto& row = rows.rows[i];
    EXPECT_EQ(row.text(0), kept[i].first);
    EXPECT_EQ(row.text(1), kept[i].second);
    EXPECT_EQ(row.text(2), "") << kept[i].first;
    EXPECT_EQ(row.text(3), "") << kept[i].first;
    EXPECT_FALSE(row.is_null(4));
    EXPECT_EQ(row.integer(5), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, SentMail, testing::all_backends(), testing::BackendName());

TEST(DemoPassword, FileIsPrivateAndAFailureToKeepItIsReported) {
  TestDatabase database(db::Backend::sqlite);
  const auto folder = std::filesystem::path(database.data_dir()) / "seed";
  std::filesystem::create_directories(folder);
  const mode_t previous = ::umask(0);  // even with a permissive umask
  const auto lines = app::seed_demo(database.db(), {}, "", folder);
  ::umask(previous);
  EXPECT_TRUE(lines.empty());

  struct stat info {};
  ASSERT_EQ(::stat((folder / "demo-password").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  std::string kept;
  std::getline(std::ifstream(folder / "demo-password"), kept);
  EXPECT_EQ(kept.size(), 12u);

  // A password that cannot be kept must not be handed out as if it were.
  EXPECT_THROW(app::seed_demo(database.db(), {}, "", folder / "missing"), std::runtime_error);
}

}  // namespace
}  // namespace orvanta
