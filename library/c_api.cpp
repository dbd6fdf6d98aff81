// The C API (tavelin/tavelin.h) over tavelin::api::convert, decode and
// group_files: the handles are the C++ options and results, and no exception
// crosses into C.
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "tavelin/tavelin.h"
#include "tavelin/tavelin.hpp"

// Lets C callers convert pictures, decode files and group names through heap handles that each
// wrap one C++ value. Options are set key by key; a convert or decode call packs its arguments
// into a C++ picture, stores the C++ result in a new handle and returns the outcome as an error
// code. Accessors then read that handle, and the pointers they give point into it, so they end
// with its destroy call. The sink calls make no result handle: lines and files go to the caller's
// callbacks while the conversion runs.
struct tavelin_options {
    tavelin::api::Options options;
};

// Made for a failed conversion too, so that its messages can still be read; the caller destroys it
// in either case.
struct tavelin_result {
    tavelin::api::Result result;
};

struct tavelin_decoded {
    tavelin::api::DecodeResult result;
};

// Keeps indices into the caller's name array and the captions, not the names themselves.
struct tavelin_groups {
    std::vector<tavelin::api::FileGroup> groups;
};

namespace {

using namespace tavelin::api;

// The C values are the C++ enums' own.
static_assert(static_cast<int>(Mode::mode640) == TAVELIN_MODE_640);
// Values cross between the two sets of enums by plain casts. The C++ enumerators count up from 0,
// so pinning a late one (Mode::mode640 is 5) stops the build when one is inserted before it on one
// side only.
static_assert(static_cast<int>(Mode::automatic) == TAVELIN_MODE_AUTO);
static_assert(static_cast<int>(Format::apf) == TAVELIN_FORMAT_APF);
static_assert(static_cast<int>(Dither::none) == TAVELIN_DITHER_NONE);
static_assert(static_cast<int>(Fit::stretch) == TAVELIN_FIT_STRETCH);
static_assert(static_cast<int>(CascadeSettings::Greyscale::grey_dither_640) == TAVELIN_GREYSCALE_DITHER_640);
static_assert(static_cast<int>(CascadeSettings::Match::previous_pixel) == TAVELIN_MATCH_PREVIOUS_PIXEL);
static_assert(static_cast<int>(CascadeSettings::Merge::both) == TAVELIN_MERGE_BOTH);
static_assert(static_cast<int>(MessageKind::failure) == TAVELIN_MESSAGE_FAILURE);
static_assert(static_cast<int>(FileKind::blended) == TAVELIN_FILE_BLENDED);
static_assert(static_cast<int>(FileKind::indexed_256) == TAVELIN_FILE_INDEXED_256);
static_assert(static_cast<int>(Join::halves) == TAVELIN_JOIN_HALVES);
static_assert(static_cast<int>(Join::fields) == TAVELIN_JOIN_FIELDS);

// Both ends belong to the range. The test is made on the caller's long, before a cast to a
// narrower type could change the value.
bool in_range(long value, long first, long last) { return value >= first && value <= last; }

// Sets an enum from its C value when the value is one of it.
template <typename Enum>
bool set_enum(Enum& field, long value, long last) {
    // Enough as a check because the enums set here start at 0 and have no gaps, with `last` their
    // highest enumerator. A refused value leaves the field as it was.
    if (!in_range(value, 0, last)) return false;
    field = static_cast<Enum>(value);
    return true;
}

// Strictly 0 or 1: a 2 is refused, not read as true.
bool set_switch(bool& field, long value) {
    if (!in_range(value, 0, 1)) return false;
    field = value == 1;
    return true;
}

// Accepts more than the level codes named in CascadeSettings. The upper bound is the largest value
// an int must be able to hold, so the cast loses nothing.
bool set_level(int& field, long value) {
    if (!in_range(value, 0, 32767)) return false;
    field = static_cast<int>(value);
    return true;
}

// Gives the optional a value at its first use, starting from 320 x 200. Setting only the height to
// 400 therefore asks for 320 x 400, and setting the width to 320 is not without effect: it makes a
// size present, which asks for fitting.
Size& size_of(Options& o) {
    if (!o.size) o.size = Size{};
    return *o.size;
}

bool set_picture_option(Options& o, tavelin_option key, long value) {
    switch (key) {
    case TAVELIN_OPTION_MODE: return set_enum(o.mode, value, TAVELIN_MODE_640);
    case TAVELIN_OPTION_DITHER: return set_enum(o.dither, value, TAVELIN_DITHER_NONE);
    case TAVELIN_OPTION_FIT: {
        // Read into a local because the option is an optional: it gets a value only after the
        // check, so a refused number does not make a fit present.
        Fit fit{};
        if (!set_enum(fit, value, TAVELIN_FIT_STRETCH)) return false;
        o.fit = fit;
        return true;
    }
    case TAVELIN_OPTION_WIDTH:
        // Checked before size_of is called, since that call alone would make a size present even
        // if the width were then refused.
        if (value != 320 && value != 640) return false;
        size_of(o).width = static_cast<int>(value);
        return true;
    case TAVELIN_OPTION_HEIGHT:
        if (value != 200 && value != 400) return false;
        size_of(o).height = static_cast<int>(value);
        return true;
    case TAVELIN_OPTION_BACKGROUND:
        // One number, 0xRRGGBB: 0xFF8000 gives red 255, green 128, blue 0. The range check leaves
        // nothing above bit 23, which is why the red byte needs no mask.
        if (!in_range(value, 0, 0xFFFFFF)) return false;
        o.background = {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8 & 0xFF),
                        static_cast<std::uint8_t>(value & 0xFF)};
        return true;
    case TAVELIN_OPTION_FORMAT: return set_enum(o.format, value, TAVELIN_FORMAT_APF);
    case TAVELIN_OPTION_THREADS:
        // At least 1, which is the calling thread alone; 0 is refused here.
        if (!in_range(value, 1, 1024)) return false;
        o.threads = static_cast<unsigned>(value);
        return true;
    default: return false;
    }
}

