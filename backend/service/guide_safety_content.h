#pragma once
#include "domain/device_kind.h"
#include "domain/guide_content.h"

#include <string>

namespace torv::backend {

// Puts the server's reviewed safety content into a written guide wherever the writer left it out,
// for the hazards of its kind of device: the lithium-battery warning and a rating of at least
// Moderate; for mains, the capacitor and high-voltage warnings and the step that checks the
// capacitor with a multimeter before the board is touched; for lethal voltages the warning that
// leaves the work to a qualified technician and a rating of at least Difficult. The texts are the
// ones the built-in guides carry; they come first among the warnings. A language model rarely
// writes all of them, and a guide without them is never kept, so safety does not hang on what a
// model happens to write. The server's checks still run afterwards.
void addKindSafety(GuideDraft& draft, const DeviceKind& kind, const std::string& deviceName);

} // namespace torv::backend
