#include "color/icc_to_srgb.h"

#include <array>
#include <algorithm>
#include <memory>
#include <type_traits>
#include <vector>

#include <lcms2.h>

#include "core/library_calls.h"

namespace tavelin {

namespace {

// Every function of LittleCMS the conversions call.
#define TAVELIN_LCMS2_CALLS(call)                                                                                  \
    call(cmsCreateContext) call(cmsDeleteContext) call(cmsOpenProfileFromMemTHR) call(cmsCloseProfile)             \
        call(cmsGetColorSpace) call(cmsCreate_sRGBProfileTHR) call(cmsCreateTransformTHR) call(cmsDeleteTransform) \
            call(cmsDoTransform)

TAVELIN_CALL_TABLE(Lcms, TAVELIN_LCMS2_CALLS)

// Each conversion has a context of its own, so that pictures converted on
// several threads share nothing.
using Context = std::unique_ptr<std::remove_pointer_t<cmsContext>, decltype(Lcms::cmsDeleteContext)>;
using Profile = std::unique_ptr<void, decltype(Lcms::cmsCloseProfile)>;
using Transform = std::unique_ptr<void, decltype(Lcms::cmsDeleteTransform)>;

// A transform from the embedded profile to sRGB, or empty when the profile is
// damaged or describes another kind of colour than `space`.
struct ToSrgb {
    Context context;
    Transform transform;

    ToSrgb(const Lcms& lcms, std::span<const std::uint8_t> bytes, cmsColorSpaceSignature space,
           cmsUInt32Number in_format, cmsUInt32Number out_format, cmsUInt32Number flags)
        : context(lcms.cmsCreateContext(nullptr, nullptr), lcms.cmsDeleteContext),
          transform(nullptr, lcms.cmsDeleteTransform) {
        if (!context || bytes.empty()) return;
        Profile source{lcms.cmsOpenProfileFromMemTHR(context.get(), bytes.data(),
                                                     static_cast<cmsUInt32Number>(bytes.size())),
                       lcms.cmsCloseProfile};
        if (!source || lcms.cmsGetColorSpace(source.get()) != space) return;
        Profile srgb{lcms.cmsCreate_sRGBProfileTHR(context.get()), lcms.cmsCloseProfile};
        if (!srgb) return;
        transform.reset(lcms.cmsCreateTransformTHR(context.get(), source.get(), in_format, srgb.get(), out_format,
                                                   INTENT_PERCEPTUAL, flags));
    }
};

// Pixels a transform takes at once (on the stack: helper threads have small ones).
constexpr std::size_t chunk_pixels = 1024;

}  // namespace

// A transform, or for a grey profile the sRGB colours of its 256 levels.
// The library stays open while the conversion is kept (it is declared first,
// so it is closed last).
struct ProfileToSrgb::State {
    State(std::span<const std::uint8_t> profile, cmsColorSpaceSignature space, cmsUInt32Number in_format,
          cmsUInt32Number out_format, cmsUInt32Number flags, bool grey_levels);

