// The organization calls over real sockets, on SQLite and PostgreSQL: who may make each call
// (every call × every role), and the refusals — each of which must leave the data as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "authorization_table.hpp"
#include "core/clock.hpp"
#include "in_process_app.hpp"
#include "module/domain_events.hpp"
#include "organizations/public/membership_events.hpp"
#include "organizations/store.hpp"
#include "server_fixture.hpp"

namespace {
using namespace orvanta::testing;
namespace json = boost::json;
namespace organizations = orvanta::organizations;

// Fixture for the TEST_P cases below, which run once for each backend named at the instantiation.
// Its helpers sign and send requests as a given person, and snapshot() reads the database
// directly, so a refusal is judged by what is stored and not only by the answer. The tests call
// start() before they use these helpers.
class OrganizationCalls : public ServerTest {
 protected:
  // Each call as the desktop client makes it: signed, with the caller's access token.
  HttpResult as(const Person& who, const std::string& method, const std::string& target,
                const std::optional<std::string>& body = std::nullopt) {
    // The signature covers the method, the target and the body, with an absent body signed as
    // empty text. The time is read on each call, so a request sent later from a deferred lambda
    // still carries a current one.
    HeaderList headers = signed_headers(kSigningKey, method, target, body.value_or(""), orvanta::system_now_ms());
    // A person with an empty token sends no authorization header at all, which makes the call an
    // anonymous one.
    if (!who.token.empty()) headers.emplace_back("authorization", "Bearer " + who.token);
    // Tests for a body being present, not for its length: an empty string still counts as a body
    // and gets the header.
    if (body) headers.emplace_back("content-type", "application/json");
    return call(method, target, body, headers);
  }
  // Serializes the body and hands it to the overload above. The explicit
  // std::optional<std::string> picks that overload, so the text is sent as it stands and is not
  // taken for a JSON value again.
  HttpResult as(const Person& who, const std::string& method, const std::string& target, const json::value& body) {
    return as(who, method, target, std::optional<std::string>(json::serialize(body)));
  }

  // Registers the user through the server and keeps the access token from that answer, so no
  // separate login is needed. The email comes from the name, so names must differ within one test.
  Person person(const std::string& name) {
    const auto data = register_user(name + "@example.com");
    return {text(data.at("user"), "id"), name + "@example.com", text(data, "accessToken")};
  }

  // Creates an organization as `owner` and returns its id.
  std::string create(const Person& owner, const std::string& slug) {
    // The caller becomes the organization's first admin, which the tests rely on when they go on
    // to act as `owner`. The check is an EXPECT because a fatal gtest assertion cannot be used in
    // a function that returns a value.
    const auto answer =
        as(owner, "POST", "/api/organizations", json::object{{"name", "Iglesia " + slug}, {"slug", slug}});
    EXPECT_EQ(answer.status, 201) << answer.body;
    return text(answer.json().at("data"), "id");
  }
  // `admin` must already administer the organization. A failed ASSERT here leaves only this
  // helper, so the calling test goes on, with the failure recorded.
  void add(const Person& admin, const std::string& organization, const Person& who, const std::string& role) {
    const auto answer = as(admin, "POST", members(organization), json::object{{"userId", who.id}, {"role", role}});
    ASSERT_EQ(answer.status, 201) << answer.body;
  }
  static std::string at(const std::string& organization) { return "/api/organizations/" + organization; }
  static std::string members(const std::string& organization) { return at(organization) + "/members"; }

  // Everything stored about organizations and their members, to show a refused call changed nothing.
  std::string snapshot() {
    // The LEFT JOIN keeps organizations without members, and the fixed order makes two dumps
    // comparable as plain text. Including updated_at exposes a write that put back the same values
    // but touched the row.
    const auto rows = database_->db().execute(
        "SELECT o.id, o.name, o.slug, o.description, o.enabled_features, o.updated_at, m.user_id, m.role, "
        "m.created_at FROM organizations o LEFT JOIN organization_members m ON m.organization_id = o.id "
        "ORDER BY o.id, m.user_id");
    std::string dump;
    for (const auto& row : rows.rows) {
      // A null is written out as a word so that it differs from empty text: a description going
      // from null to "" changes the dump.
      for (const auto& value : row.values) dump += (value ? *value : "NULL") + "|";
      dump += "\n";
    }
    // A refused change writes no audit entry either.
    return dump + "audit entries: " + database_->db().execute("SELECT COUNT(*) FROM audit_entries").one().text(0);
  }

