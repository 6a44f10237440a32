/*
 * Keeps the fixed vocabulary for reading device searches and rewrites shorthand in a text to
 * fuller names. The word lists are compile-time arrays; a hash table built from them on first use
 * tells the kind of a word, and the same arrays are handed out as spans for callers that walk a
 * whole list. Alias expansion uses neither: it goes through the text once, gathers case-folded
 * words and swaps those found in the alias list. Its output still holds spaces, "+" and ".", so it
 * must be cut into words before their kinds can be looked up.
 */
#include "domain/search_words.h"

#include "util/case_fold.h"
#include "util/text.h"

#include <unordered_map>

namespace torv::backend {

namespace {

// Shorthand people type for devices of the library.
constexpr SearchAlias kAliases[] = {
    {"ps5", "playstation 5"},    {"ps4", "playstation 4"},       {"ps3", "playstation 3"},
    {"ps2", "playstation 2"},    {"ps1", "playstation"},         {"psx", "playstation"},
    {"xsx", "xbox series x"},    {"xss", "xbox series s"},       {"xbone", "xbox one"},
    {"mbp", "macbook pro"},      {"mba", "macbook air"},         {"gameboy", "game boy"},
    {"gbc", "game boy color"},   {"gba", "game boy advance"},    {"steamdeck", "steam deck"},
    {"airpod", "airpods"},       {"macbookpro", "macbook pro"},  {"macbookair", "macbook air"},
    {"joycon", "joy con"},       {"firestick", "fire tv stick"}, {"firetv", "fire tv"},
    {"metaquest", "meta quest"}, {"applewatch", "apple watch"},  {"harddrive", "hard drive"},
    {"hdd", "hard drive"},       {"gpu", "graphics card"},
};

// Words that make a device another device of its family: "iPhone 15 Pro" is not an "iPhone 15",
// a "Galaxy Tab S7" is not a "Galaxy S7".
constexpr std::string_view kVariantWords[] = {
    "air",  "digital", "edge", "elite", "fe", "flip", "fold", "go",  "lite",  "max", "mini", "nano",
    "note", "oled",    "plus", "pro",   "s",  "se",   "slim", "tab", "ultra", "x",   "xl",   "z",
};

// Words of the work rather than the device; they order the guides of one device.
constexpr std::string_view kRepairWords[] = {
    "adhesive", "antenna",   "assembly",    "back",         "batteries",   "battery",   "board",
    "broken",   "button",    "buttons",     "camera",       "case",        "charger",   "charging",
    "chuck",    "clean",     "cleaning",    "connector",    "cover",       "cracked",   "damage",
    "dead",     "digitizer", "disassembly", "display",      "drift",       "fan",       "fans",
    "fix",      "fixing",    "frame",       "gasket",       "glass",       "head",      "hinge",
    "housing",  "ink",       "install",     "installation", "keyboard",    "lcd",       "lens",
    "logic",    "memory",    "mic",         "microphone",   "motherboard", "motor",     "open",
    "opening",  "pad",       "pads",        "paste",        "port",        "power",     "ram",
    "removal",  "remove",    "repair",      "replace",      "replacement", "replacing", "screen",
    "seal",     "sensor",    "shell",       "shucking",     "speaker",     "ssd",       "storage",
    "swollen",  "teardown",  "thermal",     "thumbstick",   "trackpad",    "trigger",   "upgrade",
    "usb",      "vibration", "waste",       "water",
};

// Words that carry nothing: the words of a sentence around a device name, and words that do not
// tell one device from another (a generation is told by its number: "9th gen" -> "9").
constexpr std::string_view kFillerWords[] = {
    "a",     "after",  "all",    "an",       "and",     "any",        "are",   "at",      "be",
    "been",  "best",   "by",     "can",      "cant",    "could",      "do",    "does",    "doesnt",
    "dont",  "easy",   "for",    "from",     "get",     "got",        "had",   "has",     "have",
    "help",  "how",    "i",      "in",       "is",      "isnt",       "it",    "its",     "just",
    "keeps", "me",     "my",     "need",     "needs",   "of",         "on",    "or",      "please",
    "quick", "really", "should", "some",     "stopped", "the",        "this",  "to",      "turn",
    "turns", "off",    "up",     "very",     "want",    "was",        "way",   "were",    "what",
    "when",  "where",  "which",  "why",      "will",    "with",       "wont",  "working", "would",
    "your",  "device", "diy",    "edition",  "gen",     "generation", "guide", "inch",    "inches",
    "model", "step",   "steps",  "tutorial", "version", "5g",         "4g",    "lte",     "wifi",
};

const std::unordered_map<std::string_view, WordKind>& kinds()
{
    // Built once, on the first call, and only read afterwards. The keys are views into string
    // literals, which live as long as the program, so no text is copied.
    static const auto table = [] {
        std::unordered_map<std::string_view, WordKind> t;
        // emplace keeps an existing entry, so the order of these loops is a ranking: a word put in
        // two lists would count as Filler before Repair, and Repair before Variant.
        for (auto w : kFillerWords)
            t.emplace(w, WordKind::Filler);
        for (auto w : kRepairWords)
            t.emplace(w, WordKind::Repair);
        for (auto w : kVariantWords)
            t.emplace(w, WordKind::Variant);
        return t;
    }();
    return table;
}

} // namespace

// The match is exact and the lists are lower case: "pro" is a Variant, but "Pro" falls through to
// Other, like any unlisted word.
WordKind wordKind(std::string_view word)
{
    const auto& table = kinds();
    const auto it = table.find(word);
    return it == table.end() ? WordKind::Other : it->second;
}

std::span<const std::string_view> searchWords(WordKind kind)
{
    switch (kind) {
    case WordKind::Filler: return kFillerWords;
    case WordKind::Repair: return kRepairWords;
    case WordKind::Variant: return kVariantWords;
    // Other means "in no list", so there are no words to return and the span is empty.
    case WordKind::Other: break;
    }
    return {};
}

std::span<const SearchAlias> searchAliases() { return kAliases; }

std::string expandSearchAliases(std::string_view text)
{
    std::string out;
    std::string word;
    // Ends the current word. Only a whole word is replaced, and the result is not looked up again:
    // "ps5" gives "playstation 5", while "ps55" stays. An empty word adds nothing, so repeated
    // separators do no harm here.
    auto flush = [&] {
        std::string_view replacement = word;
        for (const auto& alias : kAliases) {
            if (alias.from == word)
                replacement = alias.to;
        }
        // Must come before the clear: without an alias, replacement is a view into word itself.
        out += replacement;
        word.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) {
            const auto ch = decodeUtf8(text, i);
            // The loop's own ++i steps over the last byte of the character, so only the others are
            // skipped here.
            i += ch.length - 1;
            if (isNonAsciiWordChar(ch.code)) {
                appendUtf8(word, foldCase(ch.code));
                continue;
            }
            // A typographic apostrophe inside a word is dropped like the plain one below, so both
            // spellings of "can't" become "cant", as the filler list has it.
            if (ch.code == U'\u2019' && !word.empty())
                continue;
            flush();
            out += ' ';
            continue;
        }
        const char c = static_cast<char>(foldCase(static_cast<unsigned char>(text[i])));
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            word.push_back(c);
            continue;
        }
        if (c == '\'' && !word.empty())
            continue; // "iphone's" is one word
        // The word ends before the mark, so aliases work next to it: "PS5+" becomes "playstation
        // 5+", and "joy-con" becomes "joy con".
        flush();
        // Punctuation that means something in a device name stays: "S8+", "12.9".
        out += c == '+' || c == '.' ? c : ' ';
    }
    // The last word has no separator after it; without this call a text of just "ps5" would come
    // back empty.
    flush();
    return out;
}

} // namespace torv::backend
