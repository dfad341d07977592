/*
 * Keeps forms and files in two tables through single SQL statements run in the caller's session. A
 * form is inserted, found and used once; a file is inserted, may be bound to a record, and is
 * later released, which hides it from `find_file` until the sweep deletes its row. State changes
 * test and write in one statement and report by the affected row count, so callers must look at
 * the answer.
 */
#include "storage/store.hpp"

namespace orvanta::storage {
namespace {

// Wildcards in the prefix are escaped to match only themselves: "org/a_b" becomes "org/a\_b/%".
// The added "/" keeps a sibling such as "org/a_bc" out.
std::string like_prefix(const std::string& prefix) {
  std::string escaped;
  for (char c : prefix) {
    if (c == '%' || c == '_' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped + "/%";
}

// Reads columns by position, so the order must match the SELECT in `find_file`.
FileRow file_from(const db::Row& row) {
  return {row.text(0),    row.text(1),        row.text(2), row.integer(3), row.optional_text(4).value_or(""),
          row.integer(5), row.integer(6) != 0};
}

}  // namespace

void insert_form(db::Session& s, const FormRow& form) {
  // `used_at` is left out and so stays NULL, which is what marks a form as unused.
  s.execute(
      "INSERT INTO storage_forms (file_key, organization_id, on_landed, subject, file_name, expires_at) "
      "VALUES ($1, $2, $3, $4, $5, $6)",
      {form.key, form.organization_id, form.on_landed, form.subject, form.file_name, form.expires_at});
}

std::optional<FormRow> find_form(db::Session& s, const std::string& key) {
  const auto result = s.execute(
      "SELECT file_key, organization_id, on_landed, subject, file_name, expires_at, used_at FROM storage_forms "
      "WHERE file_key = $1",
      {key});
  if (result.empty()) return std::nullopt;
  const auto& row = result.rows.front();
  return FormRow{row.text(0), row.text(1), row.text(2), row.text(3), row.text(4), row.integer(5), !row.is_null(6)};
}

bool use_form(db::Session& s, const std::string& key, std::int64_t now) {
  // The NULL test and the mark are one statement, so of two uploads racing for one form only one
  // gets true.
  return s.execute("UPDATE storage_forms SET used_at = $2 WHERE file_key = $1 AND used_at IS NULL", {key, now})
             .affected == 1;
}

void insert_file(db::Session& s, const FileRow& file) {
  s.execute(
      "INSERT INTO storage_files (file_key, organization_id, content_type, size, file_name, created_at, bound) "
      "VALUES ($1, $2, $3, $4, $5, $6, $7)",
      {file.key, file.organization_id, file.content_type, file.size, file.file_name, file.created_at,
       std::int64_t{file.bound ? 1 : 0}});
}

std::optional<FileRow> find_file(db::Session& s, const std::string& key) {
  const auto result = s.execute(
      "SELECT file_key, organization_id, content_type, size, file_name, created_at, bound FROM storage_files "
      "WHERE file_key = $1 AND released = 0",
      {key});
  if (result.empty()) return std::nullopt;
  return file_from(result.rows.front());
}

bool bind_file(db::Session& s, const std::string& organization_id, const std::string& key) {
  // A file of another organization, one already bound and a released one all answer false, with no
  // way to tell them apart.
  return s.execute(
              "UPDATE storage_files SET bound = 1 WHERE file_key = $1 AND organization_id = $2 AND bound = 0 "
              "AND released = 0",
              {key, organization_id})
             .affected == 1;
}

void release_files(db::Session& s, const std::string& organization_id, const std::string& key_or_prefix) {
  // Matches the key itself and whatever lies below it, bound or not, within the one organization.
  // The C++ literal `'\\'` reaches SQL as a single backslash.
  s.execute(
      "UPDATE storage_files SET released = 1 WHERE organization_id = $3 AND (file_key = $1 OR file_key LIKE $2 "
      "ESCAPE '\\')",
      {key_or_prefix, like_prefix(key_or_prefix), organization_id});
}

std::int64_t stored_bytes(db::Session& s, const std::string& organization_id) {
  // SUM over no rows is NULL, hence the COALESCE to 0. Unbound files count too.
  return s
      .execute("SELECT COALESCE(SUM(size), 0) FROM storage_files WHERE organization_id = $1 AND released = 0",
               {organization_id})
      .one()
      .integer(0);
}

namespace {
// A statement about the files the sweep deletes: released ones, and ones no record took within
// their grace ($1 is the time before which they landed).
std::string about_unwanted(std::string_view head, std::string_view tail) {
  // The outer parentheses matter: without them a tail such as "AND file_key = $2" would join only
  // the unbound case, and the delete would take every released row.
  std::string sql(head);
  sql.append(" WHERE (released = 1 OR (bound = 0 AND created_at < $1)) ").append(tail);
  return sql;
}
}  // namespace

std::vector<std::string> files_to_delete(db::Session& s, std::int64_t unbound_before, std::size_t limit) {
  std::vector<std::string> keys;
  const auto sql = about_unwanted("SELECT file_key FROM storage_files", "ORDER BY file_key LIMIT $2");
  for (const auto& row : s.execute(sql, {unbound_before, static_cast<std::int64_t>(limit)}).rows)
    keys.push_back(row.text(0));
  return keys;
}

bool delete_unwanted_file(db::Session& s, const std::string& key, std::int64_t unbound_before) {
  // The conditions are tested again at the delete, because a listed file may have been bound
  // since.
  return s.execute(about_unwanted("DELETE FROM storage_files", "AND file_key = $2"), {unbound_before, key}).affected ==
         1;
}

bool organization_exists(db::Session& s, const std::string& organization_id) {
  return !s.execute("SELECT 1 FROM organizations WHERE id = $1", {organization_id}).empty();
}

std::int64_t delete_expired_forms(db::Session& s, std::int64_t now) {
  // Used forms go as well. The comparison is strict, like the upload's own check, so a form
  // expiring exactly at `now` is still kept.
  return s.execute("DELETE FROM storage_forms WHERE expires_at < $1", {now}).affected;
}

}  // namespace orvanta::storage