bool set_tint(char& field, long value) {
    // The range is tested before narrowing: 338 is 256 + 82, and cut to 8 bits it would pass for
    // 'R'. Anything outside becomes '?', which is no tint and so fails the next test.
    const char tint = in_range(value, 0, 127) ? static_cast<char>(value) : '?';
    // 0 is accepted as well as the letters, so a caller can take a tint back.
    const bool ok = tint == 0 || tint == 'R' || tint == 'G' || tint == 'B' || tint == 'C' || tint == 'M' ||
                    tint == 'Y' || tint == 'W';
    if (ok) field = tint;
    return ok;
}

// Each key writes one field and leaves the others alone; combinations are not checked here. An
// unknown key ends in the default and is refused.
bool set_cascade_option(CascadeSettings& c, tavelin_option key, long value) {
    switch (key) {
    case TAVELIN_OPTION_HALF_SCREENS: return set_switch(c.half_screens, value);
    case TAVELIN_OPTION_GREYSCALE: return set_enum(c.greyscale, value, TAVELIN_GREYSCALE_DITHER_640);
    case TAVELIN_OPTION_GREY_TINT: return set_tint(c.grey_tint, value);
    case TAVELIN_OPTION_NO_GREYSCALE: return set_switch(c.no_greyscale, value);
    case TAVELIN_OPTION_START_AT_3200: return set_switch(c.start_at_3200, value);
    case TAVELIN_OPTION_KEEP_256: return set_switch(c.keep_256, value);
    case TAVELIN_OPTION_EGA_SNAP: return set_switch(c.ega_snap, value);
    case TAVELIN_OPTION_MODE640_RED: return set_level(c.mode640_threshold.red, value);
    case TAVELIN_OPTION_MODE640_GREEN: return set_level(c.mode640_threshold.green, value);
    case TAVELIN_OPTION_MODE640_BLUE: return set_level(c.mode640_threshold.blue, value);
    case TAVELIN_OPTION_MODE640_OWN_COLORS: return set_switch(c.mode640_own_colors, value);
    case TAVELIN_OPTION_MODE320_RED: return set_level(c.mode320_threshold.red, value);
    case TAVELIN_OPTION_MODE320_GREEN: return set_level(c.mode320_threshold.green, value);
    case TAVELIN_OPTION_MODE320_BLUE: return set_level(c.mode320_threshold.blue, value);
    case TAVELIN_OPTION_MODE320_OWN_COLORS: return set_switch(c.mode320_own_colors, value);
    case TAVELIN_OPTION_3200_RED: return set_level(c.threshold_3200.red, value);
    case TAVELIN_OPTION_3200_GREEN: return set_level(c.threshold_3200.green, value);
    case TAVELIN_OPTION_3200_BLUE: return set_level(c.threshold_3200.blue, value);
    // Stored apart from the red, green and blue thresholds above, which keep their values when
    // this one is set.
    case TAVELIN_OPTION_3200_ALL: return set_level(c.threshold_3200_all, value);
    case TAVELIN_OPTION_BLACK_CLAMP: return set_switch(c.black_clamp, value);
    case TAVELIN_OPTION_WHITE_CLAMP: return set_switch(c.white_clamp, value);
    case TAVELIN_OPTION_QUANTIZE: return set_switch(c.quantize, value);
    case TAVELIN_OPTION_MATCH: return set_enum(c.match, value, TAVELIN_MATCH_PREVIOUS_PIXEL);
    case TAVELIN_OPTION_3200_OWN_COLORS: return set_switch(c.own_colors_3200, value);
    case TAVELIN_OPTION_MERGE: return set_enum(c.merge, value, TAVELIN_MERGE_BOTH);
    default: return false;
    }
}

