#pragma once
#include <string>
#include <vector>

namespace torv::backend {

// The tables the device classifier reads. Phrases are written as the classifier reads a name:
// lower-case words of letters and digits ("nn sn966s" for "NN-SN966S", "joy con" for "Joy-Con").

// A maker the coach knows.
struct BrandEntry {
    std::string id;
    std::string display;            // "Bosch", for messages
    std::vector<std::string> names; // "black decker", "black and decker"
    std::vector<std::string> kinds; // the kinds it makes that the coach knows
    // What a model of this brand is when nothing else in the name tells: empty when the brand
    // alone does not say (Bosch makes drills, e-bike batteries and dishwashers).
    std::string defaultKind;
};

// A product line: "PowerPack" is an e-bike battery whoever names it.
struct FamilyEntry {
    std::string id;
    std::string phrase;
    std::string kind;
    std::string brand;       // the maker's id; empty when several makers use the name
    bool needsBrand = false; // an ordinary word ("flip", "mini"): a family only next to its maker
    bool namesModel = false; // the name alone is one device ("Steam Deck", "iPhone XR")
};

// A word for what a device is ("microwave", "e bike battery"). A family or a model number named
// beside it decides first, since most such words also name a part ("iPhone 15 battery" is a
// phone); the word decides over them only for the kinds listed in overrides ("Xbox Wireless
// Controller" is a controller, a power tool's "battery" is a product of its own).
struct KindWordEntry {
    std::string phrase;
    std::string kind;
    std::vector<std::string> overrides;
};

// A maker's model-number scheme: one word of the name that matches token (a regular expression
// over the whole word), right after the words of before when set, in a name that names brand
// when set. family groups the models for research; lookup is how their titles are found.
struct ModelPatternEntry {
    std::string brand;
    std::string before;
    std::string token;
    std::string kind;
    std::string family;
    std::string lookup;
};

const std::vector<BrandEntry>& brandTable();
const std::vector<FamilyEntry>& familyTable();
const std::vector<KindWordEntry>& kindWordTable();
const std::vector<ModelPatternEntry>& modelPatternTable();

} // namespace torv::backend
