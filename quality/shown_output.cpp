#include "quality/shown_output.h"

#include "tavelin/tavelin.hpp"

namespace tavelin {

ShownOutput decode_output(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const api::ShownPicture shown{{name, bytes.data(), bytes.size()}, {}, api::Join::single};
    const api::DecodeResult decoded = api::decode(shown, api::DecodeOptions{});
    ShownOutput output;
    if (!decoded.ok()) {
        for (const api::Message& m : decoded.messages) output.message += m.text;
        return output;
    }
    // One pixel as the display shows it, seen as the sources are: no alpha.
    RgbPicture picture(decoded.width, decoded.height);
    const std::size_t pixels = picture.rgb.size() / 3;
    for (std::size_t i = 0; i < pixels; ++i)
        for (std::size_t c = 0; c < 3; ++c) picture.rgb[i * 3 + c] = decoded.rgba[i * 4 + c];
    output.picture = std::move(picture);
    return output;
}

}  // namespace tavelin
