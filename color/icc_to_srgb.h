// Colour profiles embedded in pictures: pixels described by a profile are
// turned into sRGB, the colours every later step assumes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>

namespace tavelin {

// Converts rgba pixels (4 bytes each, alpha kept) described by profile to sRGB
// in place. A grey profile is applied to pictures whose red, green and blue are
// equal (grey pictures expanded to RGB). false, pixels untouched, when the
// profile cannot be used (damaged, or for another kind of colour).
[[nodiscard]] bool rgba_profile_to_srgb(std::span<const std::uint8_t> profile, std::uint8_t* rgba, std::size_t pixels);

// Converts CMYK pixels (4 bytes each; inverted: 255 is no ink, as Adobe
// writes them) described by a CMYK profile into rgba (alpha 255). false when
// the profile cannot be used.
[[nodiscard]] bool cmyk_profile_to_srgb(std::span<const std::uint8_t> profile, bool inverted, const std::uint8_t* cmyk,
                                        std::uint8_t* rgba, std::size_t pixels);

// Thrown by the conversions below where the library that converts profiles
// is opened when one is converted and could not be: what() is the system's
// reason, which names the library.
class ProfileLibraryNotLoaded : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A profile's conversion to sRGB made once and applied to each row of a
// picture as it is decoded. Not usable when the profile is damaged or describes
// another kind of colour.
class ProfileToSrgb {
public:
    ProfileToSrgb();
    ~ProfileToSrgb();
    ProfileToSrgb(ProfileToSrgb&&) noexcept;
    ProfileToSrgb& operator=(ProfileToSrgb&&) noexcept;

    // For rgba rows: an RGB profile, or a grey one (rows of equal red, green, blue).
    [[nodiscard]] static ProfileToSrgb for_rgba(std::span<const std::uint8_t> profile);
    // For CMYK rows (inverted: 255 is no ink).
    [[nodiscard]] static ProfileToSrgb for_cmyk(std::span<const std::uint8_t> profile, bool inverted);

    [[nodiscard]] bool usable() const { return state_ != nullptr; }
    void convert_rgba(std::uint8_t* rgba, std::size_t pixels) const;                            // in place, alpha kept
    void convert_cmyk(const std::uint8_t* cmyk, std::uint8_t* rgba, std::size_t pixels) const;  // alpha 255

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace tavelin
