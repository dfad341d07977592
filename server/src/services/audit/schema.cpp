#include "audit/schema.hpp"

namespace orvanta::audit {
namespace {

// Entries keep the ids of the users and organizations they name without a foreign key: the
// trail outlives them, and a write never waits on their rows. The id gives the order of writing.
constexpr const char* kSchema = R"sql(
CREATE TABLE audit_entries (
  id {sequence key},
  created_at BIGINT NOT NULL,
  user_id TEXT,
  impersonator_id TEXT,
  organization_id TEXT,
  action TEXT NOT NULL,
  resource_type TEXT NOT NULL,
  resource_id TEXT,
  ip_address TEXT,
  details TEXT
);
CREATE INDEX audit_entries_organization ON audit_entries (organization_id, id);
)sql";

}  // namespace

std::vector<db::Migration> migrations() { return {{"audit/001-entries", kSchema, std::nullopt}}; }

}  // namespace orvanta::audit