  // Checks each refused call's status and sentence, and that none of them changed anything.
  void expect_refused(const std::vector<Refused>& cases) {
    // The qualified name is needed because this member hides the free function of the same name;
    // unqualified, the call would look only at the member. The snapshot goes in as a callable, so
    // it can be taken again after a call.
    orvanta::testing::expect_refused([this] { return snapshot(); }, cases);
  }
};

// Runs the whole table of calls against one organization, then checks what the permitted calls
// left behind. The organization is written straight to the store, so it has no creator as a member
// and the joining order checked below starts with the ladder's people.
TEST_P(OrganizationCalls, EveryCallForEveryRole) {
  start();
  const std::string organization = organizations::ensure_organization(
      database_->db(),
      {"Iglesia Central", "iglesia-central", "Una congregación", organizations::FeatureSet::defaults()},
      orvanta::system_now_ms());
  // The ladder supplies one person per rung. It gets a login callback because tokens must come
  // from the running server, while it works on the database directly.
  const Ladder ladder(database_->db(), organization,
                      [this](const Person& user, const std::string& password) { return login(user.email, password); });
  const Person& admin = ladder[Rung::admin];
  // Members the admin-only calls act on once the admin makes them.
  const Person newcomer = person("newcomer");
  // The role change and the removal act on two different people, so neither row of the table
  // depends on the other having run, and the ladder's own roles stay as they are.
  const Person promoted = person("promoted");
  const Person leaving = person("leaving");
  add(admin, organization, promoted, "member");
  add(admin, organization, leaving, "member");

  // Builds the body per attempt because creating is open from non_member up and so succeeds more
  // than once: with one fixed slug, the second success would become a 409. Spaces in the rung's
  // name turn into hyphens because a slug cannot hold them; a rung named "a b" would give
  // "nueva-a-b".
  const auto new_organization = [](const Attempt& attempt) {
    std::string slug = "nueva-" + std::string(rung_name(attempt.rung));
    for (auto& c : slug) c = c == ' ' ? '-' : c;
    return json::serialize(json::object{{"name", "Nueva"}, {"slug", slug}});
  };
  // The three callables let the table send calls and compare stored data without knowing this
  // fixture. In a row the body may be a fixed JSON value, a function of the attempt, or nothing;
  // then come the rung the call is open from and the status of a permitted call.
  run_authorization_table(
      {ladder,
       [this](const Person& who, const std::string& method, const std::string& target,
              const std::optional<std::string>& body) { return as(who, method, target, body); },
       [this] { return snapshot(); }},
      {
          {"create an organization", "POST", "/api/organizations", new_organization, Rung::non_member, {}, 201},
          {"read the organization", "GET", at(organization), {}, Rung::viewer, {}, 200},
          {"edit the organization",
           "PATCH",
           at(organization),
           json::object{{"name", "Iglesia Renovada"}, {"description", nullptr}},
           Rung::admin,
           {},
           200},
          {"switch features",
           "PATCH",
           at(organization) + "/features",
           json::object{{"chat", false}, {"people", true}},
           Rung::admin,
           {},
           200},
          {"list members", "GET", members(organization), {}, Rung::viewer, {}, 200},
          {"add a member", "POST", members(organization), json::object{{"userId", newcomer.id}}, Rung::admin, {}, 201},
          {"change a role",
           "PATCH",
           members(organization) + "/" + promoted.id,
           json::object{{"role", "manager"}},
           Rung::admin,
           {},
           200},
          {"remove a member", "DELETE", members(organization) + "/" + leaving.id, {}, Rung::admin, {}, 204},
      });

  // What the admin's calls did.
  const auto record = as(admin, "GET", at(organization)).json().at("data");
  // These values come from the PATCH rows of the table: the name was replaced, the null cleared
  // the description, and the two flags moved away from their defaults (chat on, people off).
  EXPECT_EQ(record.at("name").as_string(), "Iglesia Renovada");
  EXPECT_TRUE(record.at("description").is_null());
  EXPECT_FALSE(record.at("enabledFeatures").at("chat").as_bool());
  EXPECT_TRUE(record.at("enabledFeatures").at("people").as_bool());
  EXPECT_EQ(record.at("role").as_string(), "admin");
  // The role in the record is the caller's own, not a property of the organization: the same
  // record says "admin" to the admin and "viewer" to the viewer.
  EXPECT_EQ(as(ladder[Rung::viewer], "GET", at(organization)).json().at("data").at("role").as_string(), "viewer");

  const auto list = as(ladder[Rung::viewer], "GET", members(organization)).json().at("data").as_array();
  std::vector<std::string> ids;
  for (const auto& member : list) ids.emplace_back(member.at("id").as_string());
  // The list is in order of joining. `promoted` was added before the table ran and `newcomer` by
  // one of its rows, so they come fifth and sixth counting from zero; `leaving` is missing because
  // the table removed that member. The index checks below depend on this order.
  const std::vector<std::string> joining_order{ladder[Rung::viewer].id,
                                               ladder[Rung::member].id,
                                               ladder[Rung::contributor].id,
                                               ladder[Rung::manager].id,
                                               admin.id,
                                               promoted.id,
                                               newcomer.id};
  EXPECT_EQ(ids, joining_order);
  // This is `promoted`, who joined as a member; the table's role change is what made it manager.
  EXPECT_EQ(list.at(5).at("role").as_string(), "manager");
  // The body that added `newcomer` held only a userId.
  EXPECT_EQ(list.at(6).at("role").as_string(), "member") << "the default role";
  // Counting the fields as well as reading some of them makes the test fail if the list starts to
  // show more about a person than these five.
  EXPECT_EQ(list.at(4).as_object().size(), 5u);  // id, firstName, lastName, email, role
  EXPECT_EQ(list.at(4).at("email").as_string(), admin.email);
  EXPECT_EQ(list.at(4).at("firstName").as_string(), "Escalera");
}

// One person creates the organization whose record is checked in full; another makes the
// blank-description one and then the refused attempts, so the taken slug belongs to somebody
// else's organization.
TEST_P(OrganizationCalls, CreatingAnOrganization) {
  start();
  const Person ana = person("ana");
  const Person luis = person("luis");

  // The spaces around the name and description are there to be trimmed, and the ñ must come back
  // unchanged while the slug is plain ASCII.
  const auto created =
      as(ana, "POST", "/api/organizations",
         json::object{{"name", "  Iglesia Peña  "}, {"slug", "iglesia-pena"}, {"description", "  Una congregación  "}});
  ASSERT_EQ(created.status, 201) << created.body;
  const auto record = created.json().at("data");
  EXPECT_EQ(record.at("name").as_string(), "Iglesia Peña");
  EXPECT_EQ(record.at("slug").as_string(), "iglesia-pena");
  EXPECT_EQ(record.at("description").as_string(), "Una congregación");
  EXPECT_TRUE(record.at("logoUrl").is_null());
  EXPECT_EQ(record.at("role").as_string(), "admin");
  // Compared as a whole object, so a feature added, dropped or given another default fails here.
  // The order of the keys does not matter in a boost::json object comparison.
  const json::object defaults{{"seminary", true},  {"worship", true}, {"worshipMedia", false},
                              {"chat", true},      {"bible", true},   {"aiAssistant", true},
                              {"pastoral", false}, {"people", false}, {"documents", false}};
  EXPECT_EQ(record.at("enabledFeatures").as_object(), defaults);
  // It joins the creator's list; the blank description is stored as none.
  const auto list = as(ana, "GET", "/api/organizations").json().at("data").as_array();
  ASSERT_EQ(list.size(), 1u);
  // The entry in the list equals the creation's answer field for field, the caller's role
  // included, so a client can use either one.
  EXPECT_EQ(list.at(0), record);
  const auto blank =
      as(luis, "POST", "/api/organizations", json::object{{"name", "Otra"}, {"slug", "otra"}, {"description", "   "}});
  ASSERT_EQ(blank.status, 201) << blank.body;
  EXPECT_TRUE(blank.json().at("data").at("description").is_null());

  // Returns a call to be made later, so that expect_refused decides when the request goes out. The
  // body is captured by value because the parameter is gone by then; `luis` lives until the test
  // ends and can be a reference.
  auto creating = [&](json::value body) {
    return [this, &luis, body] { return as(luis, "POST", "/api/organizations", body); };
  };
  // The length cases are one past the limit: 121 characters against 120, 65 against 64, 501
  // against 500. Apart from the field under test the bodies are acceptable, and "nueva" stays free
  // because none of these calls creates anything. The broken JSON is passed as text, since the
  // json::value overload would quote it into a valid JSON string.
  expect_refused({
      {"slug taken", creating(json::object{{"name", "Copia"}, {"slug", "iglesia-pena"}}), 409,
       "Ya existe una organización con ese slug"},
      {"blank name", creating(json::object{{"name", "   "}, {"slug", "nueva"}}), 400, "El nombre es requerido"},
      {"no name", creating(json::object{{"slug", "nueva"}}), 400, "El nombre es requerido"},
      {"name too long", creating(json::object{{"name", std::string(121, 'a')}, {"slug", "nueva"}}), 400,
       "El nombre no puede superar 120 caracteres"},
      {"no slug", creating(json::object{{"name", "Nueva"}}), 400, "El slug es requerido"},
      {"slug with capitals", creating(json::object{{"name", "Nueva"}, {"slug", "Nueva"}}), 400, ""},
      {"slug with an accent", creating(json::object{{"name", "Peña"}, {"slug", "peña"}}), 400, ""},
      {"slug with a trailing hyphen", creating(json::object{{"name", "Nueva"}, {"slug", "nueva-"}}), 400, ""},
      {"slug too long", creating(json::object{{"name", "Nueva"}, {"slug", std::string(65, 'a')}}), 400,
       "El slug no puede superar 64 caracteres"},
      {"slug not text", creating(json::object{{"name", "Nueva"}, {"slug", 7}}), 400, ""},
      {"description too long",
       creating(json::object{{"name", "Nueva"}, {"slug", "nueva"}, {"description", std::string(501, 'x')}}), 400,
       "La descripción no puede superar 500 caracteres"},
      {"unknown field", creating(json::object{{"name", "Nueva"}, {"slug", "nueva"}, {"logoUrl", "x"}}), 400, ""},
      {"not JSON", [&] { return as(luis, "POST", "/api/organizations", std::optional<std::string>("{nombre")); }, 400,
       ""},
      {"a list", creating(json::array{"nueva"}), 400, ""},
  });
}

// Several people claiming one slug at once: one gets it, the others a 409, never a failure.
TEST_P(OrganizationCalls, OneSlugClaimedAtOnce) {
  start();
  std::vector<Person> people;
  // The people are registered one after another before any thread starts, so the threads race only
  // on creating the organization.
  for (int i = 0; i < 6; ++i) people.push_back(person("persona" + std::to_string(i)));
  // Repeated because one round may happen to run without overlap. A new slug each time keeps an
  // earlier winner from causing all the refusals.
  for (int round = 0; round < 3; ++round) {
    const std::string slug = "disputada-" + std::to_string(round);
    // Sized up front so that each thread writes only its own element; no lock is needed and the
    // vector is not reallocated under them.
    std::vector<int> statuses(people.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < people.size(); ++i) {
      // `i` is captured by value because the loop moves on while the thread runs. The rest can be
      // references, since it outlives the join below.
      threads.emplace_back([&, i] {
        statuses[i] =
            as(people[i], "POST", "/api/organizations", json::object{{"name", "Disputada"}, {"slug", slug}}).status;
      });
    }
    // The statuses may be read only after the join, which ends the threads' writes.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 201), 1) << slug;
    // With six people this means one 201 and five 409s; a 500 from a uniqueness clash in the
    // database would break the count. The cast matches the signed type std::count returns.
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 409), static_cast<long>(people.size() - 1)) << slug;
    // The join yields one row per organization and member pair, so a single 1 proves both: an
    // organization left without a member would give 0, and a second organization or member would
    // give 2.
    const auto stored = database_->db().execute(
        "SELECT COUNT(*) FROM organizations o JOIN organization_members m ON m.organization_id = o.id "
        "WHERE o.slug = $1",
        {slug});
    EXPECT_EQ(stored.one().integer(0), 1) << "one organization with its one admin";
  }
}

