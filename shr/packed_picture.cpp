/*
 * Turns packed screens and block-list picture files into RGB pictures. A packed screen is unpacked
 * in one go into a full screen file and handed to decode_screen. A block list is walked from its
 * start to find MAIN, whose header, colour tables, line directory and packed lines are read by one
 * forward cursor, so the reads must stay in file order. Blocks are views into the caller's bytes,
 * and damage comes back as a refusal with a message.
 */
#include "shr/packed_picture.h"

#include <algorithm>
#include <vector>

#include "core/byte_order.h"
#include "core/messages.h"
#include "core/screen_layout.h"
#include "shr/packbytes.h"

namespace tavelin {

namespace {

constexpr std::size_t block_length_bytes = 4;
constexpr std::size_t longest_kind_name = 15;
// Bounds that no picture of the machine comes near; they keep a damaged file
// from asking for a huge picture.
constexpr int widest_line_pixels = 2048;
constexpr int most_lines = 2048;

// Reads words from a block, remembering whether any read ran past its end.
class BlockCursor {
public:
    BlockCursor(ByteView bytes, std::size_t start) : bytes_(bytes), at_(start) {}
    std::uint16_t word() {
        if (!has(2)) return 0;
        const std::uint16_t value = get_le16(bytes_.data() + at_);
        at_ += 2;
        return value;
    }
    // The next n bytes, or an empty view when fewer remain.
    ByteView take(std::size_t n) {
        if (!has(n)) return {};
        const ByteView part = bytes_.subspan(at_, n);
        at_ += n;
        return part;
    }
    // Once set, the flag stays set, so one check after a run of reads covers them all. A failed
    // word() reads as 0, which is a possible value too, so results count only after this check.
    [[nodiscard]] bool cut_short() const { return cut_short_; }

private:
    bool has(std::size_t n) {
        // at_ never passes the end, so the unsigned subtraction cannot wrap; at_ + n >= size could
        // overflow for a huge n.
        if (bytes_.size() - at_ >= n) return true;
        cut_short_ = true;
        return false;
    }
    ByteView bytes_;
    std::size_t at_;
    bool cut_short_ = false;
};

// Both members point into the file's bytes and are valid only as long as those are.
struct Block {
    std::string_view kind;
    ByteView data;  // after the kind name
};

// The block starting at offset, or nothing when its length or name do not fit.
std::optional<Block> block_at(ByteView bytes, std::size_t offset) {
    if (bytes.size() - offset < block_length_bytes + 1) return std::nullopt;
    const std::uint32_t length = get_le32(bytes.data() + offset);
    const std::size_t name_length = bytes[offset + block_length_bytes];
    // The length counts itself, the name's length byte and the name, so a MAIN block needs at
    // least 4 + 1 + 4 = 9. This minimum also keeps find_block moving forward, and the upper bound
    // keeps its offset within the file.
    if (length > bytes.size() - offset || length < block_length_bytes + 1 + name_length) return std::nullopt;
    if (name_length == 0 || name_length > longest_kind_name) return std::nullopt;
    const auto* name = reinterpret_cast<const char*>(bytes.data() + offset + block_length_bytes + 1);
    for (std::size_t i = 0; i < name_length; ++i)
        if (name[i] < 0x20 || name[i] > 0x7E) return std::nullopt;
    const std::size_t data_start = offset + block_length_bytes + 1 + name_length;
    // With offset 0, length 20 and the name MAIN, the data starts at 9 and runs for 11 bytes.
    return Block{std::string_view(name, name_length), bytes.subspan(data_start, offset + length - data_start)};
}

std::optional<Block> find_block(ByteView bytes, std::string_view kind) {
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        const auto block = block_at(bytes, offset);
        // Without a sound length there is no way to reach the next block, so the walk ends here
        // and later blocks stay unfound. Blocks found before the damage still count.
        if (!block) return std::nullopt;
        if (block->kind == kind) return block;
        offset += get_le32(bytes.data() + offset);
    }
    return std::nullopt;
}

// The line palettes of a MULTIPAL block when it has one for each of the
// picture's lines (colour 0 first, as in MAIN's tables); empty otherwise, and
// the lines then show MAIN's tables.
ByteView line_palettes(const std::optional<Block>& multipal, int line_count) {
    if (!multipal) return {};
    BlockCursor cursor(multipal->data, 0);
    const int count = cursor.word();
    const ByteView tables = cursor.take(static_cast<std::size_t>(count) * palette_bytes);
    // The caller has already refused a line count of 0, so a table view that passes here is never
    // empty, and an empty result can stand for "use MAIN's tables".
    if (cursor.cut_short() || count != line_count) return {};
    return tables;
}

struct LineEntry {
    std::uint16_t packed_length;
    std::uint8_t control;
};

Decoded<RgbPicture> decode_main_block(ByteView main, const std::optional<Block>& multipal) {
    BlockCursor cursor(main, 0);
    const std::uint16_t master_mode = cursor.word();
    const int pixels_per_line = cursor.word();
    const std::size_t table_count = cursor.word();
    const ByteView tables = cursor.take(table_count * palette_bytes);
    const int line_count = cursor.word();
    // The limits are checked before the directory is read and the picture allocated, since both
    // grow with these 16-bit numbers.
    if (cursor.cut_short() || pixels_per_line == 0 || pixels_per_line > widest_line_pixels || line_count == 0 ||
        line_count > most_lines)
        return Decoded<RgbPicture>::refused(msg::apf_main_damaged);
    std::vector<LineEntry> directory;
    for (int y = 0; y < line_count; ++y) {
        const std::uint16_t packed_length = cursor.word();
        const auto control = static_cast<std::uint8_t>(cursor.word() & 0xFF);
        directory.push_back({packed_length, control});
    }
    if (cursor.cut_short()) return Decoded<RgbPicture>::refused(msg::apf_main_damaged);
    const ByteView per_line = line_palettes(multipal, line_count);

    // Every line holds as many bytes as the master mode gives the line's pixels.
    const bool master_640 = (master_mode & scb_640_mode) != 0;
    // Rounds up to whole bytes: 5 pixels take 3 bytes in 320 mode (two per byte) and 2 bytes in
    // 640 mode (four per byte).
    const std::size_t line_bytes =
        static_cast<std::size_t>(master_640 ? (pixels_per_line + 3) / 4 : (pixels_per_line + 1) / 2);
    // The picture's width follows the lines' own control bytes, not the master mode. With 160-byte
    // lines, a single 640-mode line makes the picture 640 wide, and decode_scan_line then doubles
    // the pixels of the others.
    const bool any_640 = std::any_of(directory.begin(), directory.end(),
                                     [](const LineEntry& e) { return (e.control & scb_640_mode) != 0; });
    RgbPicture picture(line_pixels(line_bytes, any_640), line_count);
    std::vector<std::uint8_t> line(line_bytes);
    for (int y = 0; y < line_count; ++y) {
        const LineEntry& entry = directory[static_cast<std::size_t>(y)];
        const ByteView packed = cursor.take(entry.packed_length);
        if (cursor.cut_short()) return Decoded<RgbPicture>::refused(msg::apf_line_damaged);
        // The buffer is shared by all lines. Clearing it keeps the line above from showing through
        // where a packed line yields fewer bytes than line_bytes, since only the status is checked
        // below.
        std::fill(line.begin(), line.end(), std::uint8_t{0});
        if (unpack_bytes(packed, line).status != UnpackStatus::ok)
            return Decoded<RgbPicture>::refused(msg::apf_line_damaged);
        const std::size_t table = entry.control & scb_palette_mask;
        const std::uint8_t* palette =
            per_line.empty() ? nullptr : per_line.data() + static_cast<std::size_t>(y) * palette_bytes;
        // With a palette per line the control byte's table number is ignored, so MAIN may then
        // have no tables at all. Otherwise the number must be below table_count: with 3 tables, 0
        // to 2 pass.
        if (!palette && table >= table_count) return Decoded<RgbPicture>::refused(msg::apf_palette_missing);
        if (!palette) palette = tables.data() + table * palette_bytes;
        decode_scan_line(line.data(), line_bytes, entry.control, palette, picture, y);
    }
    return {std::move(picture), {}};
}

}  // namespace

