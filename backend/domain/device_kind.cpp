/*
 * Holds the fixed table of device kinds and finds a kind by its id. Each row ties the id to a
 * label for messages, a template, an outline and one of four hazard sets, so the hazards of a
 * device follow from its kind alone. Kinds may share a template or an outline, but ids must stay
 * unique, because the search returns the first match.
 */
#include "domain/device_kind.h"

namespace torv::backend {

namespace {

// Hazards not named in an initializer keep their default of false.
constexpr DeviceHazards kLithium{.lithiumPack = true};
constexpr DeviceHazards kMains{.mains = true};
// Sets mains as well, so code that tests only mains also covers TVs, microwave ovens and power
// supplies.
constexpr DeviceHazards kHighVoltage{.mains = true, .highVoltage = true};
constexpr DeviceHazards kLowVoltage{};

} // namespace

const std::vector<DeviceKind>& deviceKindTable()
{
    // Columns are id, label, templateId, outline and hazards. Template and outline are chosen
    // separately: "crt" has its own template but is drawn with the "tv" outline. Being static and
    // const, the table never moves, so pointers to its rows stay valid while the program runs.
    static const std::vector<DeviceKind> kinds{
        {"phone", "phone", "phone", "phone", kLithium},
        {"tablet", "tablet", "tablet", "tablet", kLithium},
        {"ereader", "e-reader", "ereader", "ereader", kLithium},
        {"laptop", "laptop", "laptop", "laptop", kLithium},
        {"handheld", "handheld console", "handheld", "handheld", kLithium},
        {"controller", "game controller", "controller", "controller", kLithium},
        {"camera", "camera", "camera", "camera", kLithium},
        {"drone", "drone", "drone", "drone", kLithium},
        {"watch", "smartwatch", "watch", "watch", kLithium},
        {"earbuds", "pair of earbuds", "earbuds", "earbuds", kLithium},
        {"headphones", "pair of headphones", "headphones", "headphones", kLithium},
        {"speaker", "portable speaker", "speaker", "speaker", kLithium},
        {"vr", "VR headset", "vr", "vr", kLithium},
        {"robot_vacuum", "robot vacuum", "round", "round", kLithium},
        {"media_player", "media player", "generic", "box", kLithium},
        {"power_tool", "cordless power tool", "tool", "tool", kLithium},
        {"battery_pack", "battery pack", "battery_pack", "box", kLithium},
        {"ebike_battery", "e-bike battery", "battery_pack", "box", kLithium},
        {"power_bank", "power bank", "battery_pack", "box", kLithium},
        {"escooter", "electric scooter", "battery_pack", "box", kLithium},
        {"stick_vacuum", "cordless vacuum", "battery_pack", "box", kLithium},
        {"console", "game console", "console", "console", kMains},
        {"smart_speaker", "mains-powered speaker", "mains", "speaker", kMains},
        {"desktop", "desktop computer", "mains", "box", kMains},
        {"printer", "printer", "mains", "box", kMains},
        {"kitchen", "kitchen appliance", "mains", "box", kMains},
        {"appliance", "household appliance", "mains", "box", kMains},
        {"tv", "TV", "tv", "tv", kHighVoltage},
        {"monitor", "monitor", "tv", "tv", kHighVoltage},
        {"microwave", "microwave oven", "microwave", "box", kHighVoltage},
        {"psu", "power supply unit", "psu", "box", kHighVoltage},
        {"crt", "CRT", "crt", "tv", kHighVoltage},
        {"network", "router or modem", "box", "box", kLowVoltage},
        {"storage", "drive", "box", "box", kLowVoltage},
        {"gpu", "graphics card", "box", "box", kLowVoltage},
        {"peripheral", "keyboard or mouse", "box", "box", kLowVoltage},
        {"streaming", "streaming device", "box", "box", kLowVoltage},
        {"smart_home", "smart home device", "box", "round", kLowVoltage},
        {"calculator", "calculator", "box", "box", kLowVoltage},
    };
    return kinds;
}

const DeviceKind* findDeviceKind(std::string_view id)
{
    for (const auto& kind : deviceKindTable()) {
        // The match is exact and case-sensitive: "tv" is found, "TV" is not. The loop variable
        // must stay a reference, or the returned address would be that of a copy that is gone.
        if (kind.id == id)
            return &kind;
    }
    return nullptr;
}

} // namespace torv::backend