// Covers partial edits first, then refusals that mix a good field with a bad one to show that a
// body is applied whole or not at all.
TEST_P(OrganizationCalls, EditingAndFeatures) {
  start();
  const Person ana = person("ana");
  const std::string organization = create(ana, "iglesia");
  auto edited =
      as(ana, "PATCH", at(organization), json::object{{"name", " Iglesia Nueva "}, {"description", " Hola "}});
  ASSERT_EQ(edited.status, 200) << edited.body;
  EXPECT_EQ(edited.json().at("data").at("name").as_string(), "Iglesia Nueva");
  EXPECT_EQ(edited.json().at("data").at("description").as_string(), "Hola");
  // A field left out keeps its value.
  edited = as(ana, "PATCH", at(organization), json::object{{"name", "Iglesia"}});
  // Leaving the description out differs from sending null, which clears it in the role table's
  // edit.
  EXPECT_EQ(edited.json().at("data").at("description").as_string(), "Hola");

  // Only one of the nine flags is sent, so the other two read below show that the call merges into
  // the stored map: chat keeps its default of on and people its default of off.
  const auto features = as(ana, "PATCH", at(organization) + "/features", json::object{{"documents", true}});
  ASSERT_EQ(features.status, 200) << features.body;
  const auto flags = features.json().at("data").at("enabledFeatures");
  EXPECT_TRUE(flags.at("documents").as_bool());
  EXPECT_TRUE(flags.at("chat").as_bool()) << "left out, kept";
  EXPECT_FALSE(flags.at("people").as_bool()) << "left out, kept";
  // The whole map sent back, pastoral unchanged, as the settings screen does.
  json::object whole = flags.as_object();
  // Turning chat off gives the request a real change, and it also sets up the refusals below: they
  // send chat as true, so applying a refused body in part would show in the snapshot.
  whole["chat"] = false;
  EXPECT_EQ(as(ana, "PATCH", at(organization) + "/features", whole).status, 200);

  // Target and body are copied into the returned call because it runs after this lambda has
  // returned.
  auto patch = [&](std::string target, json::value body) {
    return [this, &ana, target, body] { return as(ana, "PATCH", target, body); };
  };
  const std::string edit = at(organization);
  const std::string switches = at(organization) + "/features";
  // Pastoral is refused when it is switched on, although the whole map with pastoral still off was
  // accepted just above. The flags must be real booleans: the text "true" is not converted and
  // null does not mean "keep".
  expect_refused({
      {"blank name", patch(edit, json::object{{"name", "  "}}), 400, "El nombre es requerido"},
      {"null name", patch(edit, json::object{{"name", nullptr}}), 400, "El nombre es requerido"},
      {"description too long", patch(edit, json::object{{"description", std::string(501, 'x')}}), 400, ""},
      {"unknown field", patch(edit, json::object{{"slug", "otra"}}), 400, ""},
      {"pastoral switched on", patch(switches, json::object{{"pastoral", true}, {"chat", true}}), 403, ""},
      {"unknown feature", patch(switches, json::object{{"chat", true}, {"radio", true}}), 400, ""},
      {"flag as text", patch(switches, json::object{{"chat", "true"}}), 400, ""},
      {"flag as null", patch(switches, json::object{{"people", nullptr}}), 400, ""},
      {"a list", patch(switches, json::array{"chat"}), 400, ""},
      {"no body", [&] { return as(ana, "PATCH", switches, std::optional<std::string>()); }, 400, ""},
  });
}