// Has no default case, so a compiler that warns about unhandled enumerators can point out a new
// Outcome. The return after the switch serves invalid_argument and any value outside the enum.
tavelin_error error_of(Outcome outcome) {
    switch (outcome) {
    case Outcome::converted: return TAVELIN_OK;
    case Outcome::input_error: return TAVELIN_INPUT_ERROR;
    case Outcome::output_error: return TAVELIN_OUTPUT_ERROR;
    case Outcome::unsupported_format: return TAVELIN_UNSUPPORTED_FORMAT;
    case Outcome::unsupported_size: return TAVELIN_UNSUPPORTED_SIZE;
    case Outcome::no_3200_size: return TAVELIN_NO_3200_SIZE;
    case Outcome::out_of_memory: return TAVELIN_OUT_OF_MEMORY;
    case Outcome::invalid_argument: break;
    }
    return TAVELIN_INVALID_ARGUMENT;
}

// The member pointer chooses which string of Options is replaced. The text is copied, so the
// caller's buffer may go afterwards; if the copy runs out of memory, the old name stays.
tavelin_error set_name(tavelin_options* options, const char* name, std::string Options::*field) {
    if (!options || !name) return TAVELIN_INVALID_ARGUMENT;
    try {
        options->options.*field = name;
        return TAVELIN_OK;
    } catch (const std::bad_alloc&) {
        return TAVELIN_OUT_OF_MEMORY;
    }
}

tavelin_error convert_into(const tavelin_options* options, const Picture& picture, tavelin_result** result) {
    // The result pointer is checked and cleared before anything else can fail, so after each early
    // return below the caller finds null there and has nothing to destroy.
    if (!result) return TAVELIN_INVALID_ARGUMENT;
    *result = nullptr;
    if (!options) return TAVELIN_INVALID_ARGUMENT;
    auto* made = new (std::nothrow) tavelin_result;
    if (!made) return TAVELIN_OUT_OF_MEMORY;
    // convert is noexcept, so the raw pointer cannot leak between its allocation and the hand-over
    // to the caller.
    made->result = convert(picture, options->options);
    *result = made;
    // The handle has been handed over by now, even when this code is an error: null in *result,
    // not the error code, tells that there is nothing to destroy.
    return error_of(made->result.outcome);
}

