/*
 * Registers the HTTP routes for a signed-in user's highlights, annotations and verse collections.
 * A handler first turns path or body values into a checked place or set of fields, then calls the
 * marks store inside db.read or db.transaction, and finally shapes the result as JSON. The helpers
 * report bad input by throwing HttpError, so the code after them can rely on valid values. The
 * user id comes from the session through owner, not from the request's path or body.
 */
#include "scripture/marks/routes.hpp"

#include <boost/json.hpp>
#include <stdexcept>

#include "core/clock.hpp"
#include "core/text.hpp"
#include "http/errors.hpp"
#include "http/json.hpp"
#include "scripture/marks/rules.hpp"
#include "scripture/marks/store.hpp"
#include "scripture/marks/wire.hpp"
#include "scripture/rules.hpp"

namespace orvanta::scripture {
namespace {

namespace json = boost::json;
using http::HttpError;

// The names in braces must stay equal to those the handlers pass to c.params.text.
constexpr const char* kChapter = "/api/bible/books/{bookId}/chapters/{chapter}";
constexpr const char* kVerse = "/api/bible/books/{bookId}/chapters/{chapter}/verses/{verse}";
constexpr const char* kCollections = "/api/bible/collections";
constexpr const char* kCollection = "/api/bible/collections/{collectionId}";

// The id must match exactly; a body without a bookId arrives here as an empty string and gets the
// same 404 as an unknown book.
const BookInfo& book_named(std::string_view id) {
  const BookInfo* book = find_book_by_id(id);
  if (book == nullptr) throw HttpError(404, text::unknown_book);
  return *book;
}

// A missing chapter and one out of range get the same 404: Genesis has 50 chapters, so 50 passes
// and 51 does not. The range is checked on the 64-bit value, so the cast to int cannot cut
// anything off.
int chapter_in(const BookInfo& book, std::optional<std::int64_t> chapter) {
  if (!chapter || *chapter < 1 || *chapter > book.chapters) throw HttpError(404, text::unknown_chapter);
  return static_cast<int>(*chapter);
}

// A verse that some stored version has: marks stay valid whichever version is read.
VersePlace place_of(const BibleStore& store, const BookInfo& book, std::optional<std::int64_t> chapter,
                    std::optional<std::int64_t> verse) {
  // Book and chapter are checked against the fixed table, so a wrong one is a 404 even during the
  // import. The verse limit comes from the stored texts, so readiness has to be settled first;
  // otherwise a valid verse could be refused as unknown instead of answered with 503.
  const int number = chapter_in(book, chapter);
  if (!store.ready()) throw HttpError(503, text::preparing);
  if (!verse || *verse < 1 || *verse > store.verse_count(book.number, number))
    throw HttpError(404, text::unknown_verse);
  return {&book, number, static_cast<int>(*verse)};
}

// A path value that is not a positive number becomes nullopt, which the range checks then turn
// into a 404.
std::optional<std::int64_t> number_param(const http::Context& c, std::string_view name) {
  const auto number = positive_number(c.params.text(name));
  return number ? std::optional<std::int64_t>(*number) : std::nullopt;
}

// A place without a verse needs just the book table, so the routes that list a chapter's marks do
// not consult the store and do not answer 503 while texts are being imported.
struct ChapterPlace {
  const BookInfo* book;
  int chapter;
};

ChapterPlace chapter_param(const http::Context& c) {
  const BookInfo& book = book_named(c.params.text("bookId"));
  return {&book, chapter_in(book, number_param(c, "chapter"))};
}

VersePlace verse_param(const http::Context& c, const BibleStore& store) {
  return place_of(store, book_named(c.params.text("bookId")), number_param(c, "chapter"), number_param(c, "verse"));
}

// Shared by creating and updating, so both read the fields alike. A missing name becomes an empty
// one, left for check_collection to judge.
CollectionFields collection_fields(const std::string& body) {
  const http::JsonFields fields(body, {"name", "description"});
  return {trimmed(fields.text("name").value_or("")), unless_blank(fields.text("description"))};
}

const std::string& owner(const http::Context& c) { return c.user().user_id; }

// Looks the collection up by owner and id together. The store calls for a collection's verses take
// a collection id but no user, so handlers must come through here first and use the id it returns;
// skipping it would leave those calls without an ownership check.
Collection owned_collection(db::Session& s, const http::Context& c) {
  auto collection = find_collection(s, owner(c), c.params.text("collectionId"));
  if (!collection) throw HttpError(404, text::collection_not_found);
  return *collection;
}

}  // namespace

// Handlers keep a reference to db, which therefore must outlive the router, and their own shared
// pointer to the store. Every route here is registered with signed_in, which the handlers depend
// on when they ask for c.user().
void add_mark_routes(http::Router& router, db::Database& db, std::shared_ptr<const BibleStore> store) {
  const auto signed_in = http::signed_in();

  router.add(
      "GET", std::string(kChapter) + "/highlights",
      [&db](http::Context& c) {
        const auto place = chapter_param(c);
        json::array list;
        for (const auto& highlight : db.read(
                 [&](db::Session& s) { return chapter_highlights(s, owner(c), place.book->number, place.chapter); }))
          list.push_back(highlight_json(highlight));
        return http::data_response(std::move(list));
      },
      signed_in);

  router.add(
      "GET", std::string(kChapter) + "/annotations",
      [&db](http::Context& c) {
        const auto place = chapter_param(c);
        json::array list;
        for (const auto& annotation : db.read(
                 [&](db::Session& s) { return chapter_annotations(s, owner(c), place.book->number, place.chapter); }))
          list.push_back(annotation_json(annotation));
        return http::data_response(std::move(list));
      },
      signed_in);

  router.add(
      "PUT", std::string(kVerse) + "/highlight",
      [&db, store](http::Context& c) {
        // The place is settled before the body is read, so an unknown verse is answered with 404
        // whatever the color is.
        const auto place = verse_param(c, *store);
        const http::JsonFields body(c.request.body, {"color"});
        const std::string color = body.text("color").value_or("");
        http::refuse_if(check_highlight_color(color));
        db.transaction([&](db::Session& s) { put_highlight(s, owner(c), place, color, system_now_ms()); });
        // The answer is built from the values just written, without reading the row back.
        return http::data_response(highlight_json({place.verse, color}));
      },
      signed_in);

  router.add(
      "DELETE", std::string(kVerse) + "/highlight",
      [&db, store](http::Context& c) {
        const auto place = verse_param(c, *store);
        // Nothing here checks that a highlight existed, unlike the collection deletes, which turn
        // a false result into a 404.
        db.transaction([&](db::Session& s) { remove_highlight(s, owner(c), place); });
        return http::no_content();
      },
      signed_in);

  router.add(
      "PUT", std::string(kVerse) + "/annotation",
      [&db, store](http::Context& c) {
        const auto place = verse_param(c, *store);
        const http::JsonFields body(c.request.body, {"content"});
        // Trimmed before the check, so the text that is checked is also the one stored and
        // returned.
        const std::string content = trimmed(body.text("content").value_or(""));
        http::refuse_if(check_annotation(content));
        db.transaction([&](db::Session& s) { put_annotation(s, owner(c), place, content, system_now_ms()); });
        return http::data_response(annotation_json({place.verse, content}));
      },
      signed_in);

  router.add(
      "DELETE", std::string(kVerse) + "/annotation",
      [&db, store](http::Context& c) {
        const auto place = verse_param(c, *store);
        db.transaction([&](db::Session& s) { remove_annotation(s, owner(c), place); });
        return http::no_content();
      },
      signed_in);

  router.add(
      "GET", kCollections,
      [&db](http::Context& c) {
        json::array list;
        for (const auto& collection : db.read([&](db::Session& s) { return collections_of(s, owner(c)); }))
          list.push_back(collection_json(collection));
        return http::data_response(std::move(list));
      },
      signed_in);

  router.add(
      "POST", kCollections,
      [&db](http::Context& c) {
        const auto fields = collection_fields(c.request.body);
        http::refuse_if(check_collection(fields));
        const auto collection =
            db.transaction([&](db::Session& s) { return insert_collection(s, owner(c), fields, system_now_ms()); });
        return http::data_response(collection_json(collection), 201);
      },
      signed_in);

  router.add(
      "GET", kCollection,
      [&db, store](http::Context& c) {
        const auto version = store->default_version();
        // With no default version the id stays empty, and the collection is still returned.
        const auto version_id = version ? std::optional<std::string>(version->id) : std::nullopt;
        // The ownership check and the reading of the verses share one transaction.
        return db.transaction([&](db::Session& s) {
          const auto collection = owned_collection(s, c);
          return http::data_response(
              collection_detail_json(collection, collection_verses(s, collection.id, version_id)));
        });
      },
      signed_in);

  // The name and the description are replaced together: a description left out is cleared.
  router.add(
      "PATCH", kCollection,
      [&db](http::Context& c) {
        const auto fields = collection_fields(c.request.body);
        http::refuse_if(check_collection(fields));
        // The update reports false when it found no collection for this owner and id. Reading it
        // back in the same transaction gives the answer the complete record, including what the
        // request did not carry.
        const auto collection = db.transaction([&](db::Session& s) {
          if (!update_collection(s, owner(c), c.params.text("collectionId"), fields))
            throw HttpError(404, text::collection_not_found);
          return owned_collection(s, c);
        });
        return http::data_response(collection_json(collection));
      },
      signed_in);

  router.add(
      "DELETE", kCollection,
      [&db](http::Context& c) {
        db.transaction([&](db::Session& s) {
          if (!delete_collection(s, owner(c), c.params.text("collectionId")))
            throw HttpError(404, text::collection_not_found);
        });
        return http::no_content();
      },
      signed_in);

  router.add(
      "POST", std::string(kCollection) + "/verses",
      [&db, store](http::Context& c) {
        const http::JsonFields body(c.request.body, {"bookId", "chapter", "verse", "note"});
        // Here the place comes from the body instead of the path, but goes through the same
        // checks: a missing chapter or verse is a 404, and a store that is not ready a 503.
        const auto place = place_of(*store, book_named(body.text("bookId").value_or("")), body.integer("chapter"),
                                    body.integer("verse"));
        const auto note = unless_blank(body.text("note"));
        http::refuse_if(check_collection_note(note));
        const auto version = store->default_version();
        const auto version_id = version ? std::optional<std::string>(version->id) : std::nullopt;
        const auto added = db.transaction([&](db::Session& s) {
          const auto collection = owned_collection(s, c);
          const auto id = insert_collection_verse(s, collection.id, place, note, system_now_ms());
          // The insert gives back just an id, while the answer needs the entry as
          // collection_verses builds it, so the list is read again and searched for that id. Not
          // finding it inside the same transaction means a broken assumption in the server, not a
          // bad request, hence the logic_error.
          for (auto& verse : collection_verses(s, collection.id, version_id))
            if (verse.id == id) return verse;
          throw std::logic_error("a verse just added to a collection is missing");
        });
        return http::data_response(collection_verse_json(added), 201);
      },
      signed_in);

  router.add(
      "DELETE", std::string(kCollection) + "/verses/{entryId}",
      [&db](http::Context& c) {
        db.transaction([&](db::Session& s) {
          // The owner is checked first, then the entry is deleted by collection id and entry id
          // together, so the two 404 answers tell a missing collection from a missing entry.
          const auto collection = owned_collection(s, c);
          if (!delete_collection_verse(s, collection.id, c.params.text("entryId")))
            throw HttpError(404, text::collection_verse_not_found);
        });
        return http::no_content();
      },
      signed_in);
}

}  // namespace orvanta::scripture
