// What every decoder of a picture gives back: the picture, or why there is
// none. One type for the readers of picture files (RgbaPicture, as decoded),
// the picture fitted to a screen and the decoders of the machine's own files
// (RgbPicture, as shown). `error` says why in the words of the step that
// failed: a reader's reason, ready to follow "NAME cannot be read: "; a
// decoder's message pattern of core/messages.h that takes the file's name; or
// a whole line naming the file.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace tavelin {

template <class Picture>
struct Decoded {
    Picture picture;    // empty when error says why
    std::string error;  // empty when picture holds one

    [[nodiscard]] bool ok() const { return error.empty(); }
    [[nodiscard]] static Decoded refused(std::string_view why) { return {Picture{}, std::string(why)}; }
};

}  // namespace tavelin