// The caller's callbacks as a Sink; each file's handle is released when the
// conversion lets the file go.
class CallbackFile final : public SinkFile {
public:
    // Keeps a reference to the caller's callback table, which must therefore outlive the file.
    explicit CallbackFile(const tavelin_sink& sink) : sink_(sink) {}
    ~CallbackFile() override {
        // The handle is null when the caller's open refused the file; release is then skipped, as
        // there is nothing to release.
        if (handle_) sink_.release(sink_.user, handle_);
    }
    // A copy would hold the same handle and release it a second time.
    CallbackFile(const CallbackFile&) = delete;
    CallbackFile& operator=(const CallbackFile&) = delete;

    // From here on this object owes the handle its release. CallbackSink::open calls it once,
    // before the conversion sees the file, so write, finish and discard have a handle to pass.
    void take(void* handle) { handle_ = handle; }
    bool write(const std::uint8_t* bytes, std::size_t size) override {
        // The C callbacks answer with an int: any nonzero value accepts, and 0 becomes the false
        // that refuses the file.
        return sink_.write(sink_.user, handle_, bytes, size) != 0;
    }
    bool finish() override { return sink_.finish(sink_.user, handle_) != 0; }
    // Does not release the handle: that still comes from the destructor, so the caller must keep
    // the handle valid after a discard.
    void discard() noexcept override { sink_.discard(sink_.user, handle_); }

private:
    const tavelin_sink& sink_;
    void* handle_ = nullptr;
};

// Passes each call on to the caller's table with its `user` pointer unchanged. It borrows the
// table, as the files it opens do.
class CallbackSink final : public Sink {
public:
    explicit CallbackSink(const tavelin_sink& sink) : sink_(sink) {}
    void message(const Message& m) override {
        // The text belongs to the message, so a callback that wants to keep the line has to copy
        // it.
        sink_.message(sink_.user, static_cast<tavelin_message_kind>(m.kind), m.text.c_str());
    }
    std::unique_ptr<SinkFile> open(const File& file) override {
        // Made before the caller's file, so that no handle is left unreleased.
        auto held = std::make_unique<CallbackFile>(sink_);
        void* handle = sink_.open(sink_.user, static_cast<tavelin_file_kind>(file.kind), file.name_suffix.c_str(),
                                  file.prodos_type, file.prodos_aux);
        // Returning here destroys `held` while its handle is still null, so the caller gets no
        // release for a file it never opened.
        if (!handle) return nullptr;
        held->take(handle);
        return held;
    }

private:
    const tavelin_sink& sink_;
};

// The callbacks are called later without a check, so all six must be set. `user` may be null: it
// is only handed back.
bool sink_usable(const tavelin_sink* sink) {
    return sink && sink->message && sink->open && sink->write && sink->finish && sink->discard && sink->release;
}

tavelin_error convert_to_sink(const tavelin_options* options, const Picture& picture, const tavelin_sink* sink) {
    if (!options || !sink_usable(sink)) return TAVELIN_INVALID_ARGUMENT;
    CallbackSink callbacks(*sink);
    // Only the outcome is left to return, since the lines and files have already gone through the
    // callbacks.
    return error_of(convert(picture, options->options, callbacks).outcome);
}

