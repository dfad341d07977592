#pragma once
#include <span>
#include <string_view>

namespace orvanta::scripture {

// One of the 66 books, as the client's book table names it, with the identifiers other
// sources use for it: the OSIS name (SWORD modules, cross-reference data) and the
// three-letter code used by the home screen's verse of the day.
struct BookInfo {
  int number;  // 1..66 in canonical order
  std::string_view id;
  std::string_view name;
  std::string_view osis;
  std::string_view code;
  int chapters;
};

std::span<const BookInfo> all_books();
const BookInfo* find_book_by_id(std::string_view id);
const BookInfo* find_book_by_osis(std::string_view osis);
// A path segment naming a book: its id, or its three-letter code in any letter case.
const BookInfo* resolve_book(std::string_view segment);

}  // namespace orvanta::scripture
