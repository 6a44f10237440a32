#pragma once

namespace torv::Spacing {

// The spacing scale of layouts, in logical pixels. Gaps a component's design fixes at
// another size live in that component's style struct, named for what they separate.
inline constexpr int xs = 4;
inline constexpr int sm = 8;
inline constexpr int md = 12;
inline constexpr int lg = 16;
inline constexpr int xl = 24;
inline constexpr int xxl = 32;

} // namespace torv::Spacing
