// supabase-seed [--media-base URL]: writes the hosted project's seed file
// (backend/supabase/seed.sql) to stdout. With a media base, the steps show the illustrations a
// team has uploaded under URL/guide-media/...; without one they carry no images.
#include "seed/sample_library.h"
#include "seed_sql.h"

#include <exception>
#include <iostream>
#include <string_view>

int main(int argc, char** argv)
{
    std::string_view mediaBase;
    if (argc == 3 && std::string_view(argv[1]) == "--media-base") {
        mediaBase = argv[2];
    } else if (argc != 1) {
        std::cerr << "usage: supabase-seed [--media-base URL]\n";
        return 2;
    }
    try {
        std::cout << torv::backend::seedSql(torv::backend::sampleLibrary(), mediaBase);
        return std::cout.flush() ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "supabase-seed: " << e.what() << '\n';
        return 1;
    }
}
