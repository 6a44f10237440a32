#pragma once
#include "domain/device_kind.h"

#include <string>
#include <string_view>
#include <vector>

namespace torv::backend {

// What the coach makes of a device name, and why.
struct DeviceClassification {
    enum class Outcome {
        Placed,           // a known kind and an exact model
        UnknownDevice,    // no brand, family or kind the coach knows
        NoModel,          // the kind is known but no model is named ("my old laptop")
        BrandWithoutKind, // a known maker of several kinds, and nothing says which
    };
    Outcome outcome = Outcome::UnknownDevice;
    const DeviceKind* kind = nullptr; // set when the kind is known
    std::string brand;                // the maker's id, when named
    // The product line the model belongs to ("bosch_ebike"), with the words its guides' titles
    // are found by; empty when only a kind word or the brand placed it.
    std::string family;
    std::string familyLookup;
    // Which table decided the kind, in words: family "powerpack", model number "qn90b", kind word
    // "monitor", brand "dewalt".
    std::string decidedBy;
    std::vector<std::string> modelTokens; // the words of the name that hold a digit

    bool placed() const { return outcome == Outcome::Placed; }
};

DeviceClassification classifyDevice(std::string_view deviceName);

// What the user is asked to add when a name is not placed.
std::string needsModelMessage(const DeviceClassification& classification,
                              std::string_view deviceName);

} // namespace torv::backend
