#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace torv::backend {

// A user's text as the coach's word tables see it: case-folded, with the diacritics of Latin
// letters removed ("Batería" -> "bateria", "aufgebläht" -> "aufgeblaht", "ß" -> "ss",
// "ł" -> "l"), so that a question typed without accents matches the same entries.
std::string plainText(std::string_view utf8);

// The words of plainText(utf8): runs of letters and digits; everything else (spaces,
// punctuation, apostrophes, symbols) separates words. "It's 230V!" -> {"it", "s", "230v"}.
std::vector<std::string> plainWords(std::string_view utf8);

// Edit distance with adjacent swaps counted as one edit ("batetry" is one edit from
// "battery"); any distance above `limit` is reported as limit + 1.
int editDistance(std::string_view a, std::string_view b, int limit);

} // namespace torv::backend
