#pragma once
#include <algorithm>
#include <boost/json/object.hpp>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "contract/catalogue.hpp"
#include "db/database.hpp"
#include "http/router.hpp"

// The audit log: who changed what, when and from where. The one public header of audit/.
namespace orvanta::audit {

// An action code. Only codes of the contract's catalogue compile: a new kind of change is added
// to contract/audit-actions.json first.
class Action {
 public:
  template <std::size_t N>
  consteval Action(const char (&code)[N]) : code_(code, N - 1) {
    if (std::find(contract::kAuditActions.begin(), contract::kAuditActions.end(), code_) ==
        contract::kAuditActions.end())
      throw "not an action of contract/audit-actions.json";
  }
  std::string_view code() const { return code_; }

 private:
  std::string_view code_;
};

// Who made a change. Every field may be missing: the system acts without a user, and an
// address is unknown outside a request.
struct Actor {
  std::optional<std::string> user_id;
  std::optional<std::string> impersonator_id;  // the staff member acting as `user_id`
  std::optional<std::string> address;          // where the change came from
};

// The caller of a request and the address it came from (the client address, which a trusted
// proxy may name).
Actor actor_of(const http::Context& context);

// The largest details object written, serialised.
inline constexpr std::size_t kMaxDetailsBytes = 1024;

// What changed.
struct Change {
  Action action;
  std::optional<std::string> organization_id;  // set for changes inside an organization
  std::string resource_type;                   // "organization", "user", "subscription", …
  std::optional<std::string> resource_id;
  boost::json::object details = {};  // a few small values; never a password, token or key
};

// Writes the entry of a change. Call it in the change's own transaction, so the entry is
// committed with the change or not at all. Throws std::length_error for details past
// kMaxDetailsBytes.
void record(db::Session& s, const Actor& actor, const Change& change, std::int64_t now);

// --- reading -------------------------------------------------------------------------------

struct Person {
  std::string id;
  std::string first_name;
  std::string last_name;
};

struct Organization {
  std::string id;
  std::string name;
};

// An entry as the logs show it. A user or an organization deleted since is missing.
struct Entry {
  std::int64_t id;
  std::int64_t created_at;
  std::optional<Person> user;
  std::optional<Person> impersonator;
  std::optional<Organization> organization;
  std::string action;
  std::string resource_type;
  std::optional<std::string> resource_id;
  std::optional<std::string> ip_address;
  boost::json::object details;
};

struct Filter {
  std::optional<std::string> organization_id;  // one organization's entries only
  std::string action;                          // entries whose code contains this text, in any letter case; empty: all
};

// The largest page a reader answers.
inline constexpr int kMaxPageSize = 100;

struct EntryPage {
  std::vector<Entry> entries;
  int page;
  int limit;
  std::int64_t total;
  std::int64_t total_pages;
};

// One page of the entries the filter keeps, newest first. `page` counts from 1 and `limit` is
// brought within 1 … kMaxPageSize. Throws search::SearchTooLong for an action text past
// the search length.
EntryPage read_entries(db::Session& s, const Filter& filter, int page, int limit);

}  // namespace orvanta::audit
