#include "library/cascade.h"

#include "convert/brooks/brooks_stage.h"
#include "convert/color640/color640_stage.h"
#include "convert/grey/grey_dither_stage.h"
#include "convert/grey/greyscale_stage.h"
#include "convert/mono/mono_stage.h"
#include "convert/palette320/color256_stage.h"
#include "convert/palette320/sixteen_color_stage.h"
#include "convert/truecolor/true_color_reduction.h"
#include "core/messages.h"
#include "image/output_failure.h"

#include <optional>
#include <string>

namespace tavelin {

namespace {

using R = ConversionResult;

constexpr int unsupported_stage = 5;
constexpr int end_of_cascade = 6;

// The true-colour reduction's verdict: its 256-colour picture goes on to the
// palette stages; a picture it cannot take (too many colours, not a screen
// size) goes on to the 3200-colour stage. A failure to read the input or to
// write the temporary picture is the run's error, not a reason to convert
// the picture another way.
struct Reduction {
    int next_stage;
    R failure;  // result_ok unless the run ends here
};

Reduction reduce_for_palette_stages(ConversionRun& run) {
    const R r = reduce_true_color(run);
    if (r == R::result_input_error || r == R::result_output_error) return {end_of_cascade, r};
    if (r != R::result_ok) return {3, R::result_ok};
    run.using_temp_256 = 1;
    run.reading_temp_256 = true;
    return {1, R::result_ok};
}

// Where the picture that stage 0 declined goes, by the header stage 0 read.
Reduction stage_after_mono(ConversionRun& run) {
    const BmpHeader& h = run.header;
    const bool plain = h.compression == 0 && h.signature[0] == 'B' && h.signature[1] == 'M' &&
                       h.planes == 1;
    if (!plain) return {unsupported_stage, R::result_ok};
    if (h.bit_count == 4 || h.bit_count == 8) return {1, R::result_ok};
    if (h.bit_count != 24) return {unsupported_stage, R::result_ok};
    return reduce_for_palette_stages(run);
}

// Runs one stage; stages that do nothing under a greyscale option leave the
// previous result standing.
R run_stage(ConversionRun& run, int stage, R previous) {
    const bool colour_stages = run.settings.greyscale_mode == 0;
    switch (stage) {
    case 1:
        if (!colour_stages) return previous;
        // Only a picture the 640-mode rules do not fit goes on to the 16-colour
        // stage; a read or write failure is the run's error.
        if (const R r = convert_color_640(run); r != R::result_not_applicable && r != R::result_bad_size)
            return r;
        return convert_16_color(run);
    case 2:
        return colour_stages ? convert_256_color(run) : previous;
    case 3:
        if (!colour_stages) return previous;
        run.reading_temp_256 = false;
        return convert_brooks(run);
    case 4:
        return run.settings.greyscale_mode == 4 ? convert_grey_dither_640(run) : convert_greyscale(run);
    default:
        return previous;
    }
}

// The message that ends the cascade after a stage's result, if it ends there
// (a stage that does not apply says why only where the cascade gives up).
struct Verdict {
    bool ends = false;
    std::optional<api::Message> message;
};

api::Message failure(std::string text) { return {api::MessageKind::failure, std::move(text)}; }

Verdict judge(const ConversionRun& run, int stage, R result) {
    const std::string& input = run.names.saved_input_path;
    switch (result) {
    case R::result_not_applicable:
        if (stage == unsupported_stage) return {false, failure(std::string(msg::unsupported_format))};
        return {};
    case R::result_ok:
        return {true, api::Message{api::MessageKind::success, format_message(msg::processed, input)}};
    case R::result_bad_size:
        return {true, failure(std::string(stage <= 2 ? msg::unsupported_size_any : msg::unsupported_size_brooks))};
    case R::result_no_brooks_size:
        return {true, failure(std::string(msg::no_brooks_size))};
    case R::result_input_error:
        return {true, failure(format_message(msg::input_error, input))};
    case R::result_output_error:
        return {true, failure(format_message(msg::output_error, input))};
    }
    return {};
}

}  // namespace

ConversionResult run_cascade_on_bytes(ConversionRun& run, std::vector<std::uint8_t> bmp_bytes,
                                      const std::string& shown_name) {
    run.source = PictureBytes::from_bytes(std::move(bmp_bytes));
    run.reading_temp_256 = false;
    run.names.saved_input_path = shown_name;
    return run_cascade(run);
}

ConversionResult run_cascade(ConversionRun& run) {
    const CascadeEnd end = cascade(run);
    if (end.message) run.out << end.message->text;
    if (end.result == R::result_output_error) {
        run.out << std::flush;
        run.err << take_output_failure(run.output_owner);
    }
    return end.result;
}

CascadeEnd cascade(ConversionRun& run) {
    if (run.settings.greyscale_mode == 4 || run.settings.greyscale_mode == 8) run.first_stage = 4;
    CascadeEnd end;
    for (int stage = run.first_stage; stage < end_of_cascade; ++stage) {
        if (stage == 0) {
            end.result = convert_mono(run);
            if (end.result == R::result_not_applicable) {
                const Reduction next = stage_after_mono(run);
                stage = next.next_stage;
                end.result = next.failure != R::result_ok ? next.failure : run_stage(run, stage, end.result);
            }
        } else {
            end.result = run_stage(run, stage, end.result);
        }
        Verdict verdict = judge(run, stage, end.result);
        if (verdict.message) end.message = std::move(verdict.message);
        if (verdict.ends) break;
    }
    return end;
}

}  // namespace tavelin
