#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"

namespace orvanta::storage {

struct FormRow {
  std::string key;
  std::string organization_id;
  std::string on_landed;  // empty: the domain binds the file itself
  std::string subject;
  std::string file_name;
  std::int64_t expires_at = 0;
  bool used = false;
};

struct FileRow {
  std::string key;
  std::string organization_id;
  std::string content_type;
  std::int64_t size = 0;
  std::string file_name;
  std::int64_t created_at = 0;
  bool bound = false;
};

void insert_form(db::Session& s, const FormRow& form);
std::optional<FormRow> find_form(db::Session& s, const std::string& key);
// Marks the form used; false when it already was (or is gone).
bool use_form(db::Session& s, const std::string& key, std::int64_t now);

void insert_file(db::Session& s, const FileRow& file);
// A file that is stored and not released.
std::optional<FileRow> find_file(db::Session& s, const std::string& key);
// Binds an unbound file of the organization; false when there is none.
bool bind_file(db::Session& s, const std::string& organization_id, const std::string& key);
// Releases the key and, as a folder, every key under it; they are deleted by the next sweep.
void release_files(db::Session& s, const std::string& organization_id, const std::string& key_or_prefix);
std::int64_t stored_bytes(db::Session& s, const std::string& organization_id);

// What the sweep deletes: released files, and unbound files that landed before `unbound_before`.
std::vector<std::string> files_to_delete(db::Session& s, std::int64_t unbound_before, std::size_t limit);
// Deletes the file's row if it is still one the sweep deletes; false when it is not (any more).
bool delete_unwanted_file(db::Session& s, const std::string& key, std::int64_t unbound_before);
bool organization_exists(db::Session& s, const std::string& organization_id);
// Forms past their expiry; answers how many were deleted.
std::int64_t delete_expired_forms(db::Session& s, std::int64_t now);

}  // namespace orvanta::storage