// The decoder's counterpart of the overload above. Running out of memory and invalid arguments
// share their codes with conversions; the other failures have codes of their own.
tavelin_error error_of(DecodeOutcome outcome) {
    switch (outcome) {
    case DecodeOutcome::decoded: return TAVELIN_OK;
    case DecodeOutcome::unknown_kind: return TAVELIN_UNKNOWN_KIND;
    case DecodeOutcome::wrong_size: return TAVELIN_WRONG_SIZE;
    case DecodeOutcome::damaged: return TAVELIN_DAMAGED;
    case DecodeOutcome::pair_mismatch: return TAVELIN_PAIR_MISMATCH;
    case DecodeOutcome::too_large: return TAVELIN_TOO_LARGE;
    case DecodeOutcome::out_of_memory: return TAVELIN_OUT_OF_MEMORY;
    case DecodeOutcome::invalid_argument: break;
    }
    return TAVELIN_INVALID_ARGUMENT;
}

// A file as the C++ call takes it; false when the name cannot be copied.
bool shown_file(ShownFile& file, const char* name, const uint8_t* bytes, size_t size) {
    try {
        // The name must not be null, as a std::string cannot be assigned from a null pointer;
        // tavelin_decode_pair checks this first.
        file.name = name;
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Borrowed, not copied: the caller's bytes must stay in place until the decode returns.
    file.bytes = bytes;
    file.size = size;
    return true;
}

// Expects `result` to be checked and cleared by the caller. A wrong aspect is refused before a
// handle exists, while the scale is left to decode, whose refusal comes back inside a handle with
// its message.
tavelin_error decode_into(const ShownPicture& picture, int scale, int aspect, tavelin_decoded** result) {
    if (aspect != 0 && aspect != 1) return TAVELIN_INVALID_ARGUMENT;
    auto* made = new (std::nothrow) tavelin_decoded;
    if (!made) return TAVELIN_OUT_OF_MEMORY;
    made->result = decode(picture, DecodeOptions{scale, aspect == 1});
    *result = made;
    return error_of(made->result.outcome);
}

// Bounds check for the message accessors: a null handle or an index past the end gives null, which
// each of them turns into its own neutral answer.
const Message* message_at(const tavelin_decoded* decoded, size_t index) {
    return decoded && index < decoded->result.messages.size() ? &decoded->result.messages[index] : nullptr;
}

const Message* message_at(const tavelin_result* result, size_t index) {
    return result && index < result->result.messages.size() ? &result->result.messages[index] : nullptr;
}

// A conversion that did not succeed has no files, so every index gives null then.
const File* file_at(const tavelin_result* result, size_t index) {
    return result && index < result->result.files.size() ? &result->result.files[index] : nullptr;
}

const FileGroup* group_at(const tavelin_groups* groups, size_t index) {
    return groups && index < groups->groups.size() ? &groups->groups[index] : nullptr;
}

}  // namespace

