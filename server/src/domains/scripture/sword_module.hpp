#pragma once
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "scripture/public/books.hpp"

namespace orvanta::scripture {

struct VerseRecord {
  const BookInfo* book;
  int chapter;
  int verse;
  std::string text;
};

struct SwordError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads every verse of the 66 books from an installed SWORD Bible module, in canonical
// order and numbered as the module numbers them, as plain text. Verses the module leaves
// empty, introductions and books outside the 66 (deuterocanon) are not returned.
// Throws SwordError when the module is not installed under `library` or is not a Bible text.
std::vector<VerseRecord> read_sword_module(const std::filesystem::path& library, const std::string& module_name);

}  // namespace orvanta::scripture
