/*
 * Places a batch of picture files in one directory of an in-memory ProDOS volume, choosing a name
 * for each that overwrites no unrelated file. The files are sorted first, then the target folder
 * is found or made, and only then are the directory's names read and the files added one by one.
 * The first failure ends the batch with a message, leaving the files already added in the volume
 * in memory.
 */
#include "write/volume_files.h"

#include <algorithm>
#include <set>
#include <utility>

#include "core/messages.h"

namespace tavelin {

// The letters of a picture file's kind on the disk (HOLIDAY.SHR).
const char* volume_letters_of(api::FileKind kind) {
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

// Two 512-byte blocks make a kilobyte, and an odd block rounds up: 7 blocks give 4.
std::string volume_kilobytes(std::size_t blocks) { return std::to_string((blocks + 1) / 2); }

namespace {

// Names the files of one directory: who may be replaced, what is new.
class DiskNames {
public:
    // Takes a copy of the entries as they are before the batch; names added later are tracked in
    // written_ instead.
    DiskNames(const ProdosVolume& volume, std::uint16_t directory) {
        for (const ProdosEntry& e : volume.entries(directory)) on_disk_.push_back(e);
    }
    // The name for a file and whether it is not the one its picture asked for.
    std::pair<std::string, bool> name_for(const VolumeFile& f) {
        const std::string base = prodos_name_of(f.base, 11, "PICTURE");
        const std::string wanted = base + "." + f.kind;
        if (usable(wanted, f)) return {take(wanted), false};
        // The number replaces the end of a long base so that base and digits stay within 11
        // characters: CHRISTMASEV becomes CHRISTMASE2, and at 10 CHRISTMAS10. With the period and
        // three letters, that is ProDOS's limit of 15.
        for (int n = 2;; ++n) {
            const std::string digits = std::to_string(n);
            const std::string name = base.substr(0, 11 - digits.size()) + digits + "." + f.kind;
            if (usable(name, f)) return {take(name), true};
        }
    }

private:
    bool usable(const std::string& name, const VolumeFile& f) const {
        // This comes before the look at the disk: two pictures of one base name and kind would
        // otherwise match in type too, and the second would replace the first.
        if (written_.count(name)) return false;
        const auto e =
            std::find_if(on_disk_.begin(), on_disk_.end(), [&](const ProdosEntry& x) { return x.name == name; });
        // A storage type above 3, such as a folder's $D, rules the name out, as does a different
        // type or aux type.
        return e == on_disk_.end() || (e->storage <= 3 && e->file_type == f.type && e->aux_type == f.aux);
    }
    std::string take(const std::string& name) {
        written_.insert(name);
        return name;
    }
    std::vector<ProdosEntry> on_disk_;
    std::set<std::string> written_;
};

}  // namespace

std::optional<std::vector<std::string>> put_volume_files(DiskImage& image, std::vector<VolumeFile> files,
                                                         const std::string& path, const std::string& folder_name,
                                                         const ProdosTime& when, std::ostream& err) {
    // The files in the order of their pictures' names, whichever run ended first.
    // (as the disk names them, so that case does not decide)
    std::stable_sort(files.begin(), files.end(), [](const VolumeFile& a, const VolumeFile& b) {
        return prodos_name_of(a.base, 11, "PICTURE") < prodos_name_of(b.base, 11, "PICTURE");
    });
    ProdosVolume& volume = image.volume;
    // Taken before a folder or file uses any blocks, so the message gives the space the batch
    // started with. Both figures serve only the message; whether a file fits is decided by
    // add_file. needed leaves out any blocks the folder itself takes.
    const std::size_t free_before = volume.free_blocks();
    std::size_t needed = 0;
    for (const VolumeFile& f : files) needed += ProdosVolume::blocks_for(f.bytes.size());
    const auto full = [&] {
        err << format_message(msg::disk_full, {path, volume_kilobytes(free_before), volume_kilobytes(needed)});
        return std::nullopt;
    };
    std::uint16_t directory = ProdosVolume::volume_key_block;
    std::string shown_folder = "/" + volume.name() + "/";
    if (!folder_name.empty()) {
        const auto folder = volume.folder(folder_name, when);
        if (!folder) {
            // An empty result from folder does not tell its causes apart, so a volume without a
            // single free block is reported as full and anything else as an unusable folder.
            if (volume.free_blocks() == 0) return full();
            err << format_message(msg::disk_folder_unusable, path, folder_name);
            return std::nullopt;
        }
        directory = *folder;
        shown_folder += folder_name + "/";
    }
    // Must follow the choice of directory, since names are compared only within the directory that
    // receives the files.
    DiskNames names(volume, directory);
    std::vector<std::string> lines;
    for (const VolumeFile& f : files) {
        const auto [name, renamed] = names.name_for(f);
        const ProdosVolume::Added added = volume.add_file(directory, name, f.type, f.aux, f.bytes, when);
        if (added == ProdosVolume::Added::no_room) return full();
        if (added != ProdosVolume::Added::ok) {  // the top folder is full (names never clash with a folder)
            err << format_message(msg::disk_top_folder_full, path);
            return std::nullopt;
        }
        // Built the same way as in name_for, so the message shows the name that was asked for
        // beside the numbered one.
        const std::string wanted = prodos_name_of(f.base, 11, "PICTURE") + "." + f.kind;
        lines.push_back(renamed ? format_message(msg::disk_file_renamed, {path, shown_folder + name, wanted})
                                : format_message(msg::disk_file_put, path, shown_folder + name));
    }
    return lines;
}

std::optional<std::vector<std::uint8_t>> disk_image_holding(std::vector<VolumeFile> files, const std::string& name,
                                                            std::size_t total_blocks, const ProdosTime& when,
                                                            std::ostream& out) {
    DiskImage image = new_disk_image(name, total_blocks, when);
    // The image's name also stands in for the path in messages, and the empty folder name puts the
    // files at the top. The returned lines are used only as a sign of success.
    if (!put_volume_files(image, std::move(files), name, {}, when, out)) return std::nullopt;
    return disk_image_bytes(image);
}

}  // namespace tavelin
