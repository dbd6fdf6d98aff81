// A fitted picture reaches the cascade as the bytes of a 24-bit BMP made in
// memory, so it takes the same routes as a 24-bit BMP of a screen size.
#include "driver/picture_handover.h"

#include "core/messages.h"
#include "driver/cascade.h"
#include "image/bmp24_encoder.h"

namespace tavelin {

ConversionResult run_cascade_on_picture(ConversionRun& run, const RgbPicture& picture,
                                        const std::string& shown_input) {
    if (!run.allocate_planes()) {
        run.out << msg::not_enough_memory;
        return ConversionResult::result_output_error;
    }
    const ConversionResult result = run_cascade_on_bytes(run, encode_bmp24(picture), shown_input);
    run.free_planes();
    return result;
}

}  // namespace tavelin
