#pragma once
#include <string>
#include <string_view>

namespace orvanta::scripture {

// Turns a module's raw verse entry (OSIS, ThML or GBF markup) into the plain verse text
// readers see: word tags and Strong's numbers dropped, notes, headings and inline
// cross-references removed with what they contain, entities decoded, paragraph signs
// removed and white space collapsed.
std::string plain_verse_text(std::string_view raw);

}  // namespace orvanta::scripture
