/*
 * Works out from a free-text device name what kind of device it is and whether an exact model is
 * named. The name is split into words and searched for brands first, because the brands found
 * filter the families and model-number schemes. A family decides the kind before a model number
 * does, a kind word fills the gap or overrides them where its entry allows, and a brand's default
 * comes last. The outcome then drives needsModelMessage, which words what the user should add. The
 * catalog is prepared on the first call and only read after that.
 */
#include "domain/device_classifier.h"

#include "domain/device_catalog.h"
#include "domain/search_index.h"

#include <algorithm>
#include <regex>

namespace torv::backend {

namespace {

using Words = std::vector<std::string>;

// A half-open range of word positions: "steam deck" in "valve steam deck" is {1, 3}, of length 2.
struct Span {
    size_t begin = 0;
    size_t end = 0;
    size_t length() const { return end - begin; }
};

// Phrases are read like names, so "Insta360" in the table meets "insta360" in a name.
Words phraseWords(const std::string& phrase) { return deviceWords(phrase, true); }

std::vector<Span> occurrences(const Words& words, const Words& phrase)
{
    // An empty phrase would match at every position, so it is turned away before the loop.
    std::vector<Span> out;
    if (phrase.empty() || phrase.size() > words.size())
        return out;
    // Whole words are compared, so "flip" is not found in "flipper". Every position is kept,
    // because betterHit later prefers the last of equally long hits.
    for (size_t i = 0; i + phrase.size() <= words.size(); ++i) {
        if (std::equal(phrase.begin(), phrase.end(), words.begin() + static_cast<long>(i)))
            out.push_back({i, i + phrase.size()});
    }
    return out;
}

bool hasDigit(std::string_view word)
{
    return std::any_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A bare year says which model only next to a brand or a family ("MacBook Pro 2019"); alone
// ("my old laptop 2015") it names nothing.
bool isYear(std::string_view word)
{
    if (word.size() != 4 ||
        !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    // The check above leaves exactly four ASCII digits, so stoi can neither throw nor overflow
    // here.
    const int year = std::stoi(std::string(word));
    return year >= 1970 && year <= 2039;
}

template <class T> bool contains(const std::vector<T>& items, const T& item)
{
    return std::find(items.begin(), items.end(), item) != items.end();
}

// The tables with their phrases split once and their patterns compiled once.
struct Prepared {
    struct Brand {
        // The entry pointers of these structs point into the catalog's own vectors, which must
        // therefore stay alive and unchanged as long as the prepared tables do.
        const BrandEntry* entry;
        std::vector<Words> names;
    };
    struct Family {
        const FamilyEntry* entry;
        Words phrase;
    };
    struct KindWord {
        const KindWordEntry* entry;
        Words phrase;
    };
    struct Pattern {
        const ModelPatternEntry* entry;
        std::regex token;
    };
    std::vector<Brand> brands;
    std::vector<Family> families;
    std::vector<KindWord> kindWords;
    std::vector<Pattern> patterns;
};

const Prepared& prepared()
{
    // A local static is built once, even when several threads make the first call together. A
    // malformed token in the pattern table makes std::regex throw out of that call, and the next
    // call tries to build the tables again.
    static const Prepared tables = [] {
        Prepared p;
        for (const auto& b : brandTable()) {
            Prepared::Brand brand{&b, {}};
            for (const auto& name : b.names)
                brand.names.push_back(phraseWords(name));
            p.brands.push_back(std::move(brand));
        }
        for (const auto& f : familyTable())
            p.families.push_back({&f, phraseWords(f.phrase)});
        for (const auto& k : kindWordTable())
            p.kindWords.push_back({&k, phraseWords(k.phrase)});
        for (const auto& m : modelPatternTable())
            p.patterns.push_back({&m, std::regex(m.token, std::regex::ECMAScript)});
        return p;
    }();
    return tables;
}

struct FamilyHit {
    const FamilyEntry* entry;
    Span span;
};

struct KindWordHit {
    const KindWordEntry* entry;
    Span span;
};

// The longest wins, and of equal ones the last: the head of an English name stands at its end
// ("Nintendo Switch Joy-Con" is a Joy-Con).
template <class Hit> bool betterHit(const Hit& candidate, const Hit* best)
{
    // Strictly better only: for two hits on the same span the answer is false both ways, so the
    // one found first stays, and std::sort gets the strict order it requires.
    return best == nullptr || candidate.span.length() > best->span.length() ||
           (candidate.span.length() == best->span.length() &&
            candidate.span.begin > best->span.begin);
}

// A null entry means that no word matched; the word is kept to explain the decision in decidedBy.
struct PatternHit {
    const ModelPatternEntry* entry = nullptr;
    std::string word;
};

// Longer words are no model numbers; the bound also keeps the matcher's recursion shallow on
// titles of any length.
constexpr size_t kMaxModelWordLength = 32;

PatternHit matchPattern(const Prepared::Pattern& pattern, const Words& words)
{
    const auto& p = *pattern.entry;
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i].size() > kMaxModelWordLength)
            continue;
        // The first word has nothing before it, so it can never match a scheme that sets before.
        if (!p.before.empty() && (i == 0 || words[i - 1] != p.before))
            continue;
        // regex_match must cover the whole word; a token that fits only part of a longer word does
        // not count.
        if (std::regex_match(words[i], pattern.token))
            return {&p, words[i]};
    }
    return {};
}

std::string joinLabels(const std::vector<std::string>& kinds)
{
    std::string out;
    for (size_t i = 0; i < kinds.size(); ++i) {
        const auto* kind = findDeviceKind(kinds[i]);
        if (kind == nullptr)
            continue;
        // The separator goes in front of each label but the first: phone, tablet and laptop become
        // "phone, tablet and laptop". Ids without a known kind are skipped.
        if (!out.empty())
            out += i + 1 == kinds.size() ? " and " : ", ";
        out += kind->label;
    }
    return out;
}

using Brands = std::vector<const BrandEntry*>;

bool named(const Brands& brands, const std::string& id)
{
    return std::any_of(brands.begin(), brands.end(),
                       [&](const BrandEntry* b) { return b->id == id; });
}

Brands namedBrands(const Prepared& tables, const Words& words)
{
    // The result follows the order of the brand table, not of the name, and holds each entry once
    // however often it is named.
    Brands brands;
    for (const auto& brand : tables.brands) {
        const bool found = std::any_of(brand.names.begin(), brand.names.end(), [&](const Words& n) {
            return !occurrences(words, n).empty();
        });
        if (found)
            brands.push_back(brand.entry);
    }
    return brands;
}

// A family counts next to its own maker or next to none: "Netgear GS308 Switch" is no Nintendo.
std::vector<FamilyHit> familyHits(const Prepared& tables, const Words& words, const Brands& brands)
{
    std::vector<FamilyHit> hits;
    for (const auto& family : tables.families) {
        const auto& f = *family.entry;
        // A family that needs its brand is dropped unless that brand is named. The next test drops
        // a family whose maker is known when the name mentions only other brands; with no brand
        // named at all, it lets the family through.
        if (f.needsBrand && !named(brands, f.brand))
            continue;
        if (!f.brand.empty() && !brands.empty() && !named(brands, f.brand))
            continue;
        for (const auto& span : occurrences(words, family.phrase))
            hits.push_back({&f, span});
    }
    return hits;
}

// The first scheme of the table that a word matches, as split or as typed.
PatternHit firstPattern(const Prepared& tables, const Words& words, const Words& typed,
                        const Brands& brands)
{
    // Table order outranks the word lists: an earlier scheme that matches only the typed words
    // still beats a later one that matches the split words. More specific schemes therefore belong
    // higher in the table.
    for (const auto& p : tables.patterns) {
        if (!p.entry->brand.empty() && !named(brands, p.entry->brand))
            continue;
        for (const Words* list : {&words, &typed}) {
            auto hit = matchPattern(p, *list);
            if (hit.entry != nullptr)
                return hit;
        }
    }
    return {};
}

// Every kind word of the name, the one that decides first.
std::vector<KindWordHit> kindWordHits(const Prepared& tables, const Words& words)
{
    std::vector<KindWordHit> hits;
    for (const auto& word : tables.kindWords) {
        for (const auto& span : occurrences(words, word.phrase))
            hits.push_back({word.entry, span});
    }
    std::sort(hits.begin(), hits.end(),
              [](const KindWordHit& a, const KindWordHit& b) { return betterHit(a, &b); });
    return hits;
}

} // namespace

