// Colour profiles embedded in pictures: pixels described by a profile are
// turned into sRGB, the colours every later step assumes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tavelin {

// Converts rgba pixels (4 bytes each, alpha kept) described by profile to sRGB
// in place. A grey profile is applied to pictures whose red, green and blue are
// equal (grey pictures expanded to RGB). false, pixels untouched, when the
// profile cannot be used (damaged, or for another kind of colour).
[[nodiscard]] bool rgba_profile_to_srgb(std::span<const std::uint8_t> profile, std::uint8_t* rgba,
                                        std::size_t pixels);

// Converts CMYK pixels (4 bytes each; inverted: 255 is no ink, as Adobe
// writes them) described by a CMYK profile into rgba (alpha 255). false when
// the profile cannot be used.
[[nodiscard]] bool cmyk_profile_to_srgb(std::span<const std::uint8_t> profile, bool inverted,
                                        const std::uint8_t* cmyk, std::uint8_t* rgba, std::size_t pixels);

}  // namespace tavelin
