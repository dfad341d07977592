/*
 * Holds the fixed list of the 66 Bible books and answers lookups against it. A lookup scans the
 * table from the top and returns a pointer into it, or nullptr when nothing matches, so callers
 * test the pointer before using it. The table is a compile-time constant: results stay valid for
 * the whole run, are not to be freed, and can be read from several threads without a lock.
 */
#include "scripture/public/books.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace orvanta::scripture {
namespace {

// Rows stand in book order, so the row at index i has number i + 1. The importer writes number and
// id into the stored verses, so changing either here would stop matching rows already in the
// database. The last value is the book's chapter count, which the mark routes use as the upper
// limit of a chapter.
constexpr std::array<BookInfo, 66> kBooks{{
    {1, "genesis", "Genesis", "Gen", "GEN", 50},
    {2, "exodo", "Exodo", "Exod", "EXO", 40},
    {3, "levitico", "Levitico", "Lev", "LEV", 27},
    {4, "numeros", "Numeros", "Num", "NUM", 36},
    {5, "deuteronomio", "Deuteronomio", "Deut", "DEU", 34},
    {6, "josue", "Josue", "Josh", "JOS", 24},
    {7, "jueces", "Jueces", "Judg", "JDG", 21},
    {8, "rut", "Rut", "Ruth", "RUT", 4},
    {9, "1-samuel", "1 Samuel", "1Sam", "1SA", 31},
    {10, "2-samuel", "2 Samuel", "2Sam", "2SA", 24},
    {11, "1-reyes", "1 Reyes", "1Kgs", "1KI", 22},
    {12, "2-reyes", "2 Reyes", "2Kgs", "2KI", 25},
    {13, "1-cronicas", "1 Cronicas", "1Chr", "1CH", 29},
    {14, "2-cronicas", "2 Cronicas", "2Chr", "2CH", 36},
    {15, "esdras", "Esdras", "Ezra", "EZR", 10},
    {16, "nehemias", "Nehemias", "Neh", "NEH", 13},
    {17, "ester", "Ester", "Esth", "EST", 10},
    {18, "job", "Job", "Job", "JOB", 42},
    {19, "salmos", "Salmos", "Ps", "PSA", 150},
    {20, "proverbios", "Proverbios", "Prov", "PRO", 31},
    {21, "eclesiastes", "Eclesiastes", "Eccl", "ECC", 12},
    {22, "cantares", "Cantares", "Song", "SNG", 8},
    {23, "isaias", "Isaias", "Isa", "ISA", 66},
    {24, "jeremias", "Jeremias", "Jer", "JER", 52},
    {25, "lamentaciones", "Lamentaciones", "Lam", "LAM", 5},
    {26, "ezequiel", "Ezequiel", "Ezek", "EZK", 48},
    {27, "daniel", "Daniel", "Dan", "DAN", 12},
    {28, "oseas", "Oseas", "Hos", "HOS", 14},
    {29, "joel", "Joel", "Joel", "JOL", 3},
    {30, "amos", "Amos", "Amos", "AMO", 9},
    {31, "abdias", "Abdias", "Obad", "OBA", 1},
    {32, "jonas", "Jonas", "Jonah", "JON", 4},
    {33, "miqueas", "Miqueas", "Mic", "MIC", 7},
    {34, "nahum", "Nahum", "Nah", "NAM", 3},
    {35, "habacuc", "Habacuc", "Hab", "HAB", 3},
    {36, "sofonias", "Sofonias", "Zeph", "ZEP", 3},
    {37, "hageo", "Hageo", "Hag", "HAG", 2},
    {38, "zacarias", "Zacarias", "Zech", "ZEC", 14},
    {39, "malaquias", "Malaquias", "Mal", "MAL", 4},
    {40, "mateo", "Mateo", "Matt", "MAT", 28},
    {41, "marcos", "Marcos", "Mark", "MRK", 16},
    {42, "lucas", "Lucas", "Luke", "LUK", 24},
    {43, "juan", "Juan", "John", "JHN", 21},
    {44, "hechos", "Hechos", "Acts", "ACT", 28},
    {45, "romanos", "Romanos", "Rom", "ROM", 16},
    {46, "1-corintios", "1 Corintios", "1Cor", "1CO", 16},
    {47, "2-corintios", "2 Corintios", "2Cor", "2CO", 13},
    {48, "galatas", "Galatas", "Gal", "GAL", 6},
    {49, "efesios", "Efesios", "Eph", "EPH", 6},
    {50, "filipenses", "Filipenses", "Phil", "PHP", 4},
    {51, "colosenses", "Colosenses", "Col", "COL", 4},
    {52, "1-tesalonicenses", "1 Tesalonicenses", "1Thess", "1TH", 5},
    {53, "2-tesalonicenses", "2 Tesalonicenses", "2Thess", "2TH", 3},
    {54, "1-timoteo", "1 Timoteo", "1Tim", "1TI", 6},
    {55, "2-timoteo", "2 Timoteo", "2Tim", "2TI", 4},
    {56, "tito", "Tito", "Titus", "TIT", 3},
    {57, "filemon", "Filemon", "Phlm", "PHM", 1},
    {58, "hebreos", "Hebreos", "Heb", "HEB", 13},
    {59, "santiago", "Santiago", "Jas", "JAS", 5},
    {60, "1-pedro", "1 Pedro", "1Pet", "1PE", 5},
    {61, "2-pedro", "2 Pedro", "2Pet", "2PE", 3},
    {62, "1-juan", "1 Juan", "1John", "1JN", 5},
    {63, "2-juan", "2 Juan", "2John", "2JN", 1},
    {64, "3-juan", "3 Juan", "3John", "3JN", 1},
    {65, "judas", "Judas", "Jude", "JUD", 1},
    {66, "apocalipsis", "Apocalipsis", "Rev", "REV", 22},
}};

// Compares byte by byte, so "jhn" equals "JHN". Sizes are compared first because this form of
// std::equal reads as many characters from b as a has.
bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // std::toupper is undefined for negative values, which a plain char can hold for bytes
           // outside ASCII, hence the casts.
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::span<const BookInfo> all_books() { return kBooks; }

// The match is exact, case included: "juan" finds book 43, "Juan" finds nothing.
const BookInfo* find_book_by_id(std::string_view id) {
  const auto* it = std::ranges::find(kBooks, id, &BookInfo::id);
  return it == kBooks.end() ? nullptr : it;
}

// Also exact: "John" finds book 43, while "john" and "JHN" give nullptr.
const BookInfo* find_book_by_osis(std::string_view osis) {
  const auto* it = std::ranges::find(kBooks, osis, &BookInfo::osis);
  return it == kBooks.end() ? nullptr : it;
}

// Accepts an id as written or a three-character code in either case. "juan" matches by id at once;
// "jhn" is no id, so the second scan finds it through the code JHN, and both give book 43. The
// osis spelling is not tried, so "John" gives nullptr. Where a code spells an id, as with "job"
// and "rut", both belong to the same book, so the order of the two scans does not change the
// answer.
const BookInfo* resolve_book(std::string_view segment) {
  if (const auto* book = find_book_by_id(segment)) return book;
  const auto* it = std::ranges::find_if(
      kBooks, [segment](const BookInfo& book) { return equals_ignoring_case(book.code, segment); });
  return it == kBooks.end() ? nullptr : it;
}

}  // namespace orvanta::scripture
