// The demo data: the later seeds take the people and organizations of the earlier ones from the
// seed context, so what community and seminary seed lands in the right organization with the
// right people, and seeding again changes nothing.
#include <gtest/gtest.h>

#include <string>

#include "app/seed.hpp"
#include "backends.hpp"
#include "db/migrations.hpp"
#include "module/module.hpp"

namespace orvanta {
namespace {

// Carries only the backend; the test builds its own database, so nothing is shared between the
// runs.
class DemoSeed : public ::testing::TestWithParam<db::Backend> {};

// Rows of a query, one line each, with "-" for NULL.
std::string lines_of(db::Database& db, const std::string& sql) {
  // An empty result gives an empty string, so a query that finds nothing cannot match an expected
  // block.
  std::string dump;
  for (const auto& row : db.execute(sql).rows) {
    // Every value is followed by a space, and the row's last space is then turned into the line
    // end: "a" and NULL become "a - " and then "a -\n". This needs at least one column per row, or
    // back() would touch the previous row or an empty string.
    for (const auto& value : row.values) dump += (value ? *value : "-") + " ";
    dump.back() = '\n';
  }
  return dump;
}

// Sorting by slug and email fixes the line order, which the exact comparison in the test depends
// on.
std::string members(db::Database& db) {
  return lines_of(db,
                  "SELECT o.slug, u.email, m.role FROM organization_members m "
                  "JOIN organizations o ON o.id = m.organization_id JOIN users u ON u.id = m.user_id "
                  "ORDER BY o.slug, u.email");
}

// Each conversation its admin created, with its participants and how many messages each wrote.
std::string conversations(db::Database& db) {
  // The subquery in WHERE stands for a single value, so it counts on one admin per conversation. A
  // conversation without an admin, or created by someone else, drops out of the text and makes the
  // comparison fail. The COUNT keeps silent participants in the list, with 0.
  return lines_of(db,
                  "SELECT o.slug, c.type, u.email, p.role, "
                  "(SELECT COUNT(*) FROM messages m WHERE m.conversation_id = c.id AND m.sender_id = p.user_id) "
                  "FROM conversations c JOIN organizations o ON o.id = c.organization_id "
                  "JOIN conversation_participants p ON p.conversation_id = c.id JOIN users u ON u.id = p.user_id "
                  "WHERE c.created_by = (SELECT user_id FROM conversation_participants a "
                  "  WHERE a.conversation_id = c.id AND a.role = 'admin') "
                  "ORDER BY o.slug, c.type, u.email");
}

// Sorting by organization alone is enough while each one has a single course, as the expected text
// has.
std::string courses(db::Database& db) {
  return lines_of(db,
                  "SELECT o.slug, c.slug, u.email FROM courses c JOIN organizations o ON o.id = c.organization_id "
                  "JOIN users u ON u.id = c.instructor_id ORDER BY o.slug");
}

TEST_P(DemoSeed, LaterSeedsFindThePeopleAndOrganizationsOfEarlierOnes) {
  testing::TestDatabase database(GetParam());
  auto& db = database.db();
  const auto modules = app::all_modules();
  db::migrate(db, app::all_migrations(modules));
  // The tables must exist before seeding, so migrations built from the same module list run first.
  app::seed_demo(db, modules, "contraseña-de-prueba", database.data_dir());

  // The same people hold different roles in the two organizations, for example ana is admin in one
  // and member in the other, so a seed that mixed up the organizations would change these lines.
  EXPECT_EQ(members(db),
            "comunidad-de-gracia ana@demo.orvanta.test admin\n"
            "comunidad-de-gracia carlos@demo.orvanta.test manager\n"
            "comunidad-de-gracia elena@demo.orvanta.test viewer\n"
            "comunidad-de-gracia lucia@demo.orvanta.test contributor\n"
            "comunidad-de-gracia mateo@demo.orvanta.test member\n"
            "seminario-del-norte ana@demo.orvanta.test member\n"
            "seminario-del-norte carlos@demo.orvanta.test admin\n"
            "seminario-del-norte lucia@demo.orvanta.test viewer\n");
  // No line starts with seminario-del-norte, so a conversation created there would fail the
  // comparison as well.
  EXPECT_EQ(conversations(db),
            "comunidad-de-gracia direct ana@demo.orvanta.test member 0\n"
            "comunidad-de-gracia direct carlos@demo.orvanta.test admin 1\n"
            "comunidad-de-gracia general ana@demo.orvanta.test member 0\n"
            "comunidad-de-gracia general carlos@demo.orvanta.test admin 1\n"
            "comunidad-de-gracia general elena@demo.orvanta.test member 0\n"
            "comunidad-de-gracia general lucia@demo.orvanta.test member 1\n"
            "comunidad-de-gracia general mateo@demo.orvanta.test member 0\n"
            "comunidad-de-gracia group ana@demo.orvanta.test admin 1\n"
            "comunidad-de-gracia group carlos@demo.orvanta.test member 0\n"
            "comunidad-de-gracia group lucia@demo.orvanta.test member 1\n");
  // Both courses have the same slug; only the organization and the instructor tell them apart, so
  // both are part of the line.
  EXPECT_EQ(courses(db),
            "comunidad-de-gracia fundamentos-de-la-fe lucia@demo.orvanta.test\n"
            "seminario-del-norte fundamentos-de-la-fe carlos@demo.orvanta.test\n");

  // Taken before the second run. A repeated member or course would add a line, and a repeated
  // message would raise a count, so plain text equality is enough to notice them. Row ids are not
  // part of the text.
  const auto seeded = members(db) + conversations(db) + courses(db);
  app::seed_demo(db, modules, "contraseña-de-prueba", database.data_dir());
  EXPECT_EQ(members(db) + conversations(db) + courses(db), seeded);
}

INSTANTIATE_TEST_SUITE_P(Backends, DemoSeed, testing::all_backends(), testing::BackendName());

}  // namespace
}  // namespace orvanta
