/*
 * Collects a Bible module's text by moving one verse key through testaments, books, chapters and
 * verses, and turning each raw entry into plain text. The counts that bound the loops are asked of
 * the key itself, so they follow the module's own numbering. A missing library, a missing module
 * or a module not keyed by verse throws before the walk starts.
 */
#include "scripture/sword_module.hpp"

#include <swmgr.h>
#include <swmodule.h>
#include <versekey.h>

#include <algorithm>
#include <memory>

#include "scripture/markup.hpp"

namespace orvanta::scripture {

std::vector<VerseRecord> read_sword_module(const std::filesystem::path& library, const std::string& module_name) {
  if (!std::filesystem::exists(library / "mods.d"))
    throw SwordError("No se encontró la biblioteca de módulos bíblicos en " + library.string());
  // No home-folder modules: the same library always gives the same text.
  sword::SWMgr manager(library.c_str(), true, nullptr, false, false);
  sword::SWModule* module = manager.getModule(module_name.c_str());
  if (module == nullptr) throw SwordError("El módulo bíblico " + module_name + " no está instalado");

  // The key is owned here; the cast below gives null for a module with another kind of key.
  const std::unique_ptr<sword::SWKey> key_holder(module->createKey());
  auto* key = dynamic_cast<sword::VerseKey*>(key_holder.get());
  if (key == nullptr) throw SwordError("El módulo " + module_name + " no es un texto bíblico");
  key->setIntros(false);
  // Keeps the key at the numbers set, without rolling over into a neighbouring chapter or book.
  key->setAutoNormalize(false);

  std::vector<VerseRecord> verses;
  verses.reserve(31200);
  for (char testament = 1; testament <= 2; ++testament) {
    key->setTestament(testament);
    const int book_count = key->getBookMax();
    for (int book_index = 1; book_index <= book_count; ++book_index) {
      key->setTestament(testament);
      key->setBook(static_cast<char>(book_index));
      const BookInfo* book = find_book_by_osis(key->getOSISBookName());
      if (book == nullptr) continue;
      const int chapter_count = key->getChapterMax();
      for (int chapter = 1; chapter <= chapter_count; ++chapter) {
        key->setChapter(chapter);
        // Depends on the chapter the key stands at, so it is read after setChapter().
        const int verse_count = key->getVerseMax();
        for (int verse = 1; verse <= verse_count; ++verse) {
          key->setVerse(verse);
          module->setKey(*key);
          std::string text = plain_verse_text(module->getRawEntry());
          if (!text.empty()) verses.push_back({book, chapter, verse, std::move(text)});
        }
      }
    }
  }
  // The module may order its books differently. The stable sort moves whole books and leaves
  // chapters and verses in the order walked.
  std::ranges::stable_sort(verses,
                           [](const VerseRecord& a, const VerseRecord& b) { return a.book->number < b.book->number; });
  return verses;
}

}  // namespace orvanta::scripture