// `eva` never joins, so she serves both as a valid user to add and as a non-member to change or
// remove. `ana` is the only admin until the refusals are done, which is what makes demoting or
// removing her a conflict.
TEST_P(OrganizationCalls, MembersAndTheLastAdmin) {
  start();
  const Person ana = person("ana");
  const Person luis = person("luis");
  const Person eva = person("eva");
  const std::string organization = create(ana, "iglesia");
  add(ana, organization, luis, "contributor");
  const std::string ana_member = members(organization) + "/" + ana.id;
  const std::string luis_member = members(organization) + "/" + luis.id;

  // Like the helpers in the tests above, it defers the call, but the body is optional so that
  // DELETE can be sent without one.
  auto request = [this, &ana](const char* method, std::string target, std::optional<json::value> body = std::nullopt) {
    // With a body the json::value overload of as() is chosen; without one, the text overload with
    // its empty default.
    return
        [this, &ana, method, target, body] { return body ? as(ana, method, target, *body) : as(ana, method, target); };
  };
  const std::string list = members(organization);
  // The first case asks for the admin role for somebody who is already a contributor: it must not
  // act as a promotion, and the snapshot would show the changed role.
  expect_refused({
      {"already a member", request("POST", list, json::object{{"userId", luis.id}, {"role", "admin"}}), 409,
       "El usuario ya es miembro de esta organización"},
      {"unknown user", request("POST", list, json::object{{"userId", "no-existe"}}), 404,
       "No existe un usuario con ese ID"},
      {"no user", request("POST", list, json::object{{"role", "member"}}), 400, ""},
      {"bad role", request("POST", list, json::object{{"userId", eva.id}, {"role", "owner"}}), 400, ""},
      {"role not text", request("POST", list, json::object{{"userId", eva.id}, {"role", 3}}), 400, ""},
      {"demoting the last admin", request("PATCH", ana_member, json::object{{"role", "manager"}}), 409,
       "La organización debe conservar al menos un administrador"},
      {"removing the last admin", request("DELETE", ana_member), 409,
       "La organización debe conservar al menos un administrador"},
      {"bad role change", request("PATCH", luis_member, json::object{{"role", "jefe"}}), 400, ""},
      {"no role", request("PATCH", luis_member, json::object{}), 400, ""},
      {"changing a non-member", request("PATCH", list + "/" + eva.id, json::object{{"role", "member"}}), 404, ""},
      {"removing a non-member", request("DELETE", list + "/" + eva.id), 404, ""},
      {"removing nobody", request("DELETE", list + "/no-existe"), 404, ""},
  });

  // With a second admin the first may step down, and then the second is the last one.
  EXPECT_EQ(as(ana, "PATCH", luis_member, json::object{{"role", "admin"}}).status, 200);
  // Allowed now because `luis` became an admin in the call before. The order matters: the same
  // request was refused with a 409 while `ana` was alone.
  const auto stepped_down = as(ana, "PATCH", ana_member, json::object{{"role", "member"}});
  ASSERT_EQ(stepped_down.status, 200) << stepped_down.body;
  EXPECT_EQ(stepped_down.json().at("data").at("role").as_string(), "member");
  EXPECT_EQ(as(ana, "GET", at(organization)).json().at("data").at("role").as_string(), "member");
  // `ana` still uses the token from her registration, so the role is looked up per request and not
  // taken from the token. As a member she gets a 403, and after her removal below a 404.
  EXPECT_EQ(as(ana, "PATCH", luis_member, json::object{{"role", "admin"}}).status, 403) << "no longer an admin";
  // The rule also holds for an admin acting on himself: `luis` is now the only one left, so
  // leaving would empty the role.
  const auto last = as(luis, "DELETE", luis_member);
  EXPECT_EQ(last.status, 409) << last.body;
  EXPECT_EQ(as(luis, "DELETE", ana_member).status, 204);
  // A non-member gets the same 404 that a missing organization would suggest, not a 403.
  EXPECT_EQ(as(ana, "GET", at(organization)).status, 404) << "removed";
  EXPECT_TRUE(as(ana, "GET", "/api/organizations").json().at("data").as_array().empty());
}

