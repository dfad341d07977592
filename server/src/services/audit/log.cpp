#include "audit/log.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <stdexcept>

#include "search/list_filter.hpp"

namespace orvanta::audit {
namespace {

namespace json = boost::json;

std::optional<Person> person_at(const db::Row& row, std::size_t id, std::size_t first_name) {
  // The name is missing when the user is gone: the entry then shows no one.
  if (row.is_null(id) || row.is_null(first_name)) return std::nullopt;
  return Person{row.text(id), row.text(first_name), row.text(first_name + 1)};
}

json::object details_from(const std::optional<std::string>& text) {
  if (!text) return {};
  auto value = json::parse(*text);
  return value.is_object() ? std::move(value.as_object()) : json::object{};
}

// The WHERE clause of a filter and its parameters, numbered from $1.
std::pair<std::string, std::vector<db::Param>> where_of(const Filter& filter) {
  std::string where;
  std::vector<db::Param> params;
  const auto add = [&](const std::string& condition) { where += (where.empty() ? " WHERE " : " AND ") + condition; };
  if (filter.organization_id) {
    params.emplace_back(*filter.organization_id);
    add("a.organization_id = $" + std::to_string(params.size()));
  }
  // Codes are lower case without accents, as the filter folds what was typed.
  if (const auto pattern = search::contains_pattern(filter.action)) {
    params.emplace_back(*pattern);
    add(search::contains_sql("a.action", static_cast<int>(params.size())));
  }
  return {where, params};
}

// The network layer writes "-" for a socket whose remote end it could not read.
std::optional<std::string> known_address(const std::string& address) {
  if (address.empty() || address == "-") return std::nullopt;
  return address;
}

}  // namespace

Actor actor_of(const http::Context& context) {
  Actor actor;
  if (context.principal) actor.user_id = context.principal->user_id;
  // As the limits and the access log see it: behind a trusted proxy, the address it forwards.
  actor.address = known_address(context.client);
  return actor;
}

void record(db::Session& s, const Actor& actor, const Change& change, std::int64_t now) {
  std::optional<std::string> details;
  if (!change.details.empty()) {
    details = json::serialize(change.details);
    if (details->size() > kMaxDetailsBytes)
      throw std::length_error("audit details of " + std::string(change.action.code()) + " are too large");
  }
  s.execute(
      "INSERT INTO audit_entries (created_at, user_id, impersonator_id, organization_id, action, resource_type,"
      " resource_id, ip_address, details) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)",
      {now, db::nullable(actor.user_id), db::nullable(actor.impersonator_id), db::nullable(change.organization_id),
       std::string(change.action.code()), change.resource_type, db::nullable(change.resource_id),
       db::nullable(actor.address), db::nullable(details)});
}

EntryPage read_entries(db::Session& s, const Filter& filter, int page, int limit) {
  page = std::max(page, 1);
  limit = std::clamp(limit, 1, kMaxPageSize);
  auto [where, params] = where_of(filter);

  const std::int64_t total = s.execute("SELECT COUNT(*) FROM audit_entries a" + where, params).one().integer(0);

  const auto first = params.size() + 1;
  params.emplace_back(std::int64_t{limit});
  params.emplace_back((std::int64_t{page} - 1) * limit);
  // The page's ids are chosen first, from the indexes alone where the filter allows, and only
  // those entries are read and joined: a deep page used to read and join every entry it skipped.
  const auto rows = s.execute(
      "SELECT a.id, a.created_at, a.user_id, u.first_name, u.last_name, a.impersonator_id, i.first_name, i.last_name,"
      " a.organization_id, o.name, a.action, a.resource_type, a.resource_id, a.ip_address, a.details"
      " FROM (SELECT a.id FROM audit_entries a" +
          where + " ORDER BY a.id DESC LIMIT $" + std::to_string(first) + " OFFSET $" + std::to_string(first + 1) +
          ") page JOIN audit_entries a ON a.id = page.id LEFT JOIN users u ON u.id = a.user_id"
          " LEFT JOIN users i ON i.id = a.impersonator_id LEFT JOIN organizations o ON o.id = a.organization_id"
          " ORDER BY a.id DESC",
      params);

  EntryPage result{{}, page, limit, total, (total + limit - 1) / limit};
  result.entries.reserve(rows.rows.size());
  for (const auto& row : rows.rows) {
    std::optional<Organization> organization;
    if (!row.is_null(8) && !row.is_null(9)) organization = Organization{row.text(8), row.text(9)};
    result.entries.push_back({row.integer(0), row.integer(1), person_at(row, 2, 3), person_at(row, 5, 6),
                              std::move(organization), row.text(10), row.text(11), row.optional_text(12),
                              row.optional_text(13), details_from(row.optional_text(14))});
  }
  return result;
}

}  // namespace orvanta::audit
