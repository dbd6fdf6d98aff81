/*
 * Words the refusal of an oversized picture, both sides joined as one argument: "20000 x 10".
 */
#include "read/reader_limits.h"

#include "core/messages.h"

namespace tavelin {

std::string too_large_reason(std::int64_t width, std::int64_t height) {
    return format_message(msg::reason_too_large, std::to_string(width) + " x " + std::to_string(height));
}

}  // namespace tavelin