// Two admins stepping down at the same moment: one of them must stay admin.
TEST_P(OrganizationCalls, TwoAdminsSteppingDownAtOnce) {
  start();
  const Person ana = person("ana");
  const Person luis = person("luis");
  const std::string organization = create(ana, "iglesia");
  add(ana, organization, luis, "admin");
  // Several rounds give the two requests more chances to overlap. If both counted two admins
  // before either wrote, both would get 200 and nobody would be left as admin.
  for (int round = 0; round < 5; ++round) {
    std::array<int, 2> statuses{};
    std::thread first([&] {
      statuses[0] = as(ana, "PATCH", members(organization) + "/" + ana.id, json::object{{"role", "member"}}).status;
    });
    std::thread second([&] {
      statuses[1] = as(luis, "PATCH", members(organization) + "/" + luis.id, json::object{{"role", "member"}}).status;
    });
    first.join();
    second.join();
    // Either request may win, so the statuses are sorted before comparing: {409, 200} and {200,
    // 409} are equally good.
    std::sort(statuses.begin(), statuses.end());
    EXPECT_EQ(statuses, (std::array<int, 2>{200, 409})) << "round " << round;
    const auto admins = database_->db().execute(
        "SELECT user_id FROM organization_members WHERE organization_id = $1 AND role = 'admin'", {organization});
    // Fatal, because the code below reads that single row and the next round needs a known admin
    // to begin from.
    ASSERT_EQ(admins.rows.size(), 1u) << "round " << round;
    // References and not copies: the next line compares addresses to find the other person.
    const Person& remaining = admins.one().text(0) == ana.id ? ana : luis;
    const Person& other = &remaining == &ana ? luis : ana;
    // The admin who is left promotes the other one again, so the next round starts with two admins
    // once more.
    ASSERT_EQ(as(remaining, "PATCH", members(organization) + "/" + other.id, json::object{{"role", "admin"}}).status,
              200);
  }
}

