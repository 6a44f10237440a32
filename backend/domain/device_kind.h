#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace torv::backend {

// What can hurt the person who opens a device. It decides the warnings and steps that every guide
// for it must carry, whoever wrote the guide.
struct DeviceHazards {
    bool lithiumPack = false; // a lithium-ion cell or pack inside
    bool mains = false;       // mains voltage inside: an internal power supply and its capacitors
    // Stores or makes voltages that kill even when unplugged (TV and monitor power boards, the
    // microwave's capacitor, a PC power supply, a CRT's anode): the strongest warnings.
    bool highVoltage = false;
};

// One kind of device the coach knows how to open.
struct DeviceKind {
    std::string id;         // "ebike_battery"
    std::string label;      // "e-bike battery", for messages and the writer
    std::string templateId; // the local coach's template for it
    std::string outline;    // the illustrator's outline for its steps
    DeviceHazards hazards;
};

const std::vector<DeviceKind>& deviceKindTable();
// Null for an id that is not in the table.
const DeviceKind* findDeviceKind(std::string_view id);

} // namespace torv::backend
