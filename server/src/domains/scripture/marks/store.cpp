/*
 * Reads and writes a reader's marks with parameterised SQL on the caller's session. Highlights and
 * annotations are keyed by reader, book number, chapter and verse, so they are written with an
 * upsert and need no id. Collections and their entries carry random ids, while the database's seq
 * column gives them their order. The functions that work on a collection's verses take only the
 * collection id, so the caller first settles whose collection it is, for which find_collection
 * serves.
 */
#include "scripture/marks/store.hpp"

#include "core/crypto.hpp"

namespace orvanta::scripture {
namespace {

// The order is fixed by the SQL: these values fill $1 to $4 in the highlight and annotation
// statements, and the put functions append $5 and $6. place.book is dereferenced, so it must not
// be null.
std::vector<db::Param> place_params(const std::string& user_id, const VersePlace& place) {
  return {user_id, std::int64_t{place.book->number}, std::int64_t{place.chapter}, std::int64_t{place.verse}};
}

// Reads by position: id, name, description, created_at. Both SELECTs that feed it must keep that
// column order.
Collection collection_of(const db::Row& row) {
  return {row.text(0), row.text(1), row.optional_text(2), row.integer(3)};
}

// Book numbers start at 1 and the table's indexes at 0, so book 1 is element 0. The number must
// lie between 1 and the size of the table, since the index is used unchecked; the rows read here
// were written from BookInfo::number.
const BookInfo* book_numbered(std::int64_t number) { return &all_books()[static_cast<std::size_t>(number - 1)]; }

}  // namespace

std::vector<Highlight> chapter_highlights(db::Session& s, const std::string& user_id, int book_number, int chapter) {
  std::vector<Highlight> highlights;
  for (const auto& row : s.execute("SELECT verse, color FROM bible_highlights WHERE user_id = $1 AND book_number = $2 "
                                   "AND chapter = $3 ORDER BY verse",
                                   {user_id, std::int64_t{book_number}, std::int64_t{chapter}})
                             .rows)
    highlights.push_back({static_cast<int>(row.integer(0)), row.text(1)});
  return highlights;
}

std::vector<Annotation> chapter_annotations(db::Session& s, const std::string& user_id, int book_number, int chapter) {
  std::vector<Annotation> annotations;
  for (const auto& row :
       s.execute("SELECT verse, content FROM bible_annotations WHERE user_id = $1 AND book_number = $2 "
                 "AND chapter = $3 ORDER BY verse",
                 {user_id, std::int64_t{book_number}, std::int64_t{chapter}})
           .rows)
    annotations.push_back({static_cast<int>(row.integer(0)), row.text(1)});
  return annotations;
}

void put_highlight(db::Session& s, const std::string& user_id, const VersePlace& place, const std::string& color,
                   std::int64_t now) {
  // The order of the appends matters: the colour becomes $5 and the time $6.
  auto params = place_params(user_id, place);
  params.emplace_back(color);
  params.emplace_back(now);
  // The conflict target is the table's primary key, so a verse holds one highlight per reader.
  // Marking a yellow verse green keeps the single row and changes its colour and time; "excluded"
  // is the row that could not be inserted.
  s.execute(
      "INSERT INTO bible_highlights (user_id, book_number, chapter, verse, color, updated_at) "
      "VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (user_id, book_number, chapter, verse) "
      "DO UPDATE SET color = excluded.color, updated_at = excluded.updated_at",
      params);
}

// Works as put_highlight does, with the content as $5: saving again overwrites the earlier text,
// and no previous wording is kept.
void put_annotation(db::Session& s, const std::string& user_id, const VersePlace& place, const std::string& content,
                    std::int64_t now) {
  auto params = place_params(user_id, place);
  params.emplace_back(content);
  params.emplace_back(now);
  s.execute(
      "INSERT INTO bible_annotations (user_id, book_number, chapter, verse, content, updated_at) "
      "VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (user_id, book_number, chapter, verse) "
      "DO UPDATE SET content = excluded.content, updated_at = excluded.updated_at",
      params);
}

// Removing a highlight that does not exist changes nothing and is not reported, so the call can be
// repeated.
void remove_highlight(db::Session& s, const std::string& user_id, const VersePlace& place) {
  s.execute("DELETE FROM bible_highlights WHERE user_id = $1 AND book_number = $2 AND chapter = $3 AND verse = $4",
            place_params(user_id, place));
}

void remove_annotation(db::Session& s, const std::string& user_id, const VersePlace& place) {
  s.execute("DELETE FROM bible_annotations WHERE user_id = $1 AND book_number = $2 AND chapter = $3 AND verse = $4",
            place_params(user_id, place));
}

// Sorted by seq rather than created_at, so collections made at the same instant still come in a
// definite order. The index on (user_id, seq) matches this query.
std::vector<Collection> collections_of(db::Session& s, const std::string& user_id) {
  std::vector<Collection> collections;
  for (const auto& row : s.execute("SELECT id, name, description, created_at FROM bible_collections "
                                   "WHERE user_id = $1 ORDER BY seq DESC",
                                   {user_id})
                             .rows)
    collections.push_back(collection_of(row));
  return collections;
}

// The owner is part of the WHERE clause, so another reader's id gives nullopt exactly as an
// unknown id does.
std::optional<Collection> find_collection(db::Session& s, const std::string& user_id, const std::string& id) {
  const auto result = s.execute(
      "SELECT id, name, description, created_at FROM bible_collections WHERE id = $1 AND user_id = $2", {id, user_id});
  if (result.empty()) return std::nullopt;
  return collection_of(result.rows.front());
}

Collection insert_collection(db::Session& s, const std::string& user_id, const CollectionFields& fields,
                             std::int64_t now) {
  // Built before the INSERT so that the id stored is also the id returned, without reading the row
  // back.
  Collection collection{crypto::random_id(), fields.name, fields.description, now};
  s.execute("INSERT INTO bible_collections (id, user_id, name, description, created_at) VALUES ($1, $2, $3, $4, $5)",
            {collection.id, user_id, fields.name, db::nullable(fields.description), now});
  return collection;
}

bool update_collection(db::Session& s, const std::string& user_id, const std::string& id,
                       const CollectionFields& fields) {
  // The numbered parameters follow the argument list, not their place in the SQL: $1 and $2 are
  // the id and the owner, $3 and $4 the new values. An absent description is written as NULL,
  // which clears the old one.
  return s.execute("UPDATE bible_collections SET name = $3, description = $4 WHERE id = $1 AND user_id = $2",
                   {id, user_id, fields.name, db::nullable(fields.description)})
             .affected > 0;
}

bool delete_collection(db::Session& s, const std::string& user_id, const std::string& id) {
  // The collection's verses go with it through ON DELETE CASCADE. False means that no row matched
  // both id and owner.
  return s.execute("DELETE FROM bible_collections WHERE id = $1 AND user_id = $2", {id, user_id}).affected > 0;
}

std::vector<CollectionVerse> collection_verses(db::Session& s, const std::string& collection_id,
                                               const std::optional<std::string>& version_id) {
  std::vector<CollectionVerse> verses;
  // The LEFT JOIN keeps an entry whose verse has no text in this version. The version test belongs
  // in the ON clause, because in WHERE it would drop those entries. Without a version_id, $2 is
  // NULL and matches nothing, so every entry comes back without text. The join covers the whole
  // primary key of bible_verses, so no entry is doubled.
  for (const auto& row : s.execute("SELECT c.id, c.book_number, c.chapter, c.verse, v.text, c.note "
                                   "FROM bible_collection_verses c LEFT JOIN bible_verses v ON v.version_id = $2 "
                                   "AND v.book_number = c.book_number AND v.chapter = c.chapter AND v.verse = c.verse "
                                   "WHERE c.collection_id = $1 ORDER BY c.seq",
                                   {collection_id, db::nullable(version_id)})
                             .rows)
    verses.push_back({row.text(0), book_numbered(row.integer(1)), static_cast<int>(row.integer(2)),
                      static_cast<int>(row.integer(3)), row.optional_text(4), row.optional_text(5)});
  return verses;
}

// The table has no unique key on the place, so adding the same verse twice makes two entries with
// their own ids and notes. The returned id is the one delete_collection_verse needs.
std::string insert_collection_verse(db::Session& s, const std::string& collection_id, const VersePlace& place,
                                    const std::optional<std::string>& note, std::int64_t now) {
  std::string id = crypto::random_id();
  s.execute(
      "INSERT INTO bible_collection_verses (id, collection_id, book_number, chapter, verse, note, created_at) "
      "VALUES ($1, $2, $3, $4, $5, $6, $7)",
      {id, collection_id, std::int64_t{place.book->number}, std::int64_t{place.chapter}, std::int64_t{place.verse},
       db::nullable(note), now});
  return id;
}

bool delete_collection_verse(db::Session& s, const std::string& collection_id, const std::string& entry_id) {
  // Both ids must match, so an entry of another collection is left alone and the result is false.
  return s.execute("DELETE FROM bible_collection_verses WHERE id = $1 AND collection_id = $2",
                   {entry_id, collection_id})
             .affected > 0;
}

}  // namespace orvanta::scripture
