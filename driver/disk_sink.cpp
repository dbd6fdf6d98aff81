#include "driver/disk_sink.h"

#include <ctime>

#include "core/file_path.h"
#include "core/messages.h"
#include "file/binary_file.h"
#include "write/disk_image_file.h"
#include "write/pending_outputs.h"

namespace tavelin {

namespace {

std::string leaf(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

ProdosTime now() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min};
}

std::optional<std::vector<std::uint8_t>> read_bytes(const std::string& path) {
    BinaryFile file = BinaryFile::open_read(path);
    if (!file.is_open()) return std::nullopt;
    const std::int64_t size = file.size();
    if (size < 0) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!file.read_exact(bytes.data(), bytes.size())) return std::nullopt;
    return bytes;
}

// Reads the image, or makes a new one; empty with the message printed when
// it cannot be changed.
std::optional<DiskImage> image_to_change(const ToolOptions& options, const ProdosTime& when, std::ostream& err) {
    std::error_code error;
    if (!std::filesystem::exists(file_path(options.disk), error) && !error)
        return new_disk_image(options.disk, options.disk_blocks, when);
    const auto bytes = read_bytes(options.disk);
    if (!bytes) {
        err << format_message(msg::disk_unreadable, options.disk);
        return std::nullopt;
    }
    ReadImage read = disk_image_of(*bytes);
    if (read.image && read.image->locked) {
        err << format_message(msg::disk_unusable, options.disk, "its .2mg header marks it locked");
        return std::nullopt;
    }
    if (!read.image) err << format_message(msg::disk_unusable, options.disk, read.problem);
    if (read.image && options.disk_size_given && read.image->volume.total_blocks() != options.disk_blocks)
        err << format_message(msg::disk_keeps_its_size, options.disk,
                              volume_kilobytes(read.image->volume.total_blocks()));
    return std::move(read.image);
}

bool replace_image(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const std::uint64_t owner = next_output_owner();
    PendingFile pending = create_pending_output(path, owner);
    if (!pending.file.is_open()) {
        discard_pending_outputs(owner);
        return false;
    }
    const bool written = pending.file.write_all(bytes.data(), bytes.size()) && pending.file.close();
    if (!written) {
        discard_pending_outputs(owner);
        return false;
    }
    return commit_pending_outputs(owner);
}

}  // namespace

void DiskSink::prepare(RunFiles& files) const { files.in_memory = options_.output_dir.empty(); }

bool DiskSink::keep(const ConversionRun& run, const RunFiles& files) {
    std::vector<File> kept;
    for (const api::File& file : files.kept) {
        // The BMP files (previews, the 256-colour picture) have no ProDOS
        // type and, like the PNG preview, stay off the disk.
        const char* letters = volume_letters_of(file.kind);
        if (file.prodos_type == 0 || letters == nullptr) continue;
        std::vector<std::uint8_t> bytes = file.bytes;
        if (!files.in_memory) {
            auto read = read_bytes(run.names.base_name + file.name_suffix);
            if (!read) return false;
            bytes = std::move(*read);
        }
        kept.push_back({leaf(run.names.base_name), letters, file.prodos_type, file.prodos_aux, std::move(bytes)});
    }
    const std::lock_guard hold(mutex_);
    files_.insert(files_.end(), std::make_move_iterator(kept.begin()), std::make_move_iterator(kept.end()));
    return true;
}

int DiskSink::write(std::ostream& out, std::ostream& err) {
    const std::string& path = options_.disk;
    const DiskImageLock lock(path);
    if (!lock.held()) {  // its folder cannot be opened: the image cannot be written either
        err << format_message(msg::disk_write_failed, path);
        return 1;
    }
    const ProdosTime when = now();
    std::optional<DiskImage> image = image_to_change(options_, when, err);
    if (!image) return 1;
    const auto lines = put_volume_files(*image, std::move(files_), path, options_.disk_folder, when, err);
    if (!lines) return 1;
    if (!replace_image(path, disk_image_bytes(*image))) {
        err << format_message(msg::disk_write_failed, path);
        return 1;
    }
    for (const std::string& line : *lines) out << line;
    return 0;
}

std::string disk_preview_problem(const ToolOptions& options) {
    if (options.disk.empty() || !options.preview || !options.output_dir.empty()) return {};
    return format_message(msg::disk_needs_output_dir_for_preview, options.disk);
}

}  // namespace tavelin
