#pragma once
#include <boost/json/object.hpp>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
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

using LandedHandler = std::function<void(db::Session&, const StoredFile&, const std::string& subject)>;

class Files {
 public:
  // `public_url` gives the server's public base address when an address is made.
  Files(db::Database& db, StorageSettings settings, std::function<std::string()> public_url,
        Clock clock = system_now_ms);

  // Registers what happens when a file of a form naming `name` lands (bind it to a lesson).
  void on_landed(std::string name, LandedHandler handler);
  // Throws std::invalid_argument for rules a domain should never ask for.
  UploadForm issue_form(db::Session& s, const FormRules& rules);
  // Takes an uploaded, not yet bound file of the organization for a record; nullopt when
  // there is none (never uploaded, another organization's, already taken or swept).
  std::optional<StoredFile> bind(db::Session& s, const std::string& organization_id, const std::string& key);
  // The record that held the key (or the folder of keys) is gone: its files go too.
  void release(db::Session& s, const std::string& key_or_folder);
  std::int64_t stored_bytes(db::Session& s, const std::string& organization_id);

  // A freshly signed address of a stored file.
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
