#include "library/cascade.h"

#include "core/messages.h"
#include "read/bmp_reader.h"
#include "write/output_failure.h"
#include "library/stage_runs.h"

#include <optional>
#include <string>

namespace tavelin {

namespace {

using R = ConversionResult;
using Route = StageAnswer::Route;

// The stages in the order the cascade tries them. The option letters name a
// first stage by its number (3200: the 3200-colour stage).
enum class Stage : int { mono, palette, color256, mode3200, grey, unsupported, end };

Stage next(Stage stage) { return static_cast<Stage>(static_cast<int>(stage) + 1); }

// What the picture is, as the cascade routes it after the mono stage: read
// from the picture's own header, not from what a stage left behind.
enum class PictureKind { unsupported, palette, true_color };

PictureKind kind_of_picture(const StagePicture& picture) {
    BmpReader reader;
    BmpHeader h;
    // The mono stage read this header already: a header that cannot be read
    // ended the cascade there.
    if (!reader.open(picture) || !reader.read_header(h)) return PictureKind::unsupported;
    const bool plain = h.compression == 0 && h.signature[0] == 'B' && h.signature[1] == 'M' && h.planes == 1;
    if (!plain) return PictureKind::unsupported;
    if (h.bit_count == 4 || h.bit_count == 8) return PictureKind::palette;
    return h.bit_count == 24 ? PictureKind::true_color : PictureKind::unsupported;
}

// Where a picture goes next, or the failure that ends the run there.
struct Next {
    Stage next;
    R failure = R::result_ok;  // result_ok unless the run ends here
};

// The pictures the stages read: the input, and the temporary 256-colour
// picture once the true-colour reduction has made one. The palette stages
// read the temporary picture where there is one; the mono, 3200-colour and
// grey stages always read the input.
struct CascadePictures {
    const StagePicture& source;
    StagePicture temp_256;
    bool reduced = false;

    [[nodiscard]] const StagePicture& for_palette_stages() const { return reduced ? temp_256 : source; }
};

// The true-colour reduction's verdict: its 256-colour picture goes on to the
// palette stages; a picture it cannot take (too many colours, not a screen
// size) goes on to the 3200-colour stage. A failure to read the input or to
// write the temporary picture is the run's error, not a reason to convert
// the picture another way.
Next reduce_for_palette_stages(ConversionRun& run, CascadePictures& pictures) {
    const StageAnswer a = reduce_true_color(run, pictures.source, pictures.temp_256);
    const bool failed = a.ends() && (a.ended_with == R::result_input_error || a.ended_with == R::result_output_error);
    if (failed) return {Stage::end, a.ended_with};
    if (!a.ends() || a.ended_with != R::result_ok) return {Stage::mode3200};
    pictures.reduced = true;
    return {Stage::palette};
}

// Where the picture that the mono stage declined goes.
Next stage_after_mono(ConversionRun& run, CascadePictures& pictures) {
    switch (kind_of_picture(pictures.source)) {
    case PictureKind::palette: return {Stage::palette};
    case PictureKind::true_color: return reduce_for_palette_stages(run, pictures);
    case PictureKind::unsupported: break;
    }
    return {Stage::unsupported};
}

// Runs one stage; stages that do nothing under a greyscale option leave the
// previous answer standing.
StageAnswer run_stage(ConversionRun& run, const CascadePictures& pictures, Stage stage, StageAnswer previous) {
    const bool colour_stages = run.settings.greyscale == GreyscaleMode::none;
    const StagePicture& palette_picture = pictures.for_palette_stages();
    switch (stage) {
    case Stage::palette:
        if (!colour_stages) return previous;
        // A picture the 640-mode stage does not take goes on to the 16-colour
        // stage; a read or write failure is the run's error.
        if (const StageAnswer a = convert_color_640(run, palette_picture); a.ends()) return a;
        return convert_16_color(run, palette_picture);
    case Stage::color256: return colour_stages ? convert_256_color(run, palette_picture) : previous;
    case Stage::mode3200: return colour_stages ? convert_3200(run, pictures.source) : previous;
    case Stage::grey:
        if (run.settings.greyscale == GreyscaleMode::grey_dither_640)
            return convert_grey_dither_640(run, pictures.source);
        return convert_greyscale(run, pictures.source);
    case Stage::mono:
    case Stage::unsupported:
    case Stage::end: break;
    }
    return previous;
}

// The stage the cascade starts at: the greyscale options go straight to it.
Stage first_stage(const ConversionRun& run) {
    if (run.settings.greyscale != GreyscaleMode::none) return Stage::grey;
    return run.settings.first_stage == FirstStage::mode3200 ? Stage::mode3200 : Stage::mono;
}

// The message that ends the cascade after a stage's answer, if it ends there.
// A stage that did not take the picture, or took it and gave up, hands it on
// to the next stage; where no stage is left, the cascade says it gives up.
struct Verdict {
    bool ends = false;
    std::optional<api::Message> message;
};

api::Message failure(std::string text) { return {api::MessageKind::failure, std::move(text)}; }

Verdict judge(const ConversionRun& run, Stage stage, StageAnswer answer) {
    const std::string& input = run.names.saved_input_path;
    if (!answer.ends() || answer.ended_with == R::result_not_applicable) {
        if (stage == Stage::unsupported) return {false, failure(std::string(msg::unsupported_format))};
        return {};
    }
    switch (answer.ended_with) {
    case R::result_not_applicable: return {};
    case R::result_ok: return {true, api::Message{api::MessageKind::success, format_message(msg::processed, input)}};
    case R::result_bad_size:
        return {true, failure(std::string(stage <= Stage::color256 ? msg::unsupported_size_any
                                                                   : msg::unsupported_size_3200))};
    case R::result_no_3200_size: return {true, failure(std::string(msg::no_3200_size))};
    case R::result_input_error: return {true, failure(format_message(msg::input_error, input))};
    case R::result_output_error: return {true, failure(format_message(msg::output_error, input))};
    }
    return {};
}

}  // namespace

ConversionResult run_cascade_on_bytes(ConversionRun& run, std::vector<std::uint8_t> bmp_bytes,
                                      const std::string& shown_name) {
    run.source = PictureBytes::from_bytes(std::move(bmp_bytes));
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
    CascadeEnd end;
    CascadePictures pictures{run.source, {}};
    StageAnswer answer;
    for (Stage stage = first_stage(run); stage < Stage::end; stage = next(stage)) {
        if (stage == Stage::mono) {
            answer = convert_mono(run, pictures.source);
            // A picture the mono stage declines goes where its kind sends it.
            if (!answer.ends()) {
                const Next after = stage_after_mono(run, pictures);
                stage = after.next;
                end.made_temp_256 = pictures.reduced;
                answer = after.failure != R::result_ok ? StageAnswer::of(after.failure)
                                                       : run_stage(run, pictures, stage, answer);
            }
        } else {
            answer = run_stage(run, pictures, stage, answer);
        }
        // The 3200-colour files are followed by the grey screen unless G0 or
        // 3200 left it out.
        const bool converted = answer.ends() && answer.ended_with == R::result_ok;
        const bool grey_follows = stage == Stage::mode3200 && converted && !run.settings.skip_greyscale;
        if (grey_follows) continue;
        Verdict verdict = judge(run, stage, answer);
        if (verdict.message) end.message = std::move(verdict.message);
        if (verdict.ends) break;
    }
    end.result = answer.result();
    return end;
}

}  // namespace tavelin
