/*
 * Makes generated repair guides for load tests by crossing a fixed table of devices with a fixed
 * list of repairs. The table is flattened into a list of full device names, and a guide's running
 * number picks both the name and the repair. Nothing random enters that choice, so a number gives
 * the same title however the range is cut into parts. The local template supplies the body, and
 * title and tier are overwritten before the draft becomes JSON.
 */
#include "seed/sample_library.h"

#include "domain/guide_content.h"
#include "service/coach_knowledge.h"
#include "service/local_guide_writer.h"

#include <array>
#include <string>

namespace torv::backend {

namespace {

// Brand, line and model are joined into the device name; an empty line or model is a legal entry.
// The pointers refer to string literals, so nothing here owns text.
struct Family {
    const char* brand;
    const char* line;
    const char* category;
    std::vector<const char*> models;
};

// Built on the first call and then shared by reference. The entries' order and number are part of
// the result: adding, moving or removing a model changes which device a guide number stands for.
const std::vector<Family>& families()
{
    static const std::vector<Family> f{
        {"Apple",
         "iPhone",
         "phone",
         {"4",          "4S",         "5",       "5S",         "5C",         "6",      "6 Plus",
          "6S",         "6S Plus",    "SE",      "7",          "7 Plus",     "8",      "8 Plus",
          "X",          "XR",         "XS",      "XS Max",     "11",         "11 Pro", "11 Pro Max",
          "12 mini",    "12",         "12 Pro",  "12 Pro Max", "13 mini",    "13",     "13 Pro",
          "13 Pro Max", "14",         "14 Plus", "14 Pro",     "14 Pro Max", "15",     "15 Plus",
          "15 Pro",     "15 Pro Max", "16",      "16 Pro"}},
        {"Samsung",
         "Galaxy",
         "phone",
         {"S5",  "S6",        "S7",     "S7 Edge",   "S8",      "S8+",       "S9",      "S9+",
          "S10", "S10e",      "S20",    "S20 FE",    "S21",     "S21 Ultra", "S22",     "S22 Ultra",
          "S23", "S23 Ultra", "S24",    "S24 Ultra", "A12",     "A32",       "A52",     "A53",
          "A54", "Note 8",    "Note 9", "Note 10",   "Note 20", "Z Flip 3",  "Z Fold 3"}},
        {"Google",
         "Pixel",
         "phone",
         {"2", "2 XL", "3", "3a", "4", "4a", "5", "6", "6 Pro", "6a", "7", "7 Pro", "7a", "8",
          "8 Pro"}},
        {"OnePlus",
         "",
         "phone",
         {"5T", "6", "6T", "7 Pro", "7T", "8", "8 Pro", "8T", "9", "9 Pro", "10 Pro", "Nord"}},
        {"Motorola",
         "Moto",
         "phone",
         {"G7", "G8", "G9 Play", "G Power", "G Stylus", "E6", "Edge", "Razr"}},
        {"Apple",
         "MacBook Pro",
         "laptop",
         {"13\" 2016", "13\" 2017", "15\" 2017", "13\" 2019", "16\" 2019", "13\" M1", "14\" M1 Pro",
          "16\" M1 Max", "14\" M2 Pro", "14\" M3"}},
        {"Apple",
         "MacBook Air",
         "laptop",
         {"11\" 2015", "13\" 2017", "13\" 2018", "13\" 2020", "M1", "M2", "M3", "15\" M2"}},
        {"Dell",
         "XPS",
         "laptop",
         {"13 9343", "13 9350", "13 9360", "13 9370", "13 9380", "13 9300", "13 9310", "15 9550",
          "15 9560", "15 9570", "15 9500", "17 9700"}},
        {"Lenovo",
         "ThinkPad",
         "laptop",
         {"T440", "T450", "T460", "T470", "T480", "T490", "X220", "X230", "X240", "X250", "X260",
          "X270", "X280", "X1 Carbon Gen 6", "X1 Carbon Gen 9"}},
        {"HP", "Spectre", "laptop", {"x360 13", "x360 14", "x360 15"}},
        {"Apple",
         "iPad",
         "tablet",
         {"Air", "Air 2", "Air 4", "Air 5", "Pro 11", "Pro 12.9", "mini 4", "mini 5", "mini 6",
          "6th Gen", "7th Gen", "8th Gen", "9th Gen", "10th Gen"}},
        {"Microsoft",
         "Surface",
         "tablet",
         {"Pro 3", "Pro 4", "Pro 5", "Pro 6", "Pro 7", "Pro 8", "Pro 9", "Go", "Go 2", "Go 3"}},
        {"Sony",
         "PlayStation",
         "console",
         {"2", "3", "3 Slim", "4", "4 Slim", "4 Pro", "5", "5 Slim", "5 Digital Edition"}},
        {"Microsoft", "Xbox", "console", {"360", "One", "One S", "One X", "Series S", "Series X"}},
        {"Nintendo", "Switch", "handheld", {"", "Lite", "OLED"}},
        {"Nintendo", "Game Boy", "handheld", {"", "Color", "Advance", "Advance SP", "Pocket"}},
        {"Valve", "Steam Deck", "handheld", {"", "OLED"}},
        {"GoPro", "HERO", "camera", {"3", "3+", "4", "5", "6", "7", "8", "9", "10", "11", "12"}},
        {"Canon", "EOS", "camera", {"Rebel T5", "Rebel T6", "Rebel T7", "80D", "90D", "R6", "M50"}},
        {"Nikon", "", "camera", {"D3200", "D3400", "D3500", "D5300", "D7500", "Z6", "Z50"}},
        {"DJI",
         "",
         "drone",
         {"Mini 2", "Mini 3", "Mini 3 Pro", "Mini 4 Pro", "Mavic Air 2", "Air 2S", "Mavic 3",
          "Phantom 4", "Spark", "Avata"}},
        {"Apple",
         "Watch",
         "watch",
         {"Series 3", "Series 4", "Series 5", "Series 6", "Series 7", "SE", "Ultra"}},
        {"Fitbit",
         "",
         "watch",
         {"Charge 3", "Charge 4", "Charge 5", "Versa 2", "Versa 3", "Sense", "Inspire 2"}},
        {"Apple", "AirPods", "earbuds", {"1st Gen", "2nd Gen", "3rd Gen", "Pro", "Pro 2", "Max"}},
        {"Sony", "WH-1000XM", "headphones", {"2", "3", "4", "5"}},
        {"JBL",
         "",
         "speaker",
         {"Flip 4", "Flip 5", "Flip 6", "Charge 4", "Charge 5", "Clip 4", "Go 3", "Xtreme 3"}},
        {"Amazon",
         "Kindle",
         "ereader",
         {"Paperwhite 3", "Paperwhite 4", "Paperwhite 5", "Oasis 2", "Oasis 3", "Basic 10th Gen"}},
        {"Meta", "Quest", "vr", {"2", "3", "Pro"}},
        {"Sony", "DualSense", "controller", {"Controller", "Edge Controller"}},
        {"Microsoft",
         "Xbox",
         "controller",
         {"One Controller", "Elite Controller", "Elite Series 2 Controller",
          "Wireless Controller"}},
    };
    return f;
}

// A guide's number selects a position here, so reordering renames guides. Keep the 14 equal to the
// names listed: with fewer names the rest would be null pointers, which cannot be appended to a
// title.
constexpr std::array<const char*, 14> kRepairs{"Teardown",
                                               "Battery Replacement",
                                               "Screen Replacement",
                                               "Charging Port Replacement",
                                               "Fan Replacement",
                                               "Back Glass Replacement",
                                               "Camera Replacement",
                                               "Speaker Replacement",
                                               "Logic Board Replacement",
                                               "SSD Replacement",
                                               "Thermal Paste Replacement",
                                               "Button Replacement",
                                               "Display Assembly Replacement",
                                               "Joystick Replacement"};

} // namespace

std::vector<TeardownRecord> syntheticLibrary(int count, std::int64_t firstId)
{
    return syntheticLibraryPart(0, count, firstId);
}

// Needs from and count not negative and their sum within int. The device list is rebuilt on each
// call, a cost per part and not per guide.
std::vector<TeardownRecord> syntheticLibraryPart(int from, int count, std::int64_t firstId)
{
    std::vector<std::string> devices;
    for (const auto& family : families()) {
        for (const auto* model : family.models) {
            std::string name = family.brand;
            // Tests the first character, so that an empty line adds no double space: OnePlus with
            // 5T gives "OnePlus 5T".
            if (*family.line)
                name += std::string(" ") + family.line;
            // An empty model is the plain product, as in "Nintendo Switch".
            if (*model)
                name += std::string(" ") + model;
            devices.push_back(name);
        }
    }
    std::vector<TeardownRecord> records;
    records.reserve(static_cast<size_t>(count));
    for (int i = from; i < from + count; ++i) {
        // The table yields 284 names, so number 284 is the first device again.
        const auto& device = devices[static_cast<size_t>(i) % devices.size()];
        // The repair moves on by one per full round of devices; the 7 sets odd numbers half the
        // list apart from even ones. Number 0 is "Apple iPhone 4 Teardown", number 1 takes index
        // 7, "Apple iPhone 4S Speaker Replacement", and 284 gives 1 + 1988, index 1, "Apple iPhone
        // 4 Battery Replacement". After 14 rounds, 3976 guides, titles repeat under new ids.
        const auto* repair =
            kRepairs[(static_cast<size_t>(i) / devices.size() + static_cast<size_t>(i) * 7) %
                     kRepairs.size()];
        GuideDraft draft = guideFromTemplate(categoryForDevice(device), device);
        // Set before guideContentJson reads the draft, so the JSON and the record come from the
        // same values.
        draft.title = device + " " + repair;
        draft.confidenceTier = "VERIFIED GUIDE";
        TeardownRecord r;
        // Uses the absolute number, so separate ranges get separate ids: from 500 with firstId
        // 100000 starts at 100500.
        r.id = firstId + i;
        r.title = draft.title;
        r.difficulty = draft.difficulty;
        r.device = device;
        r.category = draft.deviceKind;
        r.contentJson = guideContentJson(draft).dump();
        records.push_back(std::move(r));
    }
    return records;
}

} // namespace torv::backend
