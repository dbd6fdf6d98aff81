#include "driver/disk_sink.h"

#include <algorithm>
#include <ctime>
#include <set>

#include "core/file_path.h"
#include "core/messages.h"
#include "file/binary_file.h"
#include "write/disk_image_file.h"
#include "write/pending_outputs.h"

namespace tavelin {

namespace {

// The letters of a picture file's kind on the disk (HOLIDAY.SHR).
const char* letters_of(api::FileKind kind) {
    switch (kind) {
    case api::FileKind::screen: return "SHR";
    case api::FileKind::interlaced: return "VOC";
    case api::FileKind::odd_lines: return "VOX";
    case api::FileKind::blended: return "SH2";
    case api::FileKind::top_half: return "4HT";
    case api::FileKind::bottom_half: return "4HB";
    case api::FileKind::mode3200: return "SH3";
    case api::FileKind::mode3200_odd: return "VO3";
    case api::FileKind::preview_dib:
    case api::FileKind::indexed_256: break;
    }
    return nullptr;
}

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

std::string kilobytes(std::size_t blocks) { return std::to_string((blocks + 1) / 2); }

// Names the files of one directory: who may be replaced, what is new.
class DiskNames {
public:
    DiskNames(const ProdosVolume& volume, std::uint16_t directory) {
        for (const ProdosEntry& e : volume.entries(directory)) on_disk_.push_back(e);
    }
    // The name for a file and whether it is not the one its picture asked for.
    std::pair<std::string, bool> name_for(const DiskSink::File& f) {
        const std::string base = prodos_name_of(f.base, 11, "PICTURE");
        const std::string wanted = base + "." + f.kind;
        if (usable(wanted, f)) return {take(wanted), false};
        for (int n = 2;; ++n) {
            const std::string digits = std::to_string(n);
            const std::string name = base.substr(0, 11 - digits.size()) + digits + "." + f.kind;
            if (usable(name, f)) return {take(name), true};
        }
    }

private:
    bool usable(const std::string& name, const DiskSink::File& f) const {
        if (written_.count(name)) return false;
        const auto e =
            std::find_if(on_disk_.begin(), on_disk_.end(), [&](const ProdosEntry& x) { return x.name == name; });
        return e == on_disk_.end() || (e->storage <= 3 && e->file_type == f.type && e->aux_type == f.aux);
    }
    std::string take(const std::string& name) {
        written_.insert(name);
        return name;
    }
    std::vector<ProdosEntry> on_disk_;
    std::set<std::string> written_;
};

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
        err << format_message(msg::disk_keeps_its_size, options.disk, kilobytes(read.image->volume.total_blocks()));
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
        const char* letters = letters_of(file.kind);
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

namespace {

// Puts the files onto the image, into the folder of that name (none: the
// top), in the order of their pictures' names; the lines that say where each
// went, or nothing with the message printed on err when they cannot all go on.
std::optional<std::vector<std::string>> put_files(DiskImage& image, std::vector<DiskSink::File> files,
                                                  const std::string& path, const std::string& folder_name,
                                                  const ProdosTime& when, std::ostream& err) {
    using File = DiskSink::File;
    // The files in the order of their pictures' names, whichever run ended first.
    // (as the disk names them, so that case does not decide)
    std::stable_sort(files.begin(), files.end(), [](const File& a, const File& b) {
        return prodos_name_of(a.base, 11, "PICTURE") < prodos_name_of(b.base, 11, "PICTURE");
    });
    ProdosVolume& volume = image.volume;
    const std::size_t free_before = volume.free_blocks();
    std::size_t needed = 0;
    for (const File& f : files) needed += ProdosVolume::blocks_for(f.bytes.size());
    const auto full = [&] {
        err << format_message(msg::disk_full, {path, kilobytes(free_before), kilobytes(needed)});
        return std::nullopt;
    };
    std::uint16_t directory = ProdosVolume::volume_key_block;
    std::string shown_folder = "/" + volume.name() + "/";
    if (!folder_name.empty()) {
        const auto folder = volume.folder(folder_name, when);
        if (!folder) {
            if (volume.free_blocks() == 0) return full();
            err << format_message(msg::disk_folder_unusable, path, folder_name);
            return std::nullopt;
        }
        directory = *folder;
        shown_folder += folder_name + "/";
    }
    DiskNames names(volume, directory);
    std::vector<std::string> lines;
    for (const File& f : files) {
        const auto [name, renamed] = names.name_for(f);
        const ProdosVolume::Added added = volume.add_file(directory, name, f.type, f.aux, f.bytes, when);
        if (added == ProdosVolume::Added::no_room) return full();
        if (added != ProdosVolume::Added::ok) {  // the top folder is full (names never clash with a folder)
            err << format_message(msg::disk_top_folder_full, path);
            return std::nullopt;
        }
        const std::string wanted = prodos_name_of(f.base, 11, "PICTURE") + "." + f.kind;
        lines.push_back(renamed ? format_message(msg::disk_file_renamed, {path, shown_folder + name, wanted})
                                : format_message(msg::disk_file_put, path, shown_folder + name));
    }
    return lines;
}

}  // namespace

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
    const auto lines = put_files(*image, std::move(files_), path, options_.disk_folder, when, err);
    if (!lines) return 1;
    if (!replace_image(path, disk_image_bytes(*image))) {
        err << format_message(msg::disk_write_failed, path);
        return 1;
    }
    for (const std::string& line : *lines) out << line;
    return 0;
}

std::optional<std::vector<std::uint8_t>> disk_image_holding(std::vector<DiskSink::File> files, const std::string& name,
                                                            std::size_t total_blocks, const ProdosTime& when,
                                                            std::ostream& out) {
    DiskImage image = new_disk_image(name, total_blocks, when);
    if (!put_files(image, std::move(files), name, {}, when, out)) return std::nullopt;
    return disk_image_bytes(image);
}

std::string disk_preview_problem(const ToolOptions& options) {
    if (options.disk.empty() || !options.preview || !options.output_dir.empty()) return {};
    return format_message(msg::disk_needs_output_dir_for_preview, options.disk);
}

}  // namespace tavelin