// Makes six changes, one of each kind, and expects exactly six entries. Registering the two people
// adds none, and neither would a duplicate entry for one change go unnoticed.
TEST_P(OrganizationCalls, EachChangeLeavesItsAuditEntry) {
  start();
  const Person ana = person("ana");
  const Person luis = person("luis");
  const std::string organization = create(ana, "iglesia-audit");
  ASSERT_EQ(as(ana, "PATCH", at(organization), json::object{{"name", "Iglesia Nueva"}}).status, 200);
  ASSERT_EQ(as(ana, "PATCH", at(organization) + "/features", json::object{{"chat", false}}).status, 200);
  add(ana, organization, luis, "viewer");
  ASSERT_EQ(as(ana, "PATCH", members(organization) + "/" + luis.id, json::object{{"role", "manager"}}).status, 200);
  ASSERT_EQ(as(ana, "DELETE", members(organization) + "/" + luis.id).status, 204);

  // Ordering by id gives the entries in the order they were written, so they can be matched by
  // position.
  const auto rows = database_->db().execute(
      "SELECT action, user_id, organization_id, resource_type, resource_id, ip_address, details FROM audit_entries "
      "ORDER BY id");
  struct Expected {
    const char* action;
    const char* resource_type;
    std::string resource_id;
    const char* details;
  };
  // The details hold what the change was about: the names of the edited fields, only the flag that
  // was sent, and both roles for a role change. The removal records the role held at the end,
  // "manager", not the "viewer" `luis` joined with.
  const std::vector<Expected> expected{
      {"organization.created", "organization", organization,
       R"({"name":"Iglesia iglesia-audit","slug":"iglesia-audit"})"},
      {"organization.updated", "organization", organization, R"({"changed":["name"]})"},
      {"organization.features_updated", "organization", organization, R"({"chat":false})"},
      {"member.added", "user", luis.id, R"({"role":"viewer"})"},
      {"user.role_changed", "user", luis.id, R"({"from":"viewer","to":"manager"})"},
      {"user.removed", "user", luis.id, R"({"role":"manager"})"},
  };
  // Fatal, because the loop indexes the rows by the expected list's length.
  ASSERT_EQ(rows.rows.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto& row = rows.rows[i];
    SCOPED_TRACE(expected[i].action);
    EXPECT_EQ(row.text(0), expected[i].action);
    // The user here is the one who acted, `ana` throughout; the member acted upon is the resource.
    EXPECT_EQ(row.text(1), ana.id);
    EXPECT_EQ(row.text(2), organization);
    EXPECT_EQ(row.text(3), expected[i].resource_type);
    EXPECT_EQ(row.text(4), expected[i].resource_id);
    // The test client connects over loopback, so that is the address the server records.
    EXPECT_EQ(row.text(5), "127.0.0.1");
    // Compared as text, so the key order and spacing of the stored JSON must be the same on both
    // backends.
    EXPECT_EQ(row.text(6), expected[i].details);
  }
}

