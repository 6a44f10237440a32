#pragma once
#include <string>
#include <string_view>

namespace torv::backend {

// True when a device name is not an exact model: a bare brand, a product family or a kind of
// device. The same rule the app applies before asking, so the server never writes a guide the
// app would have refused to request.
bool isVagueDeviceName(std::string_view name);

// Case and spacing folded: "  iPhone   15 pro" and "iphone 15 Pro" share one guide.
std::string deviceModelKey(std::string_view name);

} // namespace torv::backend
