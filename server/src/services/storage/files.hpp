#pragma once
#include <boost/json/object.hpp>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/clock.hpp"
#include "db/database.hpp"
#include "storage/disk.hpp"
#include "storage/settings.hpp"

// File storage for every domain: the one public header of storage/. Shaped like an object
// store's presigned POST (an address plus form fields) and presigned GET (an address), so
// another backend can stand behind the same calls.
namespace orvanta::storage {

// What a domain allows for one upload.
struct FormRules {
  std::string organization_id;
  std::string prefix;         // lower-case words joined by "/", such as "lessons/videos"
  std::string content_types;  // "video/*", "application/pdf,image/png"; empty: any
  std::int64_t max_size = 0;  // bytes
  // The landing handler (see Files::on_landed) run when the file arrives, in the same
  // transaction; empty when the domain binds the file itself later (Files::bind).
  std::string on_landed;
  std::string subject;    // handed to the landing handler, such as a lesson's id
  std::string file_name;  // the client's name for the file: metadata only
  std::int64_t lifetime_ms = 60LL * 60 * 1000;
};

// What a domain allows for bytes it received in one of its own calls and stores (Files::put):
// the same limits an upload form carries.
struct PutRules {
  std::string organization_id;
  std::string prefix;         // as FormRules
  std::string content_types;  // as FormRules
  std::int64_t max_size = 0;  // bytes
};

// The address to post to and the fields to send first, in order, the file last as "file".
struct UploadForm {
  std::string url;
  std::vector<std::pair<std::string, std::string>> fields;
  std::string key;
};
// {"url", "fields", "fileKey"}: what an upload-url call answers.
boost::json::object form_json(const UploadForm& form);

struct StoredFile {
  std::string key;
  std::string organization_id;
  std::string content_type;
  std::int64_t size = 0;
  std::string file_name;
};

// How a download address behaves.
struct AddressOptions {
  std::int64_t lifetime_ms = 4LL * 60 * 60 * 1000;  // a whole viewing
  // The same address all day (pickers that match by address, players that loop).
  bool day_aligned = false;
  // Shown in the page rather than downloaded; honoured for video, audio and images only.
  bool inline_media = false;
};

// Runs in the upload's transaction once the file is in its place under the key, so it may
// read it (Files::read); what it writes commits with the file, and when it throws, neither the
// file nor the form's use is kept (an HttpError it throws is the upload's answer).
using LandedHandler = std::function<void(db::Session&, const StoredFile&, const std::string& subject)>;

// Every call a domain makes on its files. Refusals a user can cause (a wrong type, a file too
// large, a used form) are http::HttpError with the sentence to answer; std::invalid_argument
// means the domain asked for something it never should.
class Files {
 public:
  // `public_url` gives the server's public base address when an address is made.
  Files(db::Database& db, StorageSettings settings, std::function<std::string()> public_url,
        Clock clock = system_now_ms);

  // Registers what happens when a file of a form naming `name` lands (bind it to a lesson),
  // while the modules install.
  void on_landed(std::string name, LandedHandler handler);
  // An upload form for the client (the upload-url call answers form_json of it). Throws
  // std::invalid_argument for rules a domain should never ask for.
  UploadForm issue_form(db::Session& s, const FormRules& rules);
  // Stores bytes a domain received in one of its own calls (a pasted image, a generated
  // document) as an upload would land: under a new key, never the file name; 400 for a type
  // the rules do not allow (empty counts as application/octet-stream), 413 past max_size. The
  // file is unbound: the record that keeps it binds it in its own transaction (bind), else the
  // sweep deletes it after the grace, like an upload no record took. Writes, syncs and records
  // it in a short transaction of its own: call it before the record's transaction, never
  // inside one.
  StoredFile put(const PutRules& rules, std::string_view file_name, std::string_view content_type,
                 std::string_view bytes);
  // Takes an uploaded, not yet bound file of the organization for a record; nullopt when
  // there is none (never uploaded, another organization's, already taken or swept).
  std::optional<StoredFile> bind(db::Session& s, const std::string& organization_id, const std::string& key);
  // The bytes of a stored file of the organization, for a landing handler or a domain that
  // reads what it keeps (a document to index); nullopt when the organization has no such
  // file (or it was released). A file larger than `max_bytes` is refused (413) rather than
  // read into memory.
  std::optional<std::string> read(db::Session& s, const std::string& organization_id, const std::string& key,
                                  std::int64_t max_bytes) const;
  // The organization's record that held the key (or the folder of keys) is gone: its files go
  // too. Another organization's files stay.
  void release(db::Session& s, const std::string& organization_id, const std::string& key_or_folder);
  std::int64_t stored_bytes(db::Session& s, const std::string& organization_id);

  // A freshly signed address of a stored file. A file that is not shown inline is downloaded
  // as an attachment, in a sandbox: whatever it holds never runs as this server's page.
  std::string address(const std::string& key, const AddressOptions& options = {}) const;
  // An address of `name` inside the folder `folder` (an HLS rendition's playlist), signed for
  // the whole folder, so the files it names by relative address open too.
  std::string folder_address(const std::string& folder, const std::string& name,
                             const AddressOptions& options = {}) const;

  // Stores a file, or a folder whose files keep their relative names under one generated
  // key, as bound files of the organization; answers the key (administration, seeding).
  std::string store_path(const std::string& organization_id, const std::string& prefix,
                         const std::filesystem::path& path);

  // Deletes released files, unbound files past their grace, expired forms and stale
  // temporaries. Answers how many files were deleted.
  std::size_t sweep();

  // For the upload and download calls.
  const StorageSettings& settings() const { return settings_; }
  const Disk& disk() const { return disk_; }
  db::Database& database() const { return db_; }
  std::int64_t now() const { return clock_(); }
  // Records an upload that has arrived whole and moves it under its key: 409 (HttpError) when
  // the form was used meanwhile.
  void land(const std::string& key, Disk::Upload& upload, const std::string& content_type);

 private:
  db::Database& db_;
  StorageSettings settings_;
  std::function<std::string()> public_url_;
  Clock clock_;
  Disk disk_;
  std::map<std::string, LandedHandler, std::less<>> handlers_;
};

}  // namespace orvanta::storage
