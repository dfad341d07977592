/*
 * Checks who may make a call by trying it as people of rising rank, and checks that refused calls
 * change nothing. A ladder sets up one signed-in person per rung above signed out, and the runner
 * takes each table row through an unknown organization, a switched-off feature and then the rungs.
 * A refusal must match in status and sentence, with equal snapshots of the data before and after.
 * The separate list of refused cases applies the same snapshot rule to calls that fail for other
 * reasons.
 */
#include "authorization_table.hpp"

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "auth/public/users.hpp"
#include "core/clock.hpp"
#include "http/errors.hpp"
#include "organizations/rules.hpp"
#include "organizations/store.hpp"

namespace orvanta::testing {
namespace {

namespace json = boost::json;

// Indexed by the rung's numeric value, so the order must follow the enum. The names also become
// the local part of the ladder's e-mail addresses.
constexpr std::array<std::string_view, kLadder.size()> kRungNames{"signed out",  "non-member", "viewer", "member",
                                                                  "contributor", "manager",    "admin"};

// Signed out and non-member have no role and give nullopt, which the ladder uses to decide whether
// to add a membership.
std::optional<organizations::Role> role_of(Rung rung) {
  switch (rung) {
    case Rung::viewer:
      return organizations::Role::viewer;
    case Rung::member:
      return organizations::Role::member;
    case Rung::contributor:
      return organizations::Role::contributor;
    case Rung::manager:
      return organizations::Role::manager;
    case Rung::admin:
      return organizations::Role::admin;
    default:
      return std::nullopt;
  }
}

// The status and sentence of the check's refusal of a rung below the least.
struct Refusal {
  int status;
  std::string_view sentence;
};
// Expects a rung that is too low for the row. A non-member gets the same 404 as for an unknown
// organization, and only members learn that their role is the obstacle.
Refusal refusal_of(Rung rung) {
  if (rung == Rung::signed_out) return {401, http::text::unauthenticated};
  if (rung == Rung::non_member) return {404, organizations::text::not_found};
  return {403, organizations::text::role_too_low};
}

// Tells a refusal by the access check from an error further in. A 404 with a different sentence,
// such as one for a missing record, means the caller got past the check.
bool refused_by_check(const HttpResult& answer) {
  if (answer.status == 401) return true;
  const std::string error = answer.status >= 400 ? answer.error() : "";
  return error == organizations::text::not_found || error == organizations::text::role_too_low ||
         error == organizations::text::feature_off;
}

// Holds references to the subject and its admin, so the subject must outlive the runner.
class Runner {
 public:
  explicit Runner(const Subject& subject) : subject_(subject), admin_(subject.ladder[Rung::admin]) {}

  // For a row whose least rung is contributor, signed out expects 401, non-member 404, viewer and
  // member 403, and contributor, manager and admin are let through.
  void run(const Row& row) {
    unknown_organization(row);
    if (row.feature) feature_off(row);
    for (const Rung rung : kLadder) {
      const bool allowed = rung >= row.least;
      const Attempt attempt{rung, allowed};
      const Person& who = subject_.ladder[rung];
      const std::string what = row.name + " as " + std::string(rung_name(rung));
      if (allowed) {
        // The path is built anew for each attempt, so a row can prepare a fresh record for a call
        // that uses it up.
        const auto answer = call(who, row, attempt, row.path(attempt));
        // A success of 0 means the row fixes no status: any answer will do unless it comes from
        // the access check.
        if (row.success != 0) {
          EXPECT_EQ(answer.status, row.success) << what << ": " << answer.body;
        } else {
          EXPECT_FALSE(refused_by_check(answer)) << what << ": " << answer.status << " " << answer.body;
        }
        continue;
      }
      const Refusal refusal = refusal_of(rung);
      // The path is built inside the function, after the first snapshot, so a path builder must
      // not write data for a refused attempt.
      expect_refused(what, refusal.status, refusal.sentence,
                     [&] { return call(who, row, attempt, row.path(attempt)); });
    }
  }

 private:
  HttpResult call(const Person& who, const Row& row, const Attempt& attempt, const std::string& target) const {
    return subject_.call(who, row.method, target,
                         row.body ? std::optional<std::string>((*row.body)(attempt)) : std::nullopt);
  }

  void expect_refused(const std::string& what, int status, std::string_view sentence,
                      const std::function<HttpResult()>& attempt) const {
    const std::string before = subject_.snapshot();
    const auto answer = attempt();
    EXPECT_EQ(answer.status, status) << what << ": " << answer.body;
    // The error is read only from a failed answer. If the call wrongly succeeds, an empty string
    // is compared, and the test reports a mismatch.
    EXPECT_EQ(answer.status >= 400 ? answer.error() : "", sentence) << what;
    EXPECT_EQ(subject_.snapshot(), before) << what << " changed the data";
  }

