#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <boost/json/fwd.hpp>

#include "db/database.hpp"
#include "http_client.hpp"
#include "organizations/public/roles.hpp"

// Who may make each organization call: every call of a table tried by every rung of the role
// ladder, the organization's feature switched off, and an organization that does not exist.
//
//   const Ladder ladder(db, church, [&](const Person& user, const std::string& password) { … token … });
//   run_authorization_table({ladder, call_as, snapshot}, {
//       {"list courses", "GET", church_path + "/courses", {}, Rung::viewer, "seminary", 200},
//       {"create a course", "POST", church_path + "/courses", json::object{{"title", "X"}, {"slug", "x"}},
//        Rung::contributor, "seminary", 201},
//       {"create an organization", "POST", "/api/organizations", unique_body, Rung::non_member},
//   });
namespace orvanta::testing {

// The callers of an organization call, lowest first.
enum class Rung { signed_out, non_member, viewer, member, contributor, manager, admin };
inline constexpr std::array<Rung, 7> kLadder{Rung::signed_out,  Rung::non_member, Rung::viewer, Rung::member,
                                             Rung::contributor, Rung::manager,    Rung::admin};
// "signed out", "non-member", "viewer", … "admin".
std::string_view rung_name(Rung rung);
// The rung of the members holding this role.
Rung rung_of(organizations::Role role);

// A caller: the user's id, address and access token, all empty when signed out.
struct Person {
  std::string id;
  std::string email;
  std::string token;
};

// One seeded user per rung, members of one organization in their roles (the non-member belongs
// to none), written to the database as the demo seed writes its users, and each signed in.
class Ladder {
 public:
  static constexpr const char* kPassword = "contraseña-de-la-escalera";
  // Signs a seeded user in and returns their access token.
  using SignIn = std::function<std::string(const Person& user, const std::string& password)>;

  // Addresses are "<rung>@<tag>.test"; another tag gives another set of users in one database.
  Ladder(db::Database& db, std::string organization_id, const SignIn& sign_in, const std::string& tag = "escalera");

  const std::string& organization_id() const { return organization_id_; }
  const Person& operator[](Rung rung) const { return people_.at(static_cast<std::size_t>(rung)); }

 private:
  std::string organization_id_;
  std::array<Person, kLadder.size()> people_;
};

// Whom a row's text is made for: the caller's rung and whether the call should get past the
// check. A refused attempt is given no fresh resource (it could not make one, with its feature off).
struct Attempt {
  Rung rung;
  bool allowed;
};

// A path or body of a row: fixed, JSON sent as its text, or made for each attempt (a unique
// slug, a fresh quiz to delete, the caller's own conversation).
class RowText {
 public:
  RowText(std::string text);
  RowText(const char* text);
  RowText(const boost::json::value& json);
  RowText(const boost::json::object& json);
  template <typename Make>
  requires std::is_invocable_r_v<std::string, const Make&, const Attempt&> RowText(Make make)
      : make_(std::move(make)) {}

  std::string operator()(const Attempt& attempt) const { return make_(attempt); }

 private:
  std::function<std::string(const Attempt&)> make_;
};

// One call of the table.
struct Row {
  std::string name;
  std::string method;
  RowText path;                        // the whole target: "/api/organizations/…"
  std::optional<RowText> body;         // JSON text; none: no body
  Rung least;                          // the lowest rung allowed
  std::optional<std::string> feature;  // the switch it needs, as the organization's enabledFeatures names it
  int success = 0;                     // the status of an allowed call; 0: any but a refusal of the check
};

// How the table reaches the server under test.
struct Subject {
  const Ladder& ladder;
  // One call as `who` (signed out: empty token); `body` is JSON.
  std::function<HttpResult(const Person& who, const std::string& method, const std::string& target,
                           const std::optional<std::string>& body)>
      call;
  // Everything the domain stores, as text: a refused call must leave it as it was.
  std::function<std::string()> snapshot;
};

// For each row, in order: as the admin, the call about an organization that does not exist
// (404; rows whose path names the ladder's organization) and, for a row that needs a feature,
// the call with that feature switched off (403, switched on again after); then every rung,
// lowest first so that the refusals meet the data before the allowed callers change it: below
// `least` refused with the check's status and sentence (401 signed out, 404 a non-member, 403 a
// lower role), at or above it allowed. No refusal changes the snapshot.
void run_authorization_table(const Subject& subject, const std::vector<Row>& rows);

// A call refused for what it asks (a bad body, an unknown id), by a caller allowed to make it.
struct Refused {
  const char* name;
  std::function<HttpResult()> run;
  int status;
  std::string error;  // empty: any sentence
};
// Checks each refused call's status and sentence, and that none of them changed the snapshot.
void expect_refused(const std::function<std::string()>& snapshot, const std::vector<Refused>& cases);

}  // namespace orvanta::testing
