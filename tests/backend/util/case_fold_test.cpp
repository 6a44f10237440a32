// Case folding for search, script by script.
#include "util/case_fold.h"

#include <gtest/gtest.h>

namespace torv::backend {
namespace {

// Runs foldCase over one table of texts, a row for each script or special case, and compares the
// result with the expected folding. The rows are independent, and a failure is traced by the row's
// name.
TEST(CaseFold, FoldsEveryScriptOneToOne)
{
    struct Case {
        const char* name;
        const char* text;
        const char* folded;
    };
    // Rows with equal text on both sides check that nothing changes: letters whose folding would
    // need more than one character, and scripts without case. Invalid bytes must come through as
    // they are while the ASCII letters beside them still fold.
    const Case cases[] = {
        {"ascii", "iPhone 15 PRO", "iphone 15 pro"},
        {"latin-1 supplement", "ÄÖÜ ÀÉÎÕ Ø Þ", "äöü àéîõ ø þ"},
        {"latin extended-a", "ŁĄĆĘŃŚŹŻ Ő Ŵ", "łąćęńśźż ő ŵ"},
        {"latin extended-b", "Ǆ ǅ Ƕ Ȃ", "ǆ ǆ ƕ ȃ"},
        {"greek with final sigma", "ΣΊΣΥΦΟΣ σίσυφος", "σίσυφοσ σίσυφοσ"},
        {"cyrillic", "ЁЖИК ЇЄ Ґ", "ёжик їє ґ"},
        {"armenian", "ԱՐԱՄ", "արամ"},
        {"georgian mtavruli", "ᲐᲑᲒ", "აბგ"},
        {"full width", "ＡＢＣ１２", "ａｂｃ１２"},
        {"outside the basic plane", "\U00010400\U000118A0", "\U00010428\U000118C0"},
        {"cherokee folds to capitals", "ꭰꭱ", "ᎠᎡ"},
        {"no one-to-one folding: kept", "ß İ ŉ", "ß İ ŉ"},
        {"uncased scripts and symbols", "日本語 ١٢٣ €™", "日本語 ١٢٣ €™"},
        {"bytes that are not UTF-8 are kept",
         "A\xff\xc3"
         "B\xe2\x82",
         "a\xff\xc3"
         "b\xe2\x82"},
        {"an encoded surrogate is not a character", "\xed\xa0\x80X", "\xed\xa0\x80x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(foldCase(std::string_view(c.text)), c.folded);
    }
}

} // namespace
} // namespace torv::backend
