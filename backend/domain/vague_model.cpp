/*
 * Judges whether a device name is too general to point to one model, and builds the key that equal
 * names share. isVagueDeviceName reduces the name to plain lower-case words and lets the first
 * matching test decide; deviceModelKey folds case and spaces only, so punctuation still tells two
 * keys apart.
 */
#include "domain/vague_model.h"

#include "util/text.h"

#include <array>
#include <string>

namespace torv::backend {

namespace {

// Names are split before the lookup, so an entry must be one lower-case word. The size has to grow
// with the list.
constexpr std::array<std::string_view, 62> kVagueWords{
    "iphone",     "samsung",    "galaxy",     "macbook",    "imac",    "ipad",      "ipod",
    "laptop",     "notebook",   "phone",      "smartphone", "tablet",  "console",   "pc",
    "computer",   "apple",      "google",     "pixel",      "sony",    "lg",        "dell",
    "hp",         "lenovo",     "asus",       "acer",       "msi",     "xbox",      "playstation",
    "nintendo",   "watch",      "smartwatch", "airpods",    "earbuds", "earphones", "headphones",
    "buds",       "oneplus",    "huawei",     "xiaomi",     "redmi",   "motorola",  "moto",
    "nokia",      "microsoft",  "surface",    "kindle",     "camera",  "drone",     "speaker",
    "tv",         "television", "monitor",    "printer",    "router",  "mouse",     "keyboard",
    "controller", "gamepad",    "powerbank",  "vacuum",     "device",  "gadget"};

bool isVagueWord(std::string_view word)
{
    for (auto w : kVagueWords) {
        if (w == word)
            return true;
    }
    return false;
}

} // namespace

// "Samsung Galaxy phone" is vague because all three words are listed; "Steam Deck" is not, because
// "steam" is missing from the list.
bool isVagueDeviceName(std::string_view name)
{
    std::string cleaned = toLowerAscii(name);
    for (auto& c : cleaned) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' '))
            c = ' ';
    }
    cleaned = collapseSpaces(cleaned);
    if (cleaned.empty())
        return true;
    // Comes before the word count, or a single word such as "ps5" would be taken for vague.
    for (char c : cleaned) {
        if (c >= '0' && c <= '9')
            return false;
    }
    const auto words = splitWords(cleaned);
    if (words.size() <= 1)
        return true;
    for (const auto& w : words) {
        if (!isVagueWord(w))
            return false;
    }
    return true;
}

std::string deviceModelKey(std::string_view name) { return collapseSpaces(toLowerAscii(name)); }

} // namespace torv::backend
