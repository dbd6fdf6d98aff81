// How a step inside a stage ended: every routine in the stages that can stop
// its stage returns an Outcome, and only the driver turns the stage's final
// result into messages and the exit status.
#pragma once

#include <string_view>

#include "core/conversion_types.h"

namespace tavelin {

struct [[nodiscard]] Outcome {
    ConversionResult result = ConversionResult::result_ok;
    // Set when a stage gave up on the picture: the line it prints (a text of
    // core/messages.h) before it says what happens next.
    std::string_view give_up_reason{};

    constexpr Outcome() = default;
    // A step that stops its stage with this result (result_ok: it went on).
    constexpr Outcome(ConversionResult r) : result(r) {}  // NOLINT: a result is an outcome

    // The stage cannot show the picture; the cascade may go on.
    [[nodiscard]] static constexpr Outcome gave_up(std::string_view reason) {
        Outcome o(ConversionResult::result_not_applicable);
        o.give_up_reason = reason;
        return o;
    }
    // True when the step went on.
    [[nodiscard]] constexpr bool ok() const { return result == ConversionResult::result_ok && give_up_reason.empty(); }
};

}  // namespace tavelin
