// supabase-seed [--media-base URL]: writes the hosted project's seed file
// (backend/supabase/seed.sql) to stdout. With a media base, the steps show the illustrations a
// team has uploaded under URL/guide-media/...; without one they carry no images.
// supabase-seed --search-words FILE: writes the server's word tables into the search migration
// FILE (backend/supabase/migrations/*_search.sql), in place.
#include "search_words_sql.h"
#include "seed/sample_library.h"
#include "seed_sql.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

// Replaced whole (written beside it, then renamed over it), so an interrupted run leaves the
// migration as it was.
void writeSearchWords(const std::filesystem::path& migration)
{
    std::ifstream in(migration, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + migration.string());
    std::ostringstream text;
    text << in.rdbuf();
    const std::string updated = torv::backend::withSearchWords(text.str());
    auto temporary = migration;
    temporary += ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << updated;
        if (!out.flush())
            throw std::runtime_error("cannot write " + temporary.string());
    }
    std::filesystem::rename(temporary, migration);
}

} // namespace

int main(int argc, char** argv)
{
    std::string_view mediaBase;
    const bool searchWords = argc == 3 && std::string_view(argv[1]) == "--search-words";
    if (argc == 3 && std::string_view(argv[1]) == "--media-base") {
        mediaBase = argv[2];
    } else if (argc != 1 && !searchWords) {
        std::cerr << "usage: supabase-seed [--media-base URL]\n"
                     "       supabase-seed --search-words MIGRATION_FILE\n";
        return 2;
    }
    try {
        if (searchWords) {
            writeSearchWords(argv[2]);
            return 0;
        }
        std::cout << torv::backend::seedSql(torv::backend::sampleLibrary(), mediaBase);
        return std::cout.flush() ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "supabase-seed: " << e.what() << '\n';
        return 1;
    }
}
