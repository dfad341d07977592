/*
 * Serves the song calls over HTTP: it turns a request into typed fields, has the rules check them,
 * runs the store inside a read or a transaction and answers with the JSON from the wire functions.
 * Each handler passes the organization from organizations::access to the store, so a song id from
 * another organization ends as a 404. Writes check their fields before a transaction is opened.
 */
#include "worship/songs/routes.hpp"

#include <boost/json.hpp>

#include "core/clock.hpp"
#include "core/text.hpp"
#include "http/errors.hpp"
#include "http/json.hpp"
#include "organizations/public/scope.hpp"
#include "search/text.hpp"
#include "worship/songs/rules.hpp"
#include "worship/songs/store.hpp"
#include "worship/songs/wire.hpp"

namespace orvanta::worship {
namespace {

namespace json = boost::json;
using http::HttpError;
using organizations::Role;

constexpr const char* kSongs = "/api/organizations/{orgId}/worship/songs";
constexpr const char* kSong = "/api/organizations/{orgId}/worship/songs/{songId}";

// A song's body carries up to 100 KB of lyrics, escaped as JSON, besides its notes.
constexpr std::size_t kSongBodyLimit = 1024 * 1024;

// The lyrics are kept exactly as typed; an empty text is no lyrics.
SongFields song_fields(const std::string& body_text) {
  const http::JsonFields body(body_text, {"title", "author", "musicalKey", "tempo", "category", "notes", "lyrics"});
  auto lyrics = body.text("lyrics");
  if (lyrics && lyrics->empty()) lyrics.reset();
  // The order is that of the members of SongFields. A missing title becomes an empty one, which
  // check_song then refuses.
  return {trimmed(body.text("title").value_or("")),
          unless_blank(body.text("author")),
          unless_blank(body.text("musicalKey")),
          body.integer("tempo"),
          unless_blank(body.text("category")),
          unless_blank(body.text("notes")),
          std::move(lyrics)};
}

}  // namespace

void add_song_routes(http::Router& router, const std::shared_ptr<const WorshipContext>& worship) {
  auto& db = worship->db;
  auto writer = organizations::scoped(db, Role::contributor, "worship");
  // Set on the scope that POST and PATCH share; the other routes keep the default.
  writer.max_body = kSongBodyLimit;

  router.add(
      "GET", kSongs,
      [worship](http::Context& c) {
        SongFilter filter{c.request.query_param("q"), unless_blank(c.request.query_param("category"))};
        // list_songs throws SearchTooLong from inside the read; it is caught here so that the
        // caller gets a 400 with its message.
        try {
          const auto songs = worship->db.read(
              [&](db::Session& s) { return list_songs(s, organizations::access(c).organization_id, filter); });
          json::array list;
          for (const auto& song : songs) list.push_back(song_summary_json(song));
          return http::data_response(std::move(list));
        } catch (const search::SearchTooLong& too_long) {
          throw HttpError(400, too_long.what());
        }
      },
      organizations::scoped(db, Role::viewer, "worship"));

  router.add(
      "GET", kSong,
      [worship](http::Context& c) {
        const auto song = worship->db.read([&](db::Session& s) {
          return find_song(s, organizations::access(c).organization_id, c.params.text("songId"));
        });
        if (!song) throw HttpError(404, text::song_not_found);
        return http::data_response(song_json(*song));
      },
      organizations::scoped(db, Role::viewer, "worship"));

  router.add(
      "POST", kSongs,
      [worship](http::Context& c) {
        const SongFields fields = song_fields(c.request.body);
        http::refuse_if(check_song(fields));
        const auto id = worship->db.transaction([&](db::Session& s) {
          // A song made by this call starts without sections, since the body has no field for
          // them.
          return insert_song(s, organizations::access(c).organization_id, fields, {}, system_now_ms());
        });
        return http::data_response(json::object{{"id", id}}, 201);
      },
      writer);

  router.add(
      "PATCH", kSong,
      [worship](http::Context& c) {
        // The body stands for the whole song: an optional field that comes out empty is stored as
        // null, whatever the song had before.
        const SongFields fields = song_fields(c.request.body);
        http::refuse_if(check_song(fields));
        // Finding and updating share one transaction, so the sections are worked out from the
        // lyrics that this update replaces.
        worship->db.transaction([&](db::Session& s) {
          const auto song = find_song(s, organizations::access(c).organization_id, c.params.text("songId"));
          if (!song) throw HttpError(404, text::song_not_found);
          // The id comes from the song found within the organization, because update_song itself
          // matches on the id alone.
          update_song(s, song->id, fields, sections_after_edit(song->sections, song->fields.lyrics, fields.lyrics),
                      system_now_ms());
        });
        return http::no_content();
      },
      writer);

  router.add(
      "DELETE", kSong,
      [worship](http::Context& c) {
        const bool deleted = worship->db.transaction([&](db::Session& s) {
          return delete_song(s, organizations::access(c).organization_id, c.params.text("songId"));
        });
        // False covers both an unknown id and a song of another organization, so the answer does
        // not tell them apart.
        if (!deleted) throw HttpError(404, text::song_not_found);
        return http::no_content();
      },
      organizations::scoped(db, Role::manager, "worship"));
}

}  // namespace orvanta::worship
