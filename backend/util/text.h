#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace torv::backend {

std::string toLowerAscii(std::string_view text);
std::string trim(std::string_view text);
// Trims and collapses runs of white space into one space.
std::string collapseSpaces(std::string_view text);
std::vector<std::string> splitWords(std::string_view text);
bool containsWord(const std::vector<std::string>& words, std::string_view word);
void replaceAll(std::string& text, std::string_view from, std::string_view to);

} // namespace torv::backend