DeviceClassification classifyDevice(std::string_view deviceName)
{
    const auto& tables = prepared();
    // Glued words come apart for phrases ("iPhone15"); model numbers are matched whole as typed
    // too ("DCD771" would otherwise read as "dcd 771").
    const Words words = deviceWords(deviceName, true);
    const Words typed = deviceWords(deviceName, false);
    DeviceClassification out;
    // Taken from the split words, so "iPhone15" contributes "15" and not the glued word.
    for (const auto& w : words) {
        if (hasDigit(w))
            out.modelTokens.push_back(w);
    }
    const Brands brands = namedBrands(tables, words);
    const auto families = familyHits(tables, words, brands);
    const FamilyHit* family = nullptr;
    bool namesModel = false;
    for (const auto& hit : families) {
        if (betterHit(hit, family))
            family = &hit;
        // Any family hit that names a model counts here, even one that loses to a longer hit and
        // does not decide the kind.
        namesModel = namesModel || hit.entry->namesModel;
    }
    const PatternHit patternHit = firstPattern(tables, words, typed, brands);
    const ModelPatternEntry* pattern = patternHit.entry;

    const DeviceKind* kind = nullptr;
    // When both a family and a model number are found the family decides the kind, but the pattern
    // still proves below that a model was named.
    if (family != nullptr) {
        kind = findDeviceKind(family->entry->kind);
        out.family = family->entry->id;
        out.familyLookup = family->entry->phrase;
        out.decidedBy = "family \"" + family->entry->phrase + "\"";
    } else if (pattern != nullptr) {
        kind = findDeviceKind(pattern->kind);
        out.family = pattern->family;
        out.familyLookup = pattern->lookup;
        out.decidedBy = "model number \"" + patternHit.word + "\"";
    }

    for (const auto& hit : kindWordHits(tables, words)) {
        // Without a kind so far, the best kind word decides at once. Otherwise a word must list
        // the current kind in its overrides: in "iPhone 15 battery" the word "battery" is passed
        // over and the device stays a phone.
        if (kind != nullptr && !contains(hit.entry->overrides, kind->id))
            continue;
        if (kind != nullptr) {
            // What the family is for no longer applies: its guides are of another kind.
            out.family.clear();
            out.familyLookup.clear();
        }
        kind = findDeviceKind(hit.entry->kind);
        out.decidedBy = "kind word \"" + hit.entry->phrase + "\"";
        // One override at most: going on would test the remaining words against the new kind.
        break;
    }

    // The last resort, taken from the first named brand in table order that has a default; once a
    // kind is set, later brands change nothing.
    for (const auto* brand : brands) {
        if (kind == nullptr && !brand->defaultKind.empty()) {
            kind = findDeviceKind(brand->defaultKind);
            out.decidedBy = "brand \"" + brand->id + "\"";
        }
    }
    if (!brands.empty())
        out.brand = brands.front()->id;
    if (kind == nullptr) {
        out.outcome = brands.empty() ? DeviceClassification::Outcome::UnknownDevice
                                     : DeviceClassification::Outcome::BrandWithoutKind;
        return out;
    }
    out.kind = kind;

    bool identified = namesModel || pattern != nullptr;
    for (const auto& token : out.modelTokens) {
        // A digit word that is no year is enough by itself. "my old laptop 2015" has only a year,
        // with no brand or family, and ends as NoModel; "MacBook Pro 2019" has a family, so its
        // year counts.
        if (!isYear(token) || !brands.empty() || family != nullptr)
            identified = true;
    }
    out.outcome =
        identified ? DeviceClassification::Outcome::Placed : DeviceClassification::Outcome::NoModel;
    return out;
}

std::string needsModelMessage(const DeviceClassification& c, std::string_view deviceName)
{
    const std::string name(deviceName);
    switch (c.outcome) {
    case DeviceClassification::Outcome::Placed: return {};
    case DeviceClassification::Outcome::UnknownDevice:
        return "The coach can't tell what kind of device \"" + name +
               "\" is, so it won't guess at a guide. Add the brand and what it is, for example \"" +
               name + " laptop\" or \"" + name + " drill\".";
    case DeviceClassification::Outcome::NoModel:
        // Reads c.kind without a null check: classifyDevice sets the kind before it gives NoModel,
        // and a classification built by hand must do the same.
        return "Add the brand and exact model of the " + c.kind->label +
               " (its model name or number), so the guide fits it.";
    case DeviceClassification::Outcome::BrandWithoutKind:
        for (const auto& brand : brandTable()) {
            if (brand.id == c.brand) {
                return brand.display + " makes several kinds of device (" +
                       joinLabels(brand.kinds) + "). Add which one \"" + name +
                       "\" is, or its full model name.";
            }
        }
        break;
    }
    // Reached when the brand's id is not in the table, so the user still gets a request that can
    // be acted on.
    return "Add the exact brand and model of the device.";
}

} // namespace torv::backend
