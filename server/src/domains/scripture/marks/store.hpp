#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "scripture/marks/rules.hpp"
#include "scripture/public/books.hpp"

// A reader's study marks: highlights and annotations by book, chapter and verse (whatever version
// is read), and named collections of verses. Every function takes the owner: nobody reads or
// changes another reader's marks.
namespace orvanta::scripture {

struct VersePlace {
  const BookInfo* book;
  int chapter;
  int verse;
};

struct Highlight {
  int verse;
  std::string color;
};

struct Annotation {
  int verse;
  std::string content;
};

struct Collection {
  std::string id;
  std::string name;
  std::optional<std::string> description;
  std::int64_t created_at;
};

struct CollectionVerse {
  std::string id;
  const BookInfo* book;
  int chapter;
  int verse;
  std::optional<std::string> text;  // absent when no stored version has the verse
  std::optional<std::string> note;
};

// In verse order.
std::vector<Highlight> chapter_highlights(db::Session& s, const std::string& user_id, int book_number, int chapter);
std::vector<Annotation> chapter_annotations(db::Session& s, const std::string& user_id, int book_number, int chapter);
// One per verse: a second replaces the first.
void put_highlight(db::Session& s, const std::string& user_id, const VersePlace& place, const std::string& color,
                   std::int64_t now);
void put_annotation(db::Session& s, const std::string& user_id, const VersePlace& place, const std::string& content,
                    std::int64_t now);
void remove_highlight(db::Session& s, const std::string& user_id, const VersePlace& place);
void remove_annotation(db::Session& s, const std::string& user_id, const VersePlace& place);

// Newest first.
std::vector<Collection> collections_of(db::Session& s, const std::string& user_id);
std::optional<Collection> find_collection(db::Session& s, const std::string& user_id, const std::string& id);
Collection insert_collection(db::Session& s, const std::string& user_id, const CollectionFields& fields,
                             std::int64_t now);
// Replaces name and description; false when the owner has no such collection.
bool update_collection(db::Session& s, const std::string& user_id, const std::string& id,
                       const CollectionFields& fields);
bool delete_collection(db::Session& s, const std::string& user_id, const std::string& id);

// The verses of a collection in the order they were added, with their text in `version_id`.
std::vector<CollectionVerse> collection_verses(db::Session& s, const std::string& collection_id,
                                               const std::optional<std::string>& version_id);
std::string insert_collection_verse(db::Session& s, const std::string& collection_id, const VersePlace& place,
                                    const std::optional<std::string>& note, std::int64_t now);
bool delete_collection_verse(db::Session& s, const std::string& collection_id, const std::string& entry_id);

}  // namespace orvanta::scripture
