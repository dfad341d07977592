/*
 * Builds the JSON objects for marks out of the store's structs. The collection detail is composed
 * from the two smaller builders, so a field added to either appears there as well.
 */
#include "scripture/marks/wire.hpp"

#include <boost/json.hpp>

#include "core/time.hpp"

namespace orvanta::scripture {
namespace {

namespace json = boost::json;

// An absent value leaves the key out altogether instead of writing null, so readers of the JSON
// test for the key.
void put_optional(json::object& object, std::string_view name, const std::optional<std::string>& value) {
  if (value) object[name] = *value;
}

}  // namespace

json::object highlight_json(const Highlight& highlight) {
  return {{"verse", highlight.verse}, {"color", highlight.color}};
}

json::object annotation_json(const Annotation& annotation) {
  return {{"verse", annotation.verse}, {"content", annotation.content}};
}

json::object collection_json(const Collection& collection) {
  json::object object{{"id", collection.id}, {"name", collection.name}, {"createdAt", iso_time(collection.created_at)}};
  put_optional(object, "description", collection.description);
  return object;
}

json::object collection_verse_json(const CollectionVerse& verse) {
  // The book goes out as its text id, not the number the tables use; verse.book must not be null.
  json::object object{{"id", verse.id}, {"bookId", verse.book->id}, {"chapter", verse.chapter}, {"verse", verse.verse}};
  put_optional(object, "text", verse.text);
  put_optional(object, "note", verse.note);
  return object;
}

json::object collection_detail_json(const Collection& collection, const std::vector<CollectionVerse>& verses) {
  json::object object = collection_json(collection);
  json::array list;
  for (const auto& verse : verses) list.push_back(collection_verse_json(verse));
  // Set even when the list is empty, so "verses" is then [] and not missing.
  object["verses"] = std::move(list);
  return object;
}

}  // namespace orvanta::scripture