    Lcms lcms;
    ToSrgb to_srgb;
    bool grey = false;
    std::array<std::uint8_t, 256 * 3> colours{};
};

ProfileToSrgb::ProfileToSrgb() = default;
ProfileToSrgb::~ProfileToSrgb() = default;
ProfileToSrgb::ProfileToSrgb(ProfileToSrgb&&) noexcept = default;
ProfileToSrgb& ProfileToSrgb::operator=(ProfileToSrgb&&) noexcept = default;

namespace {

// The library, once it is known to be open with every function the
// conversions call; else why not, thrown.
const Lcms& loaded(const Lcms& lcms) {
    if (const std::string missing = lcms.missing(); !missing.empty()) throw ProfileLibraryNotLoaded(missing);
    return lcms;
}

}  // namespace

ProfileToSrgb::State::State(std::span<const std::uint8_t> profile, cmsColorSpaceSignature space,
                            cmsUInt32Number in_format, cmsUInt32Number out_format, cmsUInt32Number flags,
                            bool grey_levels)
    : to_srgb(loaded(lcms), profile, space, in_format, out_format, flags), grey(grey_levels) {}

ProfileToSrgb ProfileToSrgb::for_rgba(std::span<const std::uint8_t> profile) {
    if (profile.empty()) return {};
    ProfileToSrgb p;
    p.state_ = std::make_unique<State>(profile, cmsSigRgbData, TYPE_RGBA_8, TYPE_RGBA_8, cmsFLAGS_COPY_ALPHA, false);
    if (p.state_->to_srgb.transform) return p;
    p.state_ = std::make_unique<State>(profile, cmsSigGrayData, TYPE_GRAY_8, TYPE_RGB_8, 0, true);
    if (!p.state_->to_srgb.transform) return {};
    std::array<std::uint8_t, 256> levels{};
    for (std::size_t i = 0; i < levels.size(); ++i) levels[i] = static_cast<std::uint8_t>(i);
    p.state_->lcms.cmsDoTransform(p.state_->to_srgb.transform.get(), levels.data(), p.state_->colours.data(), 256);
    return p;
}

ProfileToSrgb ProfileToSrgb::for_cmyk(std::span<const std::uint8_t> profile, bool inverted) {
    if (profile.empty()) return {};
    ProfileToSrgb p;
    p.state_ = std::make_unique<State>(profile, cmsSigCmykData, inverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8, TYPE_RGBA_8,
                                       0, false);
    if (!p.state_->to_srgb.transform) return {};
    return p;
}

void ProfileToSrgb::convert_rgba(std::uint8_t* rgba, std::size_t pixels) const {
    if (!state_) return;
    if (state_->grey) {
        for (std::size_t p = 0; p < pixels; ++p) {
            std::uint8_t* px = rgba + p * 4;
            const std::size_t grey = px[0];
            for (std::size_t c = 0; c < 3; ++c) px[c] = state_->colours[grey * 3 + c];
        }
        return;
    }
    std::uint8_t out[chunk_pixels * 4];
    for (std::size_t at = 0; at < pixels; at += chunk_pixels) {
        const std::size_t n = std::min(chunk_pixels, pixels - at);
        state_->lcms.cmsDoTransform(state_->to_srgb.transform.get(), rgba + at * 4, out,
                                    static_cast<cmsUInt32Number>(n));
        std::copy(out, out + n * 4, rgba + at * 4);
    }
}

void ProfileToSrgb::convert_cmyk(const std::uint8_t* cmyk, std::uint8_t* rgba, std::size_t pixels) const {
    if (!state_) return;
    for (std::size_t p = 0; p < pixels; ++p) rgba[p * 4 + 3] = 255;
    for (std::size_t at = 0; at < pixels; at += chunk_pixels) {
        const std::size_t n = std::min(chunk_pixels, pixels - at);
        state_->lcms.cmsDoTransform(state_->to_srgb.transform.get(), cmyk + at * 4, rgba + at * 4,
                                    static_cast<cmsUInt32Number>(n));
    }
}

bool rgba_profile_to_srgb(std::span<const std::uint8_t> profile, std::uint8_t* rgba, std::size_t pixels) {
    const ProfileToSrgb to_srgb = ProfileToSrgb::for_rgba(profile);
    to_srgb.convert_rgba(rgba, pixels);
    return to_srgb.usable();
}

bool cmyk_profile_to_srgb(std::span<const std::uint8_t> profile, bool inverted, const std::uint8_t* cmyk,
                          std::uint8_t* rgba, std::size_t pixels) {
    const ProfileToSrgb to_srgb = ProfileToSrgb::for_cmyk(profile, inverted);
    to_srgb.convert_cmyk(cmyk, rgba, pixels);
    return to_srgb.usable();
}

}  // namespace tavelin
