#include "color/icc_to_srgb.h"

#include <array>
#include <algorithm>
#include <memory>
#include <type_traits>
#include <vector>

#include <lcms2.h>

namespace tavelin {

namespace {

// Each conversion has a context of its own, so that pictures converted on
// several threads share nothing.
struct ContextCloser {
    void operator()(cmsContext c) const { cmsDeleteContext(c); }
};
struct ProfileCloser {
    void operator()(void* p) const { cmsCloseProfile(p); }
};
struct TransformCloser {
    void operator()(void* t) const { cmsDeleteTransform(t); }
};
using Context = std::unique_ptr<std::remove_pointer_t<cmsContext>, ContextCloser>;
using Profile = std::unique_ptr<void, ProfileCloser>;
using Transform = std::unique_ptr<void, TransformCloser>;

// A transform from the embedded profile to sRGB, or empty when the profile is
// damaged or describes another kind of colour than `space`.
struct ToSrgb {
    Context context{cmsCreateContext(nullptr, nullptr)};
    Transform transform;

    ToSrgb(std::span<const std::uint8_t> bytes, cmsColorSpaceSignature space, cmsUInt32Number in_format,
           cmsUInt32Number out_format, cmsUInt32Number flags) {
        if (!context || bytes.empty()) return;
        Profile source{cmsOpenProfileFromMemTHR(context.get(), bytes.data(), static_cast<cmsUInt32Number>(bytes.size()))};
        if (!source || cmsGetColorSpace(source.get()) != space) return;
        Profile srgb{cmsCreate_sRGBProfileTHR(context.get())};
        if (!srgb) return;
        transform.reset(cmsCreateTransformTHR(context.get(), source.get(), in_format, srgb.get(), out_format,
                                              INTENT_PERCEPTUAL, flags));
    }
};

constexpr std::size_t chunk_pixels = 4096;

bool rgb_profile(std::span<const std::uint8_t> profile, std::uint8_t* rgba, std::size_t pixels) {
    ToSrgb to_srgb(profile, cmsSigRgbData, TYPE_RGBA_8, TYPE_RGBA_8, cmsFLAGS_COPY_ALPHA);
    if (!to_srgb.transform) return false;
    std::vector<std::uint8_t> out(chunk_pixels * 4);
    for (std::size_t at = 0; at < pixels; at += chunk_pixels) {
        const std::size_t n = std::min(chunk_pixels, pixels - at);
        cmsDoTransform(to_srgb.transform.get(), rgba + at * 4, out.data(), static_cast<cmsUInt32Number>(n));
        std::copy(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n * 4), rgba + at * 4);
    }
    return true;
}

// A grey profile maps 256 grey levels: the table of their sRGB colours is
// applied through the red sample.
bool grey_profile(std::span<const std::uint8_t> profile, std::uint8_t* rgba, std::size_t pixels) {
    ToSrgb to_srgb(profile, cmsSigGrayData, TYPE_GRAY_8, TYPE_RGB_8, 0);
    if (!to_srgb.transform) return false;
    std::array<std::uint8_t, 256> levels{};
    for (std::size_t i = 0; i < levels.size(); ++i) levels[i] = static_cast<std::uint8_t>(i);
    std::array<std::uint8_t, 256 * 3> colours{};
    cmsDoTransform(to_srgb.transform.get(), levels.data(), colours.data(), 256);
    for (std::size_t p = 0; p < pixels; ++p) {
        std::uint8_t* px = rgba + p * 4;
        const std::size_t grey = px[0];
        for (std::size_t c = 0; c < 3; ++c) px[c] = colours[grey * 3 + c];
    }
    return true;
}

}  // namespace

bool rgba_profile_to_srgb(std::span<const std::uint8_t> profile, std::uint8_t* rgba, std::size_t pixels) {
    return rgb_profile(profile, rgba, pixels) || grey_profile(profile, rgba, pixels);
}

bool cmyk_profile_to_srgb(std::span<const std::uint8_t> profile, bool inverted, const std::uint8_t* cmyk,
                          std::uint8_t* rgba, std::size_t pixels) {
    ToSrgb to_srgb(profile, cmsSigCmykData, inverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8, TYPE_RGBA_8, 0);
    if (!to_srgb.transform) return false;
    for (std::size_t p = 0; p < pixels; ++p) rgba[p * 4 + 3] = 255;
    for (std::size_t at = 0; at < pixels; at += chunk_pixels) {
        const std::size_t n = std::min(chunk_pixels, pixels - at);
        cmsDoTransform(to_srgb.transform.get(), cmyk + at * 4, rgba + at * 4, static_cast<cmsUInt32Number>(n));
    }
    return true;
}

}  // namespace tavelin