// Without this the TEST_P cases above would not run: it makes one copy of each per backend, with
// BackendName giving the copy its name.
INSTANTIATE_TEST_SUITE_P(Backends, OrganizationCalls, all_backends(), BackendName());

// Adding a member (by an admin, or as the creator of an organization), changing a member's role
// and removing one are each announced once, in the change's own transaction: the follower sees
// the change's fields and, in its session, the change already written; a follower that fails
// undoes the change.
TEST(OrganizationEvents, MembershipChangesAreAnnouncedInTheirTransaction) {
  namespace organizations = orvanta::organizations;
  using organizations::Role;
  // These locals are declared before the server because the followers hold references to them: the
  // server is destroyed first, so no follower outlives what it writes to.
  std::vector<std::string> announced;  // one line per event, with the role the session shows
  std::vector<std::int64_t> times;
  // Read by reference when an event arrives, so setting it later changes followers that are
  // already subscribed.
  bool refuse = false;
  // Reads through the session handed to the follower, the only place where a change not yet
  // committed is sure to be visible. A missing row gives "-".
  auto role_in = [](orvanta::db::Session& s, const std::string& organization, const std::string& user) {
    const auto found = s.execute("SELECT role FROM organization_members WHERE organization_id = $1 AND user_id = $2",
                                 {organization, user});
    return found.empty() ? std::string("-") : found.one().text(0);
  };
  auto follow = [&](orvanta::app::Services& services) {
    services.events.subscribe<organizations::MemberAdded>(
        [&](orvanta::db::Session& s, const organizations::MemberAdded& e) {
          // Throws before recording anything, so a refused change adds no line to `announced`; the
          // count at the end relies on that.
          if (refuse) throw std::runtime_error("a follower failed");
          announced.push_back("added " + e.organization_id + " " + e.user_id + " " +
                              std::string(organizations::role_name(e.role)) + " sees " +
                              role_in(s, e.organization_id, e.user_id));
          times.push_back(e.at);
        });
    services.events.subscribe<organizations::MemberRoleChanged>(
        [&](orvanta::db::Session& s, const organizations::MemberRoleChanged& e) {
          if (refuse) throw std::runtime_error("a follower failed");
          // Holds the event's roles next to the stored one: "viewer>manager sees manager" shows
          // the row was updated before the announcement.
          announced.push_back(
              "changed " + e.organization_id + " " + e.user_id + " " + std::string(organizations::role_name(e.from)) +
              ">" + std::string(organizations::role_name(e.to)) + " sees " + role_in(s, e.organization_id, e.user_id));
          times.push_back(e.at);
        });
    services.events.subscribe<organizations::MemberRemoved>(
        [&](orvanta::db::Session& s, const organizations::MemberRemoved& e) {
          if (refuse) throw std::runtime_error("a follower failed");
          // The role has to come from the event, since the row is already deleted and the session
          // shows "-".
          announced.push_back("removed " + e.organization_id + " " + e.user_id + " " +
                              std::string(organizations::role_name(e.role)) + " sees " +
                              role_in(s, e.organization_id, e.user_id));
          times.push_back(e.at);
        });
  };
  InProcessApp server(follow);
  const auto started = orvanta::system_now_ms();
  const auto ana = server.token_of("ana");
  const auto luis = server.token_of("luis");
  auto id_of = [&](const char* name) {
    return server.db()
        .execute("SELECT id FROM users WHERE email = $1", {std::string(name) + "@example.com"})
        .one()
        .text(0);
  };
  const std::string ana_id = id_of("ana");
  const std::string luis_id = id_of("luis");

  const auto created = server.call("POST", "/api/organizations", ana, R"({"name":"Iglesia","slug":"iglesia"})");
  ASSERT_EQ(created.status, 201) << created.body;
  const std::string organization(json::parse(created.body).at("data").at("id").as_string());
  const std::string members = "/api/organizations/" + organization + "/members";
  const std::string luis_member = members + "/" + luis_id;
  EXPECT_EQ(server.call("POST", members, ana, R"({"userId":")" + luis_id + R"(","role":"viewer"})").status, 201);
  EXPECT_EQ(server.call("PATCH", luis_member, ana, R"({"role":"manager"})").status, 200);
  EXPECT_EQ(server.call("PATCH", luis_member, ana, R"({"role":"manager"})").status, 200);  // no change
  EXPECT_EQ(server.call("DELETE", luis_member, ana).status, 204);
  // Every expected line has the organization's id followed by a space, so both are kept together
  // here.
  const std::string in = organization + " ";
  // Five requests, four lines: setting the role to the manager it already was is answered with a
  // 200 but announces nothing.
  EXPECT_EQ(announced, (std::vector<std::string>{
                           "added " + in + ana_id + " admin sees admin",
                           "added " + in + luis_id + " viewer sees viewer",
                           "changed " + in + luis_id + " viewer>manager sees manager",
                           "removed " + in + luis_id + " manager sees -",
                       }));
  const auto ended = orvanta::system_now_ms();
  // The bounds are inclusive because the clock counts milliseconds, and a change can fall in the
  // same one as a reading.
  for (const auto at : times) {
    EXPECT_GE(at, started);
    EXPECT_LE(at, ended);
  }

  // A follower that fails fails the change: nothing of it is kept, not even its audit entry.
  EXPECT_EQ(server.call("POST", members, ana, R"({"userId":")" + luis_id + R"(","role":"admin"})").status, 201);
  // `luis` was just added back as an admin, the fifth announcement. That makes the changes below
  // valid in themselves: his role really changes, and removing him still leaves `ana` as admin, so
  // only the follower can make them fail.
  refuse = true;
  // The audit count is part of the state, so an entry written before the follower failed must be
  // undone too. The optional reads cover an organization without members, whose joined columns are
  // null.
  auto state = [&] {
    std::string dump;
    for (const auto& row : server.db()
                               .execute("SELECT o.slug, m.user_id, m.role FROM organizations o LEFT JOIN "
                                        "organization_members m ON m.organization_id = o.id ORDER BY o.slug, m.user_id")
                               .rows)
      dump += row.text(0) + " " + row.optional_text(1).value_or("-") + " " + row.optional_text(2).value_or("-") + "\n";
    return dump + server.db().execute("SELECT COUNT(*) FROM audit_entries").one().text(0);
  };
  const auto before = state();
  // Registered after `before` was taken, which is fine because state() does not look at the users
  // table.
  const auto eva = server.token_of("eva");
  const std::string eva_id = id_of("eva");
  struct Change {
    const char* name;
    const char* method;
    std::string target;
    std::string body;
  };
  // Creating an organization is stopped by the follower of the creator's own membership, so the
  // organization row written with it has to go as well.
  const Change changes[] = {
      {"creating an organization", "POST", "/api/organizations", R"({"name":"Otra","slug":"otra"})"},
      {"adding a member", "POST", members, R"({"userId":")" + eva_id + R"("})"},
      {"changing a role", "PATCH", luis_member, R"({"role":"member"})"},
      {"removing a member", "DELETE", luis_member, ""},
  };
  for (const auto& change : changes) {
    SCOPED_TRACE(change.name);
    // The follower's exception reaches the caller as a 500 instead of being swallowed after the
    // change is stored.
    EXPECT_EQ(server.call(change.method, change.target, ana, change.body).status, 500);
    EXPECT_EQ(state(), before);
  }
  // Four from the first part and one from adding `luis` again; the four refused changes added
  // none.
  EXPECT_EQ(announced.size(), 5u);
}

}  // namespace