Decoded<RgbPicture> decode_packed_screen(ByteView bytes) {
    std::vector<std::uint8_t> screen(screen_file_bytes);
    const UnpackResult unpacked = unpack_bytes(bytes, screen);
    if (unpacked.status == UnpackStatus::past_end) return Decoded<RgbPicture>::refused(msg::packed_runs_past_end);
    // A stream that ends early is refused too: unlike a single line, a whole screen must fill its
    // buffer exactly.
    if (unpacked.status == UnpackStatus::overflow || unpacked.produced != screen_file_bytes)
        return Decoded<RgbPicture>::refused(msg::packed_wrong_size);
    std::optional<RgbPicture> shown = decode_screen(screen);
    if (!shown) return Decoded<RgbPicture>::refused(msg::packed_wrong_size);
    return {std::move(*shown), {}};
}

bool looks_like_block_list(ByteView bytes) { return block_at(bytes, 0).has_value(); }

Decoded<RgbPicture> decode_apf_picture(ByteView bytes) {
    // Each search starts again at the first block, so MAIN and MULTIPAL may come in either order.
    const auto main = find_block(bytes, "MAIN");
    if (!main) return Decoded<RgbPicture>::refused(msg::apf_no_main);
    return decode_main_block(main->data, find_block(bytes, "MULTIPAL"));
}

}  // namespace tavelin
