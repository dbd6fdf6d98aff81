#include "core/messages.h"

namespace tavelin {

std::string format_message(std::string_view pattern, std::string_view argument) {
    std::string text(pattern);
    if (const auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, argument);
    return text;
}

}  // namespace tavelin
