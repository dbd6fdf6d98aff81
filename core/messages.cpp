#include "core/messages.h"

namespace tavelin {

std::string format_message(std::string_view pattern, std::initializer_list<std::string_view> arguments) {
    std::string text;
    auto next = arguments.begin();
    std::size_t from = 0;
    for (std::size_t at = pattern.find("%s"); at != std::string_view::npos && next != arguments.end();
         at = pattern.find("%s", from)) {
        text.append(pattern.substr(from, at - from)).append(*next++);
        from = at + 2;
    }
    return text.append(pattern.substr(from));
}

}  // namespace tavelin
