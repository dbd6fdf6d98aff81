/*
 * Holds a ProDOS disk image as one byte vector and changes it in place. A volume comes either from
 * create, which lays out an empty one, or from open, which accepts an image only after VolumeCheck
 * has walked its directories and files. To store something, a directory slot is found, blocks are
 * taken from the bitmap, and the entry that points at them is filled in; reading follows the same
 * pointers back. The bitmap inside the image is the record of free blocks, and slots are handed
 * between methods as byte offsets into the vector.
 */
#include "write/prodos_volume.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "core/byte_order.h"

namespace tavelin {

namespace {

constexpr std::size_t entry_bytes = 39;
constexpr std::size_t entries_per_block = 13;
constexpr std::size_t first_entry = 4;  // after the block links
constexpr std::uint16_t first_bitmap_block = 6;
// One bit stands for one block, so a bitmap block of 512 bytes covers 4096 blocks.
constexpr std::size_t blocks_a_bitmap_block = prodos_block_bytes * 8;
// Block numbers and the volume's total are stored in 16-bit fields, which sets this ceiling.
constexpr std::size_t most_blocks = 65535;
constexpr std::size_t least_blocks = 7;     // boot, directory, one bitmap block
constexpr std::uint8_t file_access = 0xE3;  // destroy, rename, backup, write, read
constexpr std::uint8_t folder_access = 0xC3;
constexpr std::uint8_t folder_file_type = 0x0F;
// Bounds the recursion of VolumeCheck::claim_directory.
constexpr int deepest_folders = 64;

// 4 + 13 * 39 is 511, so the last slot still ends inside its block, and code that steps through
// the slots needs no check of its own.
static_assert(first_entry + entries_per_block * entry_bytes <= prodos_block_bytes);

// Field offsets of an entry and of a directory header.
namespace at {
// Offsets count from the start of the entry, not of the block.
constexpr std::size_t storage_and_length = 0, name = 1, file_type = 0x10, key = 0x11, blocks_used = 0x13, eof = 0x15,
                      created = 0x18, access = 0x1E, aux_type = 0x1F, modified = 0x21, header_pointer = 0x25;
// A header fills the first slot of a directory's first block but gives many of the same bytes
// another meaning. The volume header and a folder header differ too: 0x23 holds the bitmap block
// in the first and the parent block in the second.
constexpr std::size_t folder_mark = 0x10, header_created = 0x18, header_access = 0x1E, entry_length = 0x1F,
                      entries_a_block = 0x20, file_count = 0x21, bitmap_block = 0x23, total_blocks = 0x25,
                      parent_block = 0x23, parent_entry = 0x25, parent_entry_length = 0x26;
}  // namespace at

std::uint32_t get_le24(const std::uint8_t* p) { return p[0] | p[1] << 8 | static_cast<std::uint32_t>(p[2]) << 16; }
// Stores only the low 24 bits, the width of an entry's size field.
void put_le24(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 3; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Packs the date as seven bits of year, four of month and five of day, then the hour and minute in
// a byte each. 15 March 2024 gives 24 << 9 | 3 << 5 | 15, which is 0x306F. The century is dropped.
void put_time(std::uint8_t* p, const ProdosTime& t) {
    put_le16(p, static_cast<std::uint16_t>((t.year % 100) << 9 | t.month << 5 | t.day));
    put_le16(p + 2, static_cast<std::uint16_t>(t.hour << 8 | t.minute));
}

// The name must have at most 15 bytes: its length shares a byte with the storage type, and the
// copy is bounded by nothing but that length. The field is cleared first so that no tail of a
// longer, older name remains.
void put_name(std::uint8_t* entry, std::uint8_t storage, std::string_view name) {
    entry[at::storage_and_length] = static_cast<std::uint8_t>(storage << 4 | name.size());
    std::memset(entry + at::name, 0, 15);
    std::memcpy(entry + at::name, name.data(), name.size());
}

std::string name_of(const std::uint8_t* entry) {
    return std::string(reinterpret_cast<const char*>(entry + at::name), entry[at::storage_and_length] & 0x0F);
}

bool is_letter(char c) { return c >= 'A' && c <= 'Z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Data blocks of a file of this size (at least one: an empty file has its key block).
std::size_t data_blocks(std::size_t size) {
    // Rounds up: 512 bytes give 1, 513 give 2, and 0 is lifted to 1.
    return std::max<std::size_t>(1, (size + prodos_block_bytes - 1) / prodos_block_bytes);
}

// Calls visit(offset) for the offset of every entry slot of the directory
// whose blocks run from key (the header's slot left out); stops when visit
// returns true. At most limit blocks are followed, so a loop of links ends.
void for_each_slot(const std::vector<std::uint8_t>& bytes, std::uint16_t key, std::size_t limit,
                   const std::function<bool(std::size_t)>& visit) {
    std::size_t block = key;
    // Link 0 ends the chain, and a link to a block beyond the image ends it as well, so the slots
    // visited lie inside the vector. Unused slots are visited too; each caller tests the storage
    // type itself.
    for (std::size_t n = 0; block != 0 && n < limit && (block + 1) * prodos_block_bytes <= bytes.size(); ++n) {
        // Only the key block carries a header, so later blocks start at slot 0.
        for (std::size_t s = block == key ? 1 : 0; s < entries_per_block; ++s)
            if (visit(block * prodos_block_bytes + first_entry + s * entry_bytes)) return;
        // A directory block opens with the number of the block before it, followed by that of the
        // next one, two bytes each.
        block = get_le16(bytes.data() + block * prodos_block_bytes + 2);
    }
}

}  // namespace

// Lower-case letters are refused, not converted; prodos_name_of is the one that converts.
bool is_prodos_name(std::string_view name) {
    if (name.empty() || name.size() > 15 || !is_letter(name[0])) return false;
    return std::all_of(name.begin(), name.end(), [](char c) { return is_letter(c) || is_digit(c) || c == '.'; });
}

// Makes a legal name from free text: letters go to upper case and each run of other characters
// becomes one dot. "my file (2).txt" gives MY.FILE.2.TXT. Text without a letter, such as "12",
// gives the fallback, which is only cut to length, so the caller must pass one that is already
// legal.
std::string prodos_name_of(std::string_view text, std::size_t max_length, std::string_view fallback) {
    std::string name;
    for (char c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (is_letter(c) || is_digit(c)) name += c;
        else if (!name.empty() && name.back() != '.') name += '.';
    }
    while (!name.empty() && !is_letter(name.front())) name.erase(0, 1);
    // The cut comes after the leading digits are gone, so they use up none of the length, and
    // before the trailing dots go, since it can expose one: MY.FILE.2.TXT cut to 10 is MY.FILE.2.
    // and ends as MY.FILE.2.
    name.resize(std::min(name.size(), max_length));
    while (!name.empty() && name.back() == '.') name.pop_back();
    return name.empty() ? std::string(fallback.substr(0, max_length)) : name;
}

// Counts data and pointer blocks together, and must agree with what write_data allocates. Up to
// 512 bytes the data block stands alone; up to 256 data blocks one index block is added; beyond
// that, an index block for every 256 and a master. 131073 bytes need 257 data blocks, 2 index
// blocks and 1 master, so 260.
std::size_t ProdosVolume::blocks_for(std::size_t size) {
    const std::size_t data = data_blocks(size);
    if (size <= prodos_block_bytes) return 1;
    if (data <= 256) return data + 1;
    return data + (data + 255) / 256 + 1;
}

ProdosVolume ProdosVolume::create(std::size_t total, std::string_view name, const ProdosTime& when) {
    // A total out of range is brought into it silently, so the volume may differ in size from the
    // one asked for.
    total = std::clamp(total, least_blocks, most_blocks);
    ProdosVolume v(std::vector<std::uint8_t>(total * prodos_block_bytes, 0));
    // The volume directory is a fixed chain of blocks 2 to 5, with 0 as the link at either end.
    for (std::uint16_t b = 2; b <= 5; ++b) {
        put_le16(v.block(b), b == 2 ? 0 : static_cast<std::uint16_t>(b - 1));
        put_le16(v.block(b) + 2, b == 5 ? 0 : static_cast<std::uint16_t>(b + 1));
    }
    std::uint8_t* header = v.block(volume_key_block) + first_entry;
    put_name(header, 0xF, name);
    put_time(header + at::header_created, when);
    header[at::header_access] = folder_access;
    header[at::entry_length] = entry_bytes;
    header[at::entries_a_block] = entries_per_block;
    // Has to be set before the first call of mark, which finds the bitmap through this field.
    put_le16(header + at::bitmap_block, first_bitmap_block);
    put_le16(header + at::total_blocks, static_cast<std::uint16_t>(total));
    const std::size_t bitmap_blocks = (total + blocks_a_bitmap_block - 1) / blocks_a_bitmap_block;
    // The zeroed image has every bit clear, meaning in use, so only the blocks after the bitmap
    // need marking. With 280 blocks the bitmap takes block 6 alone, and 7 to 279 become free.
    for (std::size_t b = first_bitmap_block + bitmap_blocks; b < total; ++b) v.mark(b, true);
    return v;
}

std::uint16_t ProdosVolume::bitmap_block() const {
    return get_le16(block(volume_key_block) + first_entry + at::bitmap_block);
}

// A set bit means free, and the highest bit of a byte stands for its lowest block: block 10 is bit
// 0x20 of byte 1. A bitmap of several blocks is read as one run, so its blocks must be adjacent.
bool ProdosVolume::is_free(std::size_t n) const {
    const std::uint8_t* map = block(bitmap_block());
    return (map[n / 8] >> (7 - n % 8) & 1) != 0;
}

void ProdosVolume::mark(std::size_t n, bool free) {
    std::uint8_t* map = block(bitmap_block());
    const auto bit = static_cast<std::uint8_t>(0x80 >> (n % 8));
    map[n / 8] = static_cast<std::uint8_t>(free ? map[n / 8] | bit : map[n / 8] & ~bit);
}

std::size_t ProdosVolume::free_blocks() const {
    std::size_t count = 0;
    for (std::size_t n = 0; n < total_blocks(); ++n)
        if (is_free(n)) ++count;
    return count;
}

std::string ProdosVolume::name() const { return name_of(block(volume_key_block) + first_entry); }

// Takes the lowest free block. Clearing it matters to the callers: a fresh index block has only
// null pointers, a fresh directory block only unused slots and no next link, and the tail of a
// last data block is zero.
std::optional<std::uint16_t> ProdosVolume::allocate() {
    for (std::size_t n = 0; n < total_blocks(); ++n)
        if (is_free(n)) {
            mark(n, false);
            std::memset(block(n), 0, prodos_block_bytes);
            return static_cast<std::uint16_t>(n);
        }
    return std::nullopt;
}

std::vector<ProdosEntry> ProdosVolume::entries(std::uint16_t directory) const {
    std::vector<ProdosEntry> list;
    for_each_slot(bytes_, directory, total_blocks(), [&](std::size_t offset) {
        const std::uint8_t* e = bytes_.data() + offset;
        // Storage type 0 marks an unused slot. Returning false keeps the walk going, as used slots
        // may follow it.
        if (e[at::storage_and_length] >> 4 == 0) return false;
        list.push_back({name_of(e), static_cast<std::uint8_t>(e[at::storage_and_length] >> 4), e[at::file_type],
                        get_le16(e + at::aux_type), get_le24(e + at::eof), get_le16(e + at::key),
                        get_le16(e + at::blocks_used)});
        return false;
    });
    return list;
}

// The result has the entry's size and starts as zeros, so a block whose pointer is 0 (a hole in a
// sparse file) or lies beyond the disk simply stays zero. An entry with a storage type other than
// 1, 2 or 3 comes back as zeros throughout.
std::vector<std::uint8_t> ProdosVolume::read_file(const ProdosEntry& entry) const {
    std::vector<std::uint8_t> data(entry.eof, 0);
    const auto copy_block = [&](std::size_t index, std::size_t from) {
        const std::size_t start = index * prodos_block_bytes;
        // Pointers past the end of the file are skipped; without this the size left to copy would
        // wrap below zero.
        if (from == 0 || from >= total_blocks() || start >= data.size()) return;
        std::memcpy(data.data() + start, block(from), std::min(prodos_block_bytes, data.size() - start));
    };
    const auto index_block = [&](std::size_t first, std::size_t index) {
        if (index == 0 || index >= total_blocks()) return;
        // An index block keeps the low bytes of its 256 pointers in its first half and the high
        // bytes in its second.
        for (std::size_t i = 0; i < 256; ++i) copy_block(first + i, block(index)[i] | block(index)[256 + i] << 8);
    };
    if (entry.storage == 1) copy_block(0, entry.key_block);
    if (entry.storage == 2) index_block(0, entry.key_block);
    if (entry.storage == 3 && entry.key_block < total_blocks())
        for (std::size_t i = 0; i < 128; ++i)
            index_block(256 * i, block(entry.key_block)[i] | block(entry.key_block)[256 + i] << 8);
    return data;
}

// Returns the entry's byte offset in the image. Names are compared exactly, and a folder's entry
// is found as readily as a file's.
std::optional<std::size_t> ProdosVolume::find_entry(std::uint16_t directory, std::string_view name) const {
    std::optional<std::size_t> found;
    for_each_slot(bytes_, directory, total_blocks(), [&](std::size_t offset) {
        const std::uint8_t* e = bytes_.data() + offset;
        if (e[at::storage_and_length] >> 4 != 0 && name_of(e) == name) found = offset;
        return found.has_value();
    });
    return found;
}

void ProdosVolume::change_file_count(std::uint16_t directory, int by) {
    std::uint8_t* header = block(directory) + first_entry;
    put_le16(header + at::file_count, static_cast<std::uint16_t>(get_le16(header + at::file_count) + by));
}

// When no slot is unused, last_block ends as the last block of the chain, which is where free_slot
// attaches a new one.
std::optional<std::size_t> ProdosVolume::unused_slot(std::uint16_t directory, std::size_t& last_block) const {
    std::optional<std::size_t> found;
    last_block = directory;
    for_each_slot(bytes_, directory, total_blocks(), [&](std::size_t offset) {
        last_block = offset / prodos_block_bytes;
        if (bytes_[offset] >> 4 == 0) found = offset;
        return found.has_value();
    });
    return found;
}

// Returns a slot but does not count it; the caller calls change_file_count. The volume directory
// never grows, so there a null result leaves no_room as it was, which is how add_file tells a full
// directory from a full disk.
std::optional<std::size_t> ProdosVolume::free_slot(std::uint16_t directory, bool& no_room) {
    std::size_t last = 0;
    const std::optional<std::size_t> found = unused_slot(directory, last);
    if (found || directory == volume_key_block) return found;
    // A folder grows by a block at its end; its entry in the parent counts it.
    const auto grown = allocate();
    if (!grown) {
        no_room = true;
        return std::nullopt;
    }
    // Links run both ways, and VolumeCheck refuses a chain whose backward link is wrong. The new
    // block's next link is already 0 from allocate.
    put_le16(block(last) + 2, *grown);
    put_le16(block(*grown), static_cast<std::uint16_t>(last));
    const std::uint8_t* header = block(directory) + first_entry;
    // Entry numbers start at 1, hence the subtraction.
    std::uint8_t* parent = block(get_le16(header + at::parent_block)) + first_entry +
                           (static_cast<std::size_t>(header[at::parent_entry]) - 1) * entry_bytes;
    put_le16(parent + at::blocks_used, static_cast<std::uint16_t>(get_le16(parent + at::blocks_used) + 1));
    put_le24(parent + at::eof, get_le24(parent + at::eof) + prodos_block_bytes);
    // A block added at the end has no header, so its first slot is usable.
    return *grown * prodos_block_bytes + first_entry;
}

// Only the bitmap changes. Pointers of 0 are holes and must be passed over, or block 0 would be
// marked free. The entry itself stays, for the caller to overwrite.
void ProdosVolume::free_file_blocks(const std::uint8_t* entry) {
    const std::uint8_t storage = entry[at::storage_and_length] >> 4;
    const std::uint16_t key = get_le16(entry + at::key);
    const auto free_index = [&](std::uint16_t index) {
        for (std::size_t i = 0; i < 256; ++i)
            if (const std::size_t b = block(index)[i] | block(index)[256 + i] << 8; b != 0) mark(b, true);
        mark(index, true);
    };
    if (storage == 1) mark(key, true);
    if (storage == 2) free_index(key);
    if (storage == 3) {
        for (std::size_t i = 0; i < 128; ++i)
            if (const auto b = static_cast<std::uint16_t>(block(key)[i] | block(key)[256 + i] << 8); b != 0)
                free_index(b);
        mark(key, true);
    }
}

std::optional<std::uint16_t> ProdosVolume::write_data(const std::vector<std::uint8_t>& data, std::uint8_t& storage,
                                                      std::uint16_t& blocks_used) {
    // This test is what allows each allocate below to be dereferenced unchecked: the blocks needed
    // are all known to be there, and nothing is written when they are not.
    if (free_blocks() < blocks_for(data.size())) return std::nullopt;
    blocks_used = static_cast<std::uint16_t>(blocks_for(data.size()));
    const auto data_block = [&](std::size_t n) {
        const std::uint16_t b = *allocate();
        const std::size_t start = n * prodos_block_bytes;
        if (start < data.size())
            std::memcpy(block(b), data.data() + start, std::min(prodos_block_bytes, data.size() - start));
        return b;
    };
    const auto put_pointer = [&](std::uint16_t index, std::size_t i, std::uint16_t b) {
        block(index)[i] = static_cast<std::uint8_t>(b);
        block(index)[256 + i] = static_cast<std::uint8_t>(b >> 8);
    };
    const std::size_t count = data_blocks(data.size());
    if (data.size() <= prodos_block_bytes) {
        storage = 1;
        return data_block(0);
    }
    const auto index_of = [&](std::size_t first) {
        const std::uint16_t index = *allocate();
        // The index block is taken before its data. On a fresh 280-block volume 1000 bytes put the
        // index in block 7 and the data in 8 and 9, the last one holding 488 bytes.
        for (std::size_t i = 0; i < 256 && first + i < count; ++i) put_pointer(index, i, data_block(first + i));
        return index;
    };
    if (count <= 256) {
        storage = 2;
        return index_of(0);
    }
    storage = 3;
    const std::uint16_t master = *allocate();
    // The last index block may be partly filled: with 257 data blocks the second one has a single
    // pointer.
    for (std::size_t i = 0; 256 * i < count; ++i) put_pointer(master, i, index_of(256 * i));
    return master;
}

ProdosVolume::Added ProdosVolume::add_file(std::uint16_t directory, std::string_view name, std::uint8_t file_type,
                                           std::uint16_t aux_type, const std::vector<std::uint8_t>& data,
                                           const ProdosTime& when) {
    // A file of the same name is replaced in its own slot, and the directory's count stays the
    // same. Storage types above 3, such as a folder or a file with two forks, are never replaced.
    std::optional<std::size_t> slot = find_entry(directory, name);
    if (slot && (bytes_[*slot] >> 4 == 0 || bytes_[*slot] >> 4 > 3)) return Added::name_taken;
    // Room is counted before anything changes, so that a file that does not
    // fit leaves the volume as it was.
    std::size_t last = 0;
    // The old file's blocks count as room, since they are released before the new data is written:
    // with 1 block free, a 3-block file can be replaced by one of 4.
    const std::size_t freed = slot ? get_le16(bytes_.data() + *slot + at::blocks_used) : 0;
    // A folder with no slot left needs one more block for itself, which free_slot will take before
    // write_data runs.
    const std::size_t growth = !slot && directory != volume_key_block && !unused_slot(directory, last) ? 1 : 0;
    if (free_blocks() + freed < blocks_for(data.size()) + growth) return Added::no_room;
    if (!slot && directory == volume_key_block && !unused_slot(directory, last)) return Added::directory_full;
    if (slot) {
        free_file_blocks(bytes_.data() + *slot);
    } else {
        bool no_room = false;
        slot = free_slot(directory, no_room);
        if (!slot) return no_room ? Added::no_room : Added::directory_full;
        change_file_count(directory, 1);
    }
    std::uint8_t storage = 0;
    std::uint16_t blocks_used = 0;
    const auto key = write_data(data, storage, blocks_used);
    if (!key) return Added::no_room;
    std::uint8_t* e = bytes_.data() + *slot;
    // The slot may still hold an older entry, and the fields not set below must read as zero.
    std::memset(e, 0, entry_bytes);
    put_name(e, storage, name);
    e[at::file_type] = file_type;
    put_le16(e + at::key, *key);
    put_le16(e + at::blocks_used, blocks_used);
    put_le24(e + at::eof, static_cast<std::uint32_t>(data.size()));
    put_time(e + at::created, when);
    e[at::access] = file_access;
    put_le16(e + at::aux_type, aux_type);
    put_time(e + at::modified, when);
    put_le16(e + at::header_pointer, directory);
    return Added::ok;
}

// Finds or makes a folder directly in the volume directory and returns its key block. Null means
// that the name belongs to a file, the directory is full or no block is free; nothing has changed
// in these cases, because free_slot allocates nothing for the volume directory.
std::optional<std::uint16_t> ProdosVolume::folder(std::string_view name, const ProdosTime& when) {
    if (const auto found = find_entry(volume_key_block, name)) {
        const std::uint8_t* e = bytes_.data() + *found;
        if (e[at::storage_and_length] >> 4 != 0xD) return std::nullopt;
        return get_le16(e + at::key);
    }
    bool no_room = false;
    const auto slot = free_slot(volume_key_block, no_room);
    if (!slot || free_blocks() < 1) return std::nullopt;
    const std::uint16_t key = *allocate();
    std::uint8_t* e = bytes_.data() + *slot;
    std::memset(e, 0, entry_bytes);
    put_name(e, 0xD, name);
    e[at::file_type] = folder_file_type;
    put_le16(e + at::key, key);
    put_le16(e + at::blocks_used, 1);
    put_le24(e + at::eof, prodos_block_bytes);
    put_time(e + at::created, when);
    e[at::access] = folder_access;
    put_time(e + at::modified, when);
    put_le16(e + at::header_pointer, volume_key_block);
    change_file_count(volume_key_block, 1);

    std::uint8_t* header = block(key) + first_entry;
    put_name(header, 0xE, name);
    header[at::folder_mark] = 0x75;
    put_time(header + at::header_created, when);
    header[at::header_access] = folder_access;
    header[at::entry_length] = entry_bytes;
    header[at::entries_a_block] = entries_per_block;
    // Together these two fields lead back to the folder's own entry; free_slot follows them when
    // the folder grows, and VolumeCheck compares them. Offset 1067 is block 2, and (43 - 4) / 39 +
    // 1 makes it entry 2, the first after the header.
    put_le16(header + at::parent_block, static_cast<std::uint16_t>(*slot / prodos_block_bytes));
    header[at::parent_entry] = static_cast<std::uint8_t>((*slot % prodos_block_bytes - first_entry) / entry_bytes + 1);
    header[at::parent_entry_length] = entry_bytes;
    return key;
}

// --- Opening: a volume is changed only when its structure holds together.

namespace {

// Walks the whole structure and claims each block it meets for one use. Blocks are read through at
// only after a successful claim, which has checked their range. A loop of links ends as well,
// since it would claim a block a second time.
class VolumeCheck {
public:
    VolumeCheck(const std::vector<std::uint8_t>& bytes, std::size_t total) : bytes_(bytes), claimed_(total, false) {}

    // Takes block n for one use; false (and the problem said) when it cannot be.
    bool claim(std::size_t n) {
        if (n == 0 || n >= claimed_.size()) return fail("a block number beyond the disk");
        if (claimed_[n]) return fail("a block used twice");
        claimed_[n] = true;
        return true;
    }
    // Claims an index block and the blocks its pointers name; 0 is a hole and claims nothing.
    bool claim_index(std::size_t index, std::size_t pointers) {
        if (!claim(index)) return false;
        for (std::size_t i = 0; i < pointers; ++i)
            if (const std::size_t b = at(index)[i] | at(index)[256 + i] << 8; b != 0 && !claim(b)) return false;
        return true;
    }
    bool claim_file(std::uint8_t storage, std::size_t key) {
        if (storage == 1) return claim(key);
        if (storage == 2) return claim_index(key, 256);
        if (storage == 3) {
            if (!claim(key)) return false;
            for (std::size_t i = 0; i < 128; ++i)
                if (const std::size_t b = at(key)[i] | at(key)[256 + i] << 8; b != 0 && !claim_index(b, 256))
                    return false;
            return true;
        }
        if (storage == 5) {  // a file with two forks: each a seedling, sapling or tree
            if (!claim(key)) return false;
            // The key block of such a file describes one fork in each half: the storage type in
            // the first byte, the fork's own key block in the next two.
            for (const std::size_t fork : {std::size_t{0}, std::size_t{256}})
                if (!claim_file(at(key)[fork] & 0x0F, get_le16(at(key) + fork + 1))) return false;
            return true;
        }
        return fail("an entry of an unknown storage type");
    }
    // The directory from key on: its blocks, its files, its count.
    // A folder's header names the entry that points at it (parent block and entry number):
    // a grown folder's size is added to that entry, so it must be the folder's own.
    bool claim_directory(std::size_t key, std::uint8_t header_storage, int depth, std::size_t parent_block = 0,
                         std::size_t parent_entry = 0) {
        if (depth > deepest_folders) return fail("folders nested too deep");
        // Needed ahead of the loop, which would not run at all for key 0 and would leave the count
        // to be read from an unclaimed block 0.
        if (key == 0) return fail("a folder without blocks");
        std::size_t count = 0;
        bool ok = true;
        for (std::size_t block = key, previous = 0; block != 0 && ok;
             previous = block, block = get_le16(at(block) + 2)) {
            if (!claim(block)) return false;
            if (get_le16(at(block)) != previous) return fail("a directory's blocks badly linked");
            for (std::size_t s = 0; s < entries_per_block && ok; ++s) {
                const std::uint8_t* e = at(block) + first_entry + s * entry_bytes;
                const std::uint8_t storage = e[at::storage_and_length] >> 4;
                if (block == key && s == 0) {
                    if (storage != header_storage || e[at::entry_length] != entry_bytes ||
                        e[at::entries_a_block] != entries_per_block)
                        return fail("a directory without its header");
                    if (header_storage == 0xE &&
                        (get_le16(e + at::parent_block) != parent_block || e[at::parent_entry] != parent_entry ||
                         e[at::parent_entry_length] != entry_bytes))
                        return fail("a folder that does not name its entry");
                    continue;
                }
                if (storage == 0) continue;
                ++count;
                // The header is slot 0 but entry 1, so the number handed down is s + 1, the same
                // numbering that folder writes.
                ok = storage == 0xD ? claim_directory(get_le16(e + at::key), 0xE, depth + 1, block, s + 1)
                                    : claim_file(storage, get_le16(e + at::key));
            }
        }
        // The count covers files and folders in use, without the header. It is compared only after
        // a clean walk, as a count cut short would prove nothing.
        if (ok && count != get_le16(at(key) + first_entry + at::file_count)) return fail("a wrong file count");
        return ok;
    }
    [[nodiscard]] const std::vector<bool>& claimed() const { return claimed_; }
    [[nodiscard]] const std::string& problem() const { return problem_; }
    bool fail(std::string why) {
        // Keeps the first problem, the one nearest its cause.
        if (problem_.empty()) problem_ = std::move(why);
        return false;
    }

private:
    const std::uint8_t* at(std::size_t n) const { return bytes_.data() + n * prodos_block_bytes; }
    const std::vector<std::uint8_t>& bytes_;
    std::vector<bool> claimed_;
    std::string problem_;
};

}  // namespace

ProdosVolume::Opened ProdosVolume::open(std::vector<std::uint8_t> bytes) {
    const std::size_t total = bytes.size() / prodos_block_bytes;
    if (bytes.size() % prodos_block_bytes != 0 || total < least_blocks || total > most_blocks)
        return {std::nullopt, "not a ProDOS disk image"};
    // The size test above makes sure that this block exists.
    const std::uint8_t* header = bytes.data() + volume_key_block * prodos_block_bytes + first_entry;
    const std::string name = name_of(header);
    if (header[at::storage_and_length] >> 4 != 0xF || !is_prodos_name(name) ||
        header[at::entry_length] != entry_bytes || header[at::entries_a_block] != entries_per_block ||
        get_le16(header - first_entry) != 0)
        return {std::nullopt, "not a ProDOS disk image"};
    if (get_le16(header + at::total_blocks) != total) return {std::nullopt, "damaged: its size is not the volume's"};
    const std::size_t bitmap = get_le16(header + at::bitmap_block);
    const std::size_t bitmap_blocks = (total + blocks_a_bitmap_block - 1) / blocks_a_bitmap_block;
    VolumeCheck check(bytes, total);
    bool ok = check.claim(1);  // the boot blocks: block 0 is never a number in use
    // The bitmap is claimed before the directories, so a file that points into it is reported as
    // using a block twice. The claims also prove that the bitmap lies within the disk, which
    // is_free relies on below.
    for (std::size_t b = bitmap; ok && b < bitmap + bitmap_blocks; ++b) ok = check.claim(b);
    ok = ok && check.claim_directory(volume_key_block, 0xF, 0);
    if (!ok) return {std::nullopt, "damaged: " + check.problem()};
    // The check refers to the vector moved away here, so from now on only its own data, such as
    // claimed, may be used.
    ProdosVolume volume(std::move(bytes));
    // Such a block would be handed out by allocate and overwritten. The opposite case, a block
    // marked in use that nothing claims, is accepted: it only lowers the free space.
    for (std::size_t n = 1; n < total; ++n)
        if (check.claimed()[n] && volume.is_free(n))
            return {std::nullopt, "damaged: its bitmap calls a block in use free"};
    return {std::move(volume), {}};
}

}  // namespace tavelin
