// The stages read their picture from a file. So the fitted picture is handed
// to them as a 24-bit BMP written under a name unique to the run, in the
// folder of the outputs (where the run may write), and removed on every path
// once the cascade is done. When the stages read the picture from memory,
// this is the one place to change.
#include "driver/picture_handover.h"

#include <filesystem>

#include "core/messages.h"
#include "driver/cascade.h"
#include "driver/unique_name.h"
#include "image/binary_file.h"
#include "image/bmp24_encoder.h"

namespace tavelin {

namespace {

// Removes the handed-over file when the run leaves, however it leaves.
struct RemovedOnExit {
    std::string path;
    ~RemovedOnExit() { remove_file(path); }
};

bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    BinaryFile file = BinaryFile::create(path);
    if (!file.is_open()) return false;
    file.write_all(bytes.data(), bytes.size());
    return file.close();
}

}  // namespace

ConversionResult run_cascade_on_picture(ConversionRun& run, const RgbPicture& picture,
                                        const std::string& shown_input) {
    const std::filesystem::path base(run.names.base_name);
    const std::string temp =
        (base.parent_path() / (base.filename().string() + ".fit-" + unique_run_tag() + ".bmp")).string();
    const RemovedOnExit removed{temp};
    if (!write_file(temp, encode_bmp24(picture))) {
        run.out << format_message(msg::fitted_output_error, shown_input);
        return ConversionResult::result_output_error;
    }
    run.names.input_path = temp;
    run.names.saved_input_path = temp;
    run.names.shown_input_path = shown_input;
    if (!run.allocate_planes()) {
        run.out << msg::not_enough_memory;
        return ConversionResult::result_output_error;
    }
    const ConversionResult result = run_cascade(run);
    run.free_planes();
    return result;
}

}  // namespace tavelin