  // The row's call with the ladder's organization replaced by one that does not exist.
  void unknown_organization(const Row& row) {
    // Marked as not allowed although the admin calls, so that the row's builders prepare nothing
    // for a call that will be refused.
    const Attempt attempt{Rung::admin, false};
    std::string target = row.path(attempt);
    const std::string& organization = subject_.ladder.organization_id();
    // Rows whose path doesn't contain the organization's id are skipped. Otherwise its first
    // occurrence is replaced.
    const auto at = target.find(organization);
    if (at == std::string::npos) return;
    target.replace(at, organization.size(), "no-existe");
    expect_refused(row.name + " as admin, unknown organization", 404, organizations::text::not_found,
                   [&] { return call(admin_, row, attempt, target); });
  }

  void feature_off(const Row& row) {
    // Switched off before the first snapshot is taken, so the switch itself doesn't count as a
    // change made by the refused call.
    switch_feature(*row.feature, false);
    const Attempt attempt{Rung::admin, false};
    expect_refused(row.name + " as admin, " + *row.feature + " off", 403, organizations::text::feature_off,
                   [&] { return call(admin_, row, attempt, row.path(attempt)); });
    // The rungs are tried next, and with the feature still off the allowed ones would be refused
    // too.
    switch_feature(*row.feature, true);
  }

  void switch_feature(const std::string& feature, bool on) const {
    const auto answer =
        subject_.call(admin_, "PATCH", "/api/organizations/" + subject_.ladder.organization_id() + "/features",
                      json::serialize(json::object{{feature, on}}));
    ASSERT_EQ(answer.status, 200) << "switching " << feature << (on ? " on" : " off") << ": " << answer.body;
  }

  const Subject& subject_;
  const Person& admin_;
};

}  // namespace

std::string_view rung_name(Rung rung) { return kRungNames.at(static_cast<std::size_t>(rung)); }

// Searches the ladder for the rung whose role matches. Rungs without a role give nullopt, which
// never equals a role, so they can't be returned.
Rung rung_of(organizations::Role role) {
  for (const Rung rung : kLadder)
    if (role_of(rung) == role) return rung;
  throw std::invalid_argument("no rung for the role");
}

Ladder::Ladder(db::Database& db, std::string organization_id, const SignIn& sign_in, const std::string& tag)
    : organization_id_(std::move(organization_id)) {
  // Joined a moment apart and in the past, so that the members list them in ladder order before
  // anyone a test adds.
  const std::int64_t now = system_now_ms() - 1000;
  // Starts at 1 because the signed-out rung has no account: its person keeps the default values
  // and no token.
  for (std::size_t i = 1; i < kLadder.size(); ++i) {
    const Rung rung = kLadder[i];
    std::string local(rung_name(rung));
    for (auto& c : local) c = c == ' ' ? '-' : c;
    const auto user = auth::ensure_user(
        db, {"Escalera", std::string(rung_name(rung)), local + "@" + tag + ".test", kPassword}, true, now);
    // The non-member gets an account but no membership. Adding i sets the joining times apart:
    // viewer at now + 2, admin at now + 6, still well within the second taken off above.
    if (const auto role = role_of(rung))
      organizations::ensure_member(db, organization_id_, user.id, *role, now + static_cast<std::int64_t>(i));
    Person& person = people_[i];
    // Id and e-mail are filled in before signing in, because the sign-in function receives this
    // person.
    person = {user.id, user.email, ""};
    person.token = sign_in(person, kPassword);
  }
}

// Fixed text becomes a function that ignores the attempt, so rows can mix constants with builders
// that depend on the rung. The other constructors end up here, with JSON serialized once.
RowText::RowText(std::string text) : make_([text = std::move(text)](const Attempt&) { return text; }) {}
RowText::RowText(const char* text) : RowText(std::string(text)) {}
RowText::RowText(const boost::json::value& json) : RowText(json::serialize(json)) {}
RowText::RowText(const boost::json::object& json) : RowText(json::serialize(json)) {}

void run_authorization_table(const Subject& subject, const std::vector<Row>& rows) {
  // An empty table would otherwise pass without checking anything.
  ASSERT_FALSE(rows.empty());
  Runner runner(subject);
  for (const auto& row : rows) runner.run(row);
}

void expect_refused(const std::function<std::string()>& snapshot, const std::vector<Refused>& cases) {
  for (const auto& c : cases) {
    // Taken again for each case, so a change made by one is not reported against the next.
    const std::string before = snapshot();
    const auto answer = c.run();
    EXPECT_EQ(answer.status, c.status) << c.name << ": " << answer.body;
    // A case without a sentence still requires the answer to carry some error text.
    if (c.error.empty()) {
      EXPECT_FALSE(answer.error().empty()) << c.name;
    } else {
      EXPECT_EQ(answer.error(), c.error) << c.name;
    }
    EXPECT_EQ(snapshot(), before) << c.name << " changed the data";
  }
}

}  // namespace orvanta::testing
