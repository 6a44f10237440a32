#pragma once
#include <string>
#include <string_view>

namespace torv::backend {

// At most `maxCharacters` characters of `text` (UTF-8 code points; a byte that is not UTF-8
// counts as one), cut after the last sentence that fits. When no sentence ends in the second
// half of the bound, the cut falls after the last whole word and "…" marks it. Shorter texts
// come back as they are, trimmed.
std::string boundAnswer(std::string_view text, size_t maxCharacters);

} // namespace torv::backend
