#pragma once
#include "repo/guide_repository.h"

#include <string>
#include <string_view>
#include <vector>

namespace torv::backend {

// A SQL string literal holding text exactly (standard-conforming strings: only the quote is
// doubled). Throws std::invalid_argument for text PostgreSQL cannot hold (a NUL character).
std::string sqlLiteral(std::string_view text);

// The seed file of the hosted project: the given verified guides as rows of "teardowns", with the
// id sequence moved past them so that later rows get fresh ids. Applied again, it brings rows of
// the same ids up to date. The local server draws the step
// illustrations itself; a hosted project has them only where a team uploads them, so the media
// placeholder becomes mediaBase, and with no mediaBase the steps carry no images.
std::string seedSql(const std::vector<TeardownRecord>& records, std::string_view mediaBase = {});

} // namespace torv::backend
