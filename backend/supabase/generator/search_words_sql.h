#pragma once
#include <string>
#include <string_view>

namespace torv::backend {

// The hosted search's word tables (teardown_search.word_kinds and teardown_search.aliases) filled
// from the server's own (domain/search_words.cpp), so that both read a query alike: the section
// of the search migration between its two marker comments, markers included.
std::string searchWordsSql();

// The search migration's text with its word-table section replaced by searchWordsSql(). Throws
// std::invalid_argument when the text does not hold the section exactly once.
std::string withSearchWords(std::string_view migration);

} // namespace torv::backend
