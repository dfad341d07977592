/*
 * Hands out signed upload forms and download addresses, and keeps the database rows and the files
 * on disk in step. Bytes arrive through a form (issue_form, then land), from a domain (put) or
 * from local paths (store_path); in each case they are synced before the transaction that inserts
 * the row and renames the file. A file starts unbound unless a landing handler or store_path
 * claims it, and bind takes it for a record later. Releasing touches only the database, and sweep
 * does the deleting on disk. Landing handlers must be registered before a form names them.
 */
#include "storage/files.hpp"

#include <boost/json/value.hpp>
#include <fstream>
#include <stdexcept>

#include "core/text.hpp"
#include "http/errors.hpp"
#include "http/static_files.hpp"
#include "storage/rules.hpp"
#include "storage/store.hpp"
#include "storage/texts.hpp"

// Keys hold only [a-z0-9._-] and "/", so they go into addresses as they are.
namespace orvanta::storage {
namespace {

// A new key under the organization and prefix, for a file of at most `max_size` bytes; throws
// std::invalid_argument for what a domain should never ask for.
std::string checked_new_key(const std::string& organization_id, const std::string& prefix, std::int64_t max_size,
                            std::int64_t max_upload) {
  if (!valid_prefix(prefix)) throw std::invalid_argument("storage prefix " + prefix);
  // With an upload limit of 100, a size of 100 passes, while 0 and 101 are refused.
  if (max_size <= 0 || max_size > max_upload) throw std::invalid_argument("storage size " + std::to_string(max_size));
  std::string key = new_key(organization_id, prefix);
  // The prefix has already passed its own check, so a key that is still invalid is blamed on the
  // organization id.
  if (!valid_key(key)) throw std::invalid_argument("storage organization id " + organization_id);
  return key;
}

// A file written and synced outside any transaction, and the row that will record it.
struct Copy {
  FileRow row;
  // Owns the temporary file: destroying a Copy that was never committed deletes it.
  std::unique_ptr<Disk::Upload> bytes;
};

// Records the copies at `now` and moves them under their keys in one short transaction, so a
// long write never holds the database; on a failure neither rows nor files are left.
void record_and_move(db::Database& db, const Disk& disk, std::vector<Copy>& copies, std::int64_t now) {
  std::vector<std::string> moved;
  try {
    db.transaction([&](db::Session& s) {
      // Every row goes in before the first rename, so a row the database refuses leaves no file in
      // place.
      for (auto& copy : copies) {
        copy.row.created_at = now;
        insert_file(s, copy.row);
      }
      for (auto& copy : copies) {
        copy.bytes->commit(copy.row.key);
        moved.push_back(copy.row.key);
      }
    });
  } catch (...) {
    // If the third of three renames fails, this deletes the first two files, and the third's
    // temporary goes with its Upload. The catch sits outside the transaction so that a failing
    // database commit is undone on disk too.
    for (const auto& key : moved) disk.remove(key);
    throw;
  }
}

}  // namespace

boost::json::object form_json(const UploadForm& form) {
  boost::json::object fields;
  for (const auto& [name, value] : form.fields) fields[name] = value;
  boost::json::object answer;
  answer["url"] = form.url;
  answer["fields"] = std::move(fields);
  answer["fileKey"] = form.key;
  return answer;
}

// disk_ is built from settings_, not from the moved-from parameter; this relies on settings_ being
// declared before disk_ in the class.
Files::Files(db::Database& db, StorageSettings settings, std::function<std::string()> public_url, Clock clock)
    : db_(db),
      settings_(std::move(settings)),
      public_url_(std::move(public_url)),
      clock_(std::move(clock)),
      disk_(settings_.dir) {}

// Registering a name again replaces its earlier handler.
void Files::on_landed(std::string name, LandedHandler handler) { handlers_[std::move(name)] = std::move(handler); }

UploadForm Files::issue_form(db::Session& s, const FormRules& rules) {
  const FormTerms terms{checked_new_key(rules.organization_id, rules.prefix, rules.max_size, settings_.max_upload),
                        clock_() + rules.lifetime_ms, rules.max_size, rules.content_types};
  // Refused here because land() treats a name it cannot find as no handler and would leave the
  // file unbound.
  if (!rules.on_landed.empty() && !handlers_.contains(rules.on_landed))
    throw std::invalid_argument("no storage landing handler " + rules.on_landed);
  // The organization, handler name, subject and file name stay in this row and are not among the
  // fields sent to the client; land() reads them back by key. The row is written through the
  // caller's session, together with the rest of its work.
  insert_form(s, {terms.key, rules.organization_id, rules.on_landed, rules.subject,
                  std::string(utf8_prefix(rules.file_name, 255)), terms.expires_ms, false});
  return {public_url_() + "/api/storage/upload",
          {{"key", terms.key},
           {"expires", std::to_string(terms.expires_ms)},
           {"maxSize", std::to_string(terms.max_size)},
           {"contentType", terms.content_types},
           {"signature", form_signature(settings_.secret, terms)}},
          terms.key};
}

StoredFile Files::put(const PutRules& rules, std::string_view file_name, std::string_view content_type,
                      std::string_view bytes) {
  std::string key = checked_new_key(rules.organization_id, rules.prefix, rules.max_size, settings_.max_upload);
  auto normal = stored_content_type(content_type);
  if (!normal || !content_type_allowed(rules.content_types, *normal)) throw http::HttpError(400, text::wrong_type);
  std::string type = std::move(*normal);
  // The cast cannot wrap, since checked_new_key has already refused a zero or negative max_size.
  // Type and size are both checked before a temporary file is created.
  if (bytes.size() > static_cast<std::uint64_t>(rules.max_size)) throw http::HttpError(413, text::too_large);
  const StoredFile file{std::move(key), rules.organization_id, std::move(type), static_cast<std::int64_t>(bytes.size()),
                        std::string(utf8_prefix(file_name, 255))};
  std::vector<Copy> copies;
  // The 0 is a placeholder for created_at, which record_and_move fills in; the final false marks
  // the file as unbound.
  copies.push_back(
      {{file.key, file.organization_id, file.content_type, file.size, file.file_name, 0, false}, disk_.begin()});
  copies.back().bytes->write(bytes);
  copies.back().bytes->sync();
  record_and_move(db_, disk_, copies, clock_());
  return file;
}

std::optional<StoredFile> Files::bind(db::Session& s, const std::string& organization_id, const std::string& key) {
  // The key's form is checked before any query. The row is then read without an empty check, which
  // relies on bind_file having just succeeded for this key in the same session.
  if (!valid_key(key) || !bind_file(s, organization_id, key)) return std::nullopt;
  const auto row = find_file(s, key);
  return StoredFile{row->key, row->organization_id, row->content_type, row->size, row->file_name};
}

std::optional<std::string> Files::read(db::Session& s, const std::string& organization_id, const std::string& key,
                                       std::int64_t max_bytes) const {
  if (!valid_key(key)) return std::nullopt;
  const auto row = find_file(s, key);
  // Another organization's file gets the same answer as a missing one, so the caller cannot learn
  // that the key exists.
  if (!row || row->organization_id != organization_id) return std::nullopt;
  // Uses the recorded size, so a large file is refused before it is opened. A negative max_bytes
  // also stops here and never reaches the unsigned cast below.
  if (row->size > max_bytes) throw http::HttpError(413, text::too_large);
  return disk_.read(key, static_cast<std::uint64_t>(max_bytes));
}

void Files::release(db::Session& s, const std::string& organization_id, const std::string& key_or_folder) {
  // No file is deleted here: the bytes stay on disk until sweep() removes them.
  release_files(s, organization_id, key_or_folder);
}

std::int64_t Files::stored_bytes(db::Session& s, const std::string& organization_id) {
  return storage::stored_bytes(s, organization_id);
}

std::string Files::address(const std::string& key, const AddressOptions& options) const {
  const AddressGrant grant{address_expiry(clock_(), options.lifetime_ms, options.day_aligned), segment_count(key),
                           options.inline_media};
  return public_url_() + "/api/storage/files/" + address_token(settings_.secret, key, grant) + "/" + key;
}

std::string Files::folder_address(const std::string& folder, const std::string& name,
                                  const AddressOptions& options) const {
  // Only the folder is signed and counted, not the name. For folder a/b/c and name d.m3u8, a
  // relative address in the playlist resolves beside it, under the same token, and so opens as
  // well.
  const AddressGrant grant{address_expiry(clock_(), options.lifetime_ms, options.day_aligned), segment_count(folder),
                           options.inline_media};
  return public_url_() + "/api/storage/files/" + address_token(settings_.secret, folder, grant) + "/" + folder + "/" +
         name;
}

void Files::land(const std::string& key, Disk::Upload& upload, const std::string& content_type) {
  upload.sync();  // before the transaction: syncing a large file takes a while
  const auto now = clock_();
  bool moved = false;
  try {
    db_.transaction([&](db::Session& s) {
      const auto form = find_form(s, key);
      // Claims the form inside the transaction, before anything is moved, so a second post of the
      // same form is turned away with the first file untouched.
      if (!form || !use_form(s, key, now)) throw http::HttpError(409, text::form_used);
      const StoredFile file{key, form->organization_id, content_type, static_cast<std::int64_t>(upload.size()),
                            form->file_name};
      // Whether a handler was found also decides the last field of the row below: with one the
      // file is recorded as bound, without one it waits for bind().
      const auto handler = form->on_landed.empty() ? handlers_.end() : handlers_.find(form->on_landed);
      insert_file(
          s, {key, file.organization_id, content_type, file.size, file.file_name, now, handler != handlers_.end()});
      // In place before the record commits (a record never names a missing file), and before
      // the handler runs, which may read it.
      upload.commit(key);
      moved = true;
      if (handler != handlers_.end()) handler->second(s, file, form->subject);
    });
  } catch (...) {
    // Only a file this call moved is removed. A repeated post carries the same key, so deleting
    // without the check would destroy the file that landed first.
    if (moved) disk_.remove(key);
    throw;
  }
}

std::string Files::store_path(const std::string& organization_id, const std::string& prefix,
                              const std::filesystem::path& path) {
  if (!valid_prefix(prefix)) throw std::invalid_argument("el prefijo debe ser palabras en minúsculas unidas por «/»");
  // A single file is stored under this key itself. In a folder it becomes the common start: base
  // o/p/x and file v/1.ts give o/p/x/v/1.ts.
  const std::string base = new_key(organization_id, prefix);
  if (!valid_key(base)) throw std::invalid_argument("la organización no es válida");
  std::vector<std::pair<std::filesystem::path, std::string>> files;  // source, key
  if (std::filesystem::is_directory(path)) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
      const auto relative = entry.path().lexically_relative(path).generic_string();
      // A link could bring in any file this process may read, from outside the folder.
      if (entry.is_symlink()) throw std::invalid_argument("enlace simbólico no admitido: " + relative);
      // Skips folders, whose contents the iterator visits anyway. is_regular_file follows links,
      // so the link check has to come first.
      if (!entry.is_regular_file()) continue;
      const std::string key = base + "/" + relative;
      // Names are not rewritten to fit: one with a capital or a space stops the whole call, before
      // anything is copied.
      if (!valid_key(key)) throw std::invalid_argument("nombre de archivo no admitido: " + relative);
      files.emplace_back(entry.path(), key);
    }
  } else if (std::filesystem::is_regular_file(path)) {
    files.emplace_back(path, base);
  } else {
    throw std::invalid_argument("no existe el archivo o carpeta " + path.string());
  }
  if (db_.read([&](db::Session& s) { return !organization_exists(s, organization_id); }))
    throw std::invalid_argument("no existe la organización " + organization_id);
  // Copied and synced first, then recorded and moved into place in one short transaction.
  std::vector<Copy> copies;
  for (const auto& [source, key] : files) {
    auto upload = disk_.begin();
    std::ifstream in(source, std::ios::binary);
    std::vector<char> buffer(256 * 1024);
    // The last block is usually short, which makes read() fail with gcount() above zero. A 600 KiB
    // file comes as 256, 256 and 88 KiB, and the next read gives 0 and ends the loop.
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)
      upload->write(std::string_view(buffer.data(), static_cast<std::size_t>(in.gcount())));
    // A source that could not be opened also ends up here, because it never reaches end of file.
    if (in.bad() || !in.eof()) throw std::runtime_error("no se pudo leer " + source.string());
    upload->sync();
    const FileRow row{key,
                      organization_id,
                      http::content_type_for(source),
                      static_cast<std::int64_t>(upload->size()),
                      source.filename().string(),
                      0,
                      true};
    copies.push_back({row, std::move(upload)});
  }
  record_and_move(db_, disk_, copies, clock_());
  return base;
}

std::size_t Files::sweep() {
  const auto now = clock_();
  // With now at 10,000,000 and a grace of 3,600,000, the cutoff is 6,400,000.
  const auto unbound_before = now - settings_.unbound_grace_ms;
  db_.transaction([&](db::Session& s) { delete_expired_forms(s, now); });
  std::size_t deleted = 0;
  while (true) {
    const auto keys = db_.read([&](db::Session& s) { return files_to_delete(s, unbound_before, 500); });
    for (const auto& key : keys) {
      // The row goes first, and only if the file is still unwanted (a record may have taken it
      // since): no record ever names a deleted file.
      if (!db_.transaction([&](db::Session& s) { return delete_unwanted_file(s, key, unbound_before); })) continue;
      disk_.remove(key);
      ++deleted;
    }
    // A batch below the limit is the last one: 1,200 files come as 500, 500 and 200.
    if (keys.size() < 500) break;
  }
  // A day leaves room for uploads still in progress, whose temporary files carry a recent write
  // time.
  disk_.remove_stale_temporaries(std::chrono::hours(24));
  return deleted;
}

}  // namespace orvanta::storage