extern "C" {

// The number compiled into the library, which a program can compare with the TAVELIN_API_VERSION
// of the header it was built with.
int tavelin_api_version(void) { return TAVELIN_API_VERSION; }

// The texts are string literals: they stay valid for the whole run and must not be freed. A number
// that is none of the codes falls through to the last return.
const char* tavelin_error_text(tavelin_error error) {
    switch (error) {
    case TAVELIN_OK: return "converted";
    case TAVELIN_INVALID_ARGUMENT: return "invalid argument";
    case TAVELIN_OUT_OF_MEMORY: return "out of memory";
    case TAVELIN_INPUT_ERROR: return "the picture cannot be read";
    case TAVELIN_OUTPUT_ERROR: return "a file could not be made";
    case TAVELIN_UNSUPPORTED_FORMAT: return "unsupported BMP format";
    case TAVELIN_UNSUPPORTED_SIZE: return "unsupported size";
    case TAVELIN_NO_3200_SIZE: return "no 3200-colour or grey output for this size";
    case TAVELIN_UNKNOWN_KIND: return "not a picture file the machine shows";
    case TAVELIN_WRONG_SIZE: return "not the size its name announces";
    case TAVELIN_DAMAGED: return "a damaged picture file";
    case TAVELIN_PAIR_MISMATCH: return "the two files cannot make one picture";
    case TAVELIN_TOO_LARGE: return "too large to show at this scale";
    }
    return "unknown error";
}

// Starts with the defaults written in Options. The nothrow form gives null when the handle cannot
// be allocated.
tavelin_options* tavelin_options_create(void) { return new (std::nothrow) tavelin_options; }

void tavelin_options_destroy(tavelin_options* options) { delete options; }

tavelin_error tavelin_options_set(tavelin_options* options, tavelin_option key, long value) {
    if (!options) return TAVELIN_INVALID_ARGUMENT;
    // The split rests on the numbering of the keys: those below TAVELIN_OPTION_HALF_SCREENS belong
    // to the picture, the rest to the cascade. A new picture key must be numbered below it, or it
    // lands in the cascade's switch and is refused.
    const bool set = key < TAVELIN_OPTION_HALF_SCREENS ? set_picture_option(options->options, key, value)
                                                       : set_cascade_option(options->options.cascade, key, value);
    // An unknown key and a value out of range give the same code, and in both cases the options
    // stay as they were.
    return set ? TAVELIN_OK : TAVELIN_INVALID_ARGUMENT;
}

tavelin_error tavelin_options_set_input_name(tavelin_options* options, const char* name) {
    return set_name(options, name, &Options::input_name);
}

tavelin_error tavelin_options_set_name_base(tavelin_options* options, const char* name) {
    return set_name(options, name, &Options::name_base);
}

tavelin_error tavelin_convert_pixels(const tavelin_options* options, const uint8_t* pixels, int width, int height,
                                     size_t stride, tavelin_pixel_format format, tavelin_result** result) {
    if (format != TAVELIN_PIXELS_RGB && format != TAVELIN_PIXELS_RGBA) {
        // convert_into is not reached on this path, so the result is cleared here to keep the same
        // promise: null whenever no handle was made.
        if (result) *result = nullptr;
        return TAVELIN_INVALID_ARGUMENT;
    }
    const PixelFormat pixel_format = format == TAVELIN_PIXELS_RGBA ? PixelFormat::rgba : PixelFormat::rgb;
    // Pointer, sizes and stride go on unchecked; convert judges them and reports through the
    // handle.
    return convert_into(options, Picture::of_pixels(pixels, width, height, pixel_format, stride), result);
}

tavelin_error tavelin_convert_file(const tavelin_options* options, const uint8_t* bytes, size_t size,
                                   tavelin_result** result) {
    // Must be caught here: a Picture counts as a file only when its `file` pointer is set, so null
    // bytes would be taken for a picture of pixels.
    if (!bytes) {
        if (result) *result = nullptr;
        return TAVELIN_INVALID_ARGUMENT;
    }
    return convert_into(options, Picture::of_file(bytes, size), result);
}

// Also ends every text, suffix and byte pointer the accessors gave out. Null is allowed, as delete
// ignores it.
void tavelin_result_destroy(tavelin_result* result) { delete result; }

tavelin_error tavelin_result_error(const tavelin_result* result) {
    return result ? error_of(result->result.outcome) : TAVELIN_INVALID_ARGUMENT;
}

size_t tavelin_result_message_count(const tavelin_result* result) {
    return result ? result->result.messages.size() : 0;
}

// A bad index answers NOTE, which a real line can be too; compare the index with the message count
// to tell them apart.
tavelin_message_kind tavelin_result_message_kind(const tavelin_result* result, size_t index) {
    const Message* m = message_at(result, index);
    return m ? static_cast<tavelin_message_kind>(m->kind) : TAVELIN_MESSAGE_NOTE;
}

const char* tavelin_result_message_text(const tavelin_result* result, size_t index) {
    const Message* m = message_at(result, index);
    return m ? m->text.c_str() : nullptr;
}

size_t tavelin_result_file_count(const tavelin_result* result) { return result ? result->result.files.size() : 0; }

// As with message kinds, the answer for a bad index is also a real kind, so the file count is what
// decides.
tavelin_file_kind tavelin_result_file_kind(const tavelin_result* result, size_t index) {
    const File* f = file_at(result, index);
    return f ? static_cast<tavelin_file_kind>(f->kind) : TAVELIN_FILE_SCREEN;
}

const char* tavelin_result_file_suffix(const tavelin_result* result, size_t index) {
    const File* f = file_at(result, index);
    return f ? f->name_suffix.c_str() : nullptr;
}

// 0 stands both for a bad index and for the BMP files, which have no ProDOS type.
int tavelin_result_file_prodos_type(const tavelin_result* result, size_t index) {
    const File* f = file_at(result, index);
    return f ? f->prodos_type : 0;
}

int tavelin_result_file_prodos_aux(const tavelin_result* result, size_t index) {
    const File* f = file_at(result, index);
    return f ? f->prodos_aux : 0;
}

const uint8_t* tavelin_result_file_bytes(const tavelin_result* result, size_t index, size_t* size) {
    const File* f = file_at(result, index);
    // Written on every path when the caller asks for it, so a bad index leaves 0 there and not an
    // old value.
    if (size) *size = f ? f->bytes.size() : 0;
    return f ? f->bytes.data() : nullptr;
}

tavelin_error tavelin_decode_file(const char* name, const uint8_t* bytes, size_t size, int scale, int aspect,
                                  tavelin_decoded** result) {
    // The second name has to be non-null to get past the pair's check, while its bytes may be null
    // with size 0: with a single join there is no second file.
    return tavelin_decode_pair(TAVELIN_JOIN_SINGLE, name, bytes, size, "", nullptr, 0, scale, aspect, result);
}

tavelin_error tavelin_decode_pair(tavelin_join join, const char* first_name, const uint8_t* first, size_t first_size,
                                  const char* second_name, const uint8_t* second, size_t second_size, int scale,
                                  int aspect, tavelin_decoded** result) {
    if (!result) return TAVELIN_INVALID_ARGUMENT;
    *result = nullptr;
    // The join is tested against the lowest and highest enumerator before the cast below turns it
    // into a Join.
    if (!first_name || !second_name || join < TAVELIN_JOIN_SINGLE || join > TAVELIN_JOIN_HALVES)
        return TAVELIN_INVALID_ARGUMENT;
    ShownPicture picture;
    picture.join = static_cast<Join>(join);
    // A name that cannot be copied is the only way shown_file fails, so out of memory is the right
    // answer for either file.
    if (!shown_file(picture.file, first_name, first, first_size) ||
        !shown_file(picture.second, second_name, second, second_size))
        return TAVELIN_OUT_OF_MEMORY;
    return decode_into(picture, scale, aspect, result);
}

void tavelin_decoded_destroy(tavelin_decoded* decoded) { delete decoded; }

tavelin_error tavelin_decoded_error(const tavelin_decoded* decoded) {
    return decoded ? error_of(decoded->result.outcome) : TAVELIN_INVALID_ARGUMENT;
}

size_t tavelin_decoded_message_count(const tavelin_decoded* decoded) {
    return decoded ? decoded->result.messages.size() : 0;
}

tavelin_message_kind tavelin_decoded_message_kind(const tavelin_decoded* decoded, size_t index) {
    const Message* m = message_at(decoded, index);
    return m ? static_cast<tavelin_message_kind>(m->kind) : TAVELIN_MESSAGE_NOTE;
}

const char* tavelin_decoded_message_text(const tavelin_decoded* decoded, size_t index) {
    const Message* m = message_at(decoded, index);
    return m ? m->text.c_str() : nullptr;
}

int tavelin_decoded_width(const tavelin_decoded* decoded) { return decoded ? decoded->result.width : 0; }

int tavelin_decoded_height(const tavelin_decoded* decoded) { return decoded ? decoded->result.height : 0; }

// Gives pixels only after a successful decode. At 4 bytes a pixel, a 320 x 200 picture at scale 1
// makes 256000 bytes, with no padding between rows.
const uint8_t* tavelin_decoded_pixels(const tavelin_decoded* decoded, size_t* size) {
    const bool shown = decoded && decoded->result.ok();
    if (size) *size = shown ? decoded->result.rgba.size() : 0;
    return shown ? decoded->result.rgba.data() : nullptr;
}

tavelin_error tavelin_group_files(const char* const* names, size_t count, tavelin_groups** result) {
    if (!result) return TAVELIN_INVALID_ARGUMENT;
    *result = nullptr;
    // A null array is accepted with a count of 0 and gives an empty set of groups, not an error.
    if (!names && count > 0) return TAVELIN_INVALID_ARGUMENT;
    // Every name is checked first, because building a std::string from a null pointer is
    // undefined.
    for (size_t i = 0; i < count; ++i)
        if (!names[i]) return TAVELIN_INVALID_ARGUMENT;
    try {
        // Held by a unique_ptr so that the handle is freed if grouping runs out of memory; release
        // gives it up only once the groups are complete.
        auto made = std::make_unique<tavelin_groups>();
        // The names are copied into the vector, so the caller's strings need not outlive the call.
        made->groups = group_files(std::vector<std::string>(names, names + count));
        *result = made.release();
        return TAVELIN_OK;
    } catch (const std::bad_alloc&) {
        return TAVELIN_OUT_OF_MEMORY;
    }
}

void tavelin_groups_destroy(tavelin_groups* groups) { delete groups; }

size_t tavelin_groups_count(const tavelin_groups* groups) { return groups ? groups->groups.size() : 0; }

// Each output may be null when it is not wanted, and none is written when the index is bad. For a
// file that stands alone, `second` repeats `first`, so test the join before treating it as another
// file.
tavelin_error tavelin_groups_files(const tavelin_groups* groups, size_t index, tavelin_join* join, size_t* first,
                                   size_t* second) {
    const FileGroup* g = group_at(groups, index);
    if (!g) return TAVELIN_INVALID_ARGUMENT;
    if (join) *join = static_cast<tavelin_join>(g->join);
    if (first) *first = g->first;
    if (second) *second = g->second;
    return TAVELIN_OK;
}

const char* tavelin_groups_caption(const tavelin_groups* groups, size_t index) {
    const FileGroup* g = group_at(groups, index);
    return g ? g->caption.c_str() : nullptr;
}

// The && binds tighter than the ?:, so a bad index gives 0 just as a group that is not a BMP does.
int tavelin_groups_bmp(const tavelin_groups* groups, size_t index) {
    const FileGroup* g = group_at(groups, index);
    return g && g->bmp ? 1 : 0;
}

}  // extern "C"

tavelin_error tavelin_convert_pixels_to_sink(const tavelin_options* options, const uint8_t* pixels, int width,
                                             int height, size_t stride, tavelin_pixel_format format,
                                             const tavelin_sink* sink) {
    // No result pointer has to be cleared here, unlike in tavelin_convert_pixels; a refused format
    // returns before any callback is called.
    if (format != TAVELIN_PIXELS_RGB && format != TAVELIN_PIXELS_RGBA) return TAVELIN_INVALID_ARGUMENT;
    const PixelFormat pixel_format = format == TAVELIN_PIXELS_RGBA ? PixelFormat::rgba : PixelFormat::rgb;
    return convert_to_sink(options, Picture::of_pixels(pixels, width, height, pixel_format, stride), sink);
}

tavelin_error tavelin_convert_file_to_sink(const tavelin_options* options, const uint8_t* bytes, size_t size,
                                           const tavelin_sink* sink) {
    // Refused for the same reason as in tavelin_convert_file: without the pointer the picture
    // would pass for one of pixels.
    if (!bytes) return TAVELIN_INVALID_ARGUMENT;
    return convert_to_sink(options, Picture::of_file(bytes, size), sink);
}
