/*
 * Reads and writes songs and their sections through the session it is given, leaving the
 * transaction to the caller. Both writes of a song go through field_params, which also derives the
 * folded search_text and title_key, so these follow the title and author on insert and update
 * alike. Sections are rows of their own, numbered from 0 and read back by position. update_song
 * matches on the song id alone, so its caller must first find the song within the organization.
 */
#include "worship/songs/store.hpp"

#include <algorithm>
#include <tuple>

#include "core/crypto.hpp"
#include "search/list_filter.hpp"
#include "search/text.hpp"

namespace orvanta::worship {
namespace {

// What the list filter looks in: the folded title and author, on lines of their own so that a
// search never matches across the two.
std::string search_text(const SongFields& fields) {
  return search::fold(fields.title) + "\n" + search::fold(fields.author.value_or(""));
}

// The values INSERT and UPDATE share, in the column order of both statements. Callers put their
// ids in front: two for INSERT, so the title is $3 and the lyrics $11; one for UPDATE, so they are
// $2 and $10. A new column has to be added here and in both statements, with the later numbers
// shifted.
std::vector<db::Param> field_params(const SongFields& fields) {
  return {fields.title,
          search_text(fields),
          search::fold(fields.title),
          db::nullable(fields.author),
          db::nullable(fields.musical_key),
          db::nullable(fields.tempo),
          db::nullable(fields.category),
          db::nullable(fields.notes),
          db::nullable(fields.lyrics)};
}

void insert_sections(db::Session& s, const std::string& song_id, const std::vector<SongSection>& sections) {
  std::int64_t position = 0;
  // Counting up from 0 keeps the positions unique within the song, as the table demands. A section
  // that has an id keeps it.
  for (const auto& section : sections)
    s.execute(
        "INSERT INTO song_sections (id, song_id, position, label, lyrics) VALUES ($1, $2, $3, $4, $5)",
        {section.id.empty() ? crypto::random_id() : section.id, song_id, position++, section.label, section.lyrics});
}

}  // namespace

std::vector<SongSummary> list_songs(db::Session& s, const std::string& organization_id, const SongFilter& filter) {
  std::string sql = "SELECT id, title, author, category, title_key FROM songs WHERE organization_id = $1";
  std::vector<db::Param> params{organization_id};
  // Without a pattern the list is not narrowed by text.
  if (const auto pattern = search::contains_pattern(filter.search.value_or(""))) {
    params.emplace_back(*pattern);
    // The placeholder takes the number of the parameter just added: with a search it is $2 and the
    // category $3; without one the category is $2.
    sql += " AND " + search::contains_sql("search_text", static_cast<int>(params.size()));
  }
  if (filter.category) {
    params.emplace_back(*filter.category);
    sql += " AND category = $" + std::to_string(params.size());
  }
  struct Row {
    std::string key;
    SongSummary song;
  };
  std::vector<Row> rows;
  for (const auto& row : s.execute(sql, params).rows)
    rows.push_back({row.text(4), {row.text(0), row.text(1), row.optional_text(2), row.optional_text(3)}});
  // Sorted here: the two databases collate text differently, the byte order of the folded title
  // is the same everywhere.
  std::ranges::sort(rows, [](const Row& a, const Row& b) {
    // Titles that fold alike fall back on the title as written and then on the id, so the order is
    // the same on every call.
    return std::tie(a.key, a.song.title, a.song.id) < std::tie(b.key, b.song.title, b.song.id);
  });
  std::vector<SongSummary> songs;
  songs.reserve(rows.size());
  for (auto& row : rows) songs.push_back(std::move(row.song));
  return songs;
}

std::optional<Song> find_song(db::Session& s, const std::string& organization_id, const std::string& song_id) {
  const auto found = s.execute(
      "SELECT id, title, author, musical_key, tempo, category, notes, lyrics FROM songs "
      "WHERE id = $1 AND organization_id = $2",
      {song_id, organization_id});
  if (found.empty()) return std::nullopt;
  const auto& row = found.rows.front();
  // Columns are read by index into positional members, so the SELECT list and the order of
  // SongFields must stay in step.
  Song song{row.text(0),
            {row.text(1), row.optional_text(2), row.optional_text(3), row.optional_integer(4), row.optional_text(5),
             row.optional_text(6), row.optional_text(7)},
            {}};
  // No organization is needed here: the song was matched to it above.
  for (const auto& section :
       s.execute("SELECT id, label, lyrics FROM song_sections WHERE song_id = $1 ORDER BY position", {song_id}).rows)
    song.sections.push_back({section.text(0), section.text(1), section.text(2)});
  return song;
}

std::string insert_song(db::Session& s, const std::string& organization_id, const SongFields& fields,
                        const std::vector<SongSection>& sections, std::int64_t now) {
  const std::string id = crypto::random_id();
  auto params = field_params(fields);
  params.insert(params.begin(), {id, organization_id});
  params.emplace_back(now);
  // $12 is used twice, so a new song has the same created_at and updated_at.
  s.execute(
      "INSERT INTO songs (id, organization_id, title, search_text, title_key, author, musical_key, tempo, category, "
      "notes, lyrics, created_at, updated_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $12)",
      params);
  // Comes after the song, because song_id references its row.
  insert_sections(s, id, sections);
  return id;
}

void update_song(db::Session& s, const std::string& song_id, const SongFields& fields,
                 const std::vector<SongSection>& sections, std::int64_t now) {
  auto params = field_params(fields);
  params.insert(params.begin(), song_id);
  params.emplace_back(now);
  // organization_id and created_at stay as they were.
  s.execute(
      "UPDATE songs SET title = $2, search_text = $3, title_key = $4, author = $5, musical_key = $6, tempo = $7, "
      "category = $8, notes = $9, lyrics = $10, updated_at = $11 WHERE id = $1",
      params);
  // The old rows go first: rebuilt sections reuse their ids and positions, which would otherwise
  // clash with the primary key and the UNIQUE constraint.
  s.execute("DELETE FROM song_sections WHERE song_id = $1", {song_id});
  insert_sections(s, song_id, sections);
}

bool delete_song(db::Session& s, const std::string& organization_id, const std::string& song_id) {
  // The song's sections go with it through the cascade on song_id.
  return s.execute("DELETE FROM songs WHERE id = $1 AND organization_id = $2", {song_id, organization_id}).affected > 0;
}

bool song_titled(db::Session& s, const std::string& organization_id, const std::string& title) {
  // Compares the title as stored, not the folded title_key.
  return !s.execute("SELECT 1 FROM songs WHERE organization_id = $1 AND title = $2", {organization_id, title}).empty();
}

}  // namespace orvanta::worship
