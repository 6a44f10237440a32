# Turns a JSON file into a C++ translation unit holding its bytes.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" hex_len)
math(EXPR byte_count "${hex_len} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT} "// Generated from sample_library.json; do not edit.\n#include <cstddef>\nnamespace torv::backend {\nextern const unsigned char kSampleLibraryJson[];\nextern const std::size_t kSampleLibraryJsonSize;\nconst unsigned char kSampleLibraryJson[] = {\n${bytes}0x00};\nconst std::size_t kSampleLibraryJsonSize = ${byte_count};\n}\n")
