// A ProDOS volume held in memory, block 0 first (the order of .po and .hdv
// images, and of a .2mg image's data). Blocks are 512 bytes:
//
//   block 0-1   boot blocks (left zero: the volume is not a startup disk)
//   block 2-5   the volume directory, four blocks linked both ways
//   block 6...  the volume bitmap, one bit a block, bit 7 of byte 0 block 0,
//               set when the block is free
//
// A directory block: previous block (word), next block (word), then 13
// entries of 39 bytes. The first entry of a directory's key block is its
// header; every other entry names a file or a folder:
//
//   +0   storage type << 4 | name length    +16  file type
//   +1   name, 15 bytes, upper case          +17  key block (word)
//   +19  blocks used (word)                  +21  end of file (3 bytes)
//   +24  created (date word, time word)      +28  version, +29 minimum version
//   +30  access                              +31  aux type (word)
//   +33  modified (date word, time word)     +37  key block of its directory
//
// The headers hold, after the name: volume: 8 reserved, created, version,
// minimum version, access, entry length (39), entries a block (13), file
// count, bitmap block, total blocks; folder: $75 and 7 reserved, created,
// version, minimum version, access, entry length, entries a block, file count,
// parent block, parent entry (1 to 13), parent entry length.
//
// Storage: a seedling (1) is one data block; a sapling (2) an index block of
// up to 256 data blocks (low bytes of the numbers in 0-255, high bytes in
// 256-511); a tree (3) a master index of up to 128 index blocks. A data block
// number 0 is a block of zeros not stored. A folder entry is storage type $D,
// file type $0F; the volume header $F, a folder's header $E.
// Dates: year % 100 << 9 | month << 5 | day; times: hour << 8 | minute.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavelin {

inline constexpr std::size_t prodos_block_bytes = 512;
inline constexpr std::size_t volume_directory_entries = 51;  // 4 blocks of 13, less the header

struct ProdosTime {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0;
};

// A name ProDOS takes: 1 to 15 upper-case letters, digits and periods, a letter first.
[[nodiscard]] bool is_prodos_name(std::string_view name);
// The nearest such name to text: letters upper case, each run of other
// characters one period, at most max_length long; fallback when nothing is left.
[[nodiscard]] std::string prodos_name_of(std::string_view text, std::size_t max_length, std::string_view fallback);

struct ProdosEntry {
    std::string name;
    std::uint8_t storage = 0;  // 1-3 a file, $D a folder
    std::uint8_t file_type = 0;
    std::uint16_t aux_type = 0;
    std::uint32_t eof = 0;
    std::uint16_t key_block = 0;
    std::uint16_t blocks_used = 0;
    [[nodiscard]] bool is_folder() const { return storage == 0xD; }
};

class ProdosVolume {
public:
    // A new empty volume of total_blocks blocks (7 to 65535) named name.
    [[nodiscard]] static ProdosVolume create(std::size_t total_blocks, std::string_view name, const ProdosTime& when);
    // The volume in the blocks, or why it is not one this program may change:
    // not ProDOS, or damaged (impossible block numbers, blocks used twice, a
    // block in use that the bitmap calls free, wrong file counts).
    struct Opened;
    [[nodiscard]] static Opened open(std::vector<std::uint8_t> blocks);

    [[nodiscard]] const std::vector<std::uint8_t>& blocks() const { return bytes_; }
    [[nodiscard]] std::string name() const;
    [[nodiscard]] std::size_t total_blocks() const { return bytes_.size() / prodos_block_bytes; }
    [[nodiscard]] std::size_t free_blocks() const;

    static constexpr std::uint16_t volume_key_block = 2;
    // The entries of the directory whose key block is given, in order.
    [[nodiscard]] std::vector<ProdosEntry> entries(std::uint16_t directory) const;
    // A file's bytes (zeros for blocks not stored).
    [[nodiscard]] std::vector<std::uint8_t> read_file(const ProdosEntry& entry) const;

    // The key block of the folder of that name in the volume directory, made
    // when missing; nothing when the name is another kind of file, or there is
    // no room.
    [[nodiscard]] std::optional<std::uint16_t> folder(std::string_view name, const ProdosTime& when);

    enum class Added { ok, no_room, directory_full, name_taken };
    // Writes a file into the directory, replacing a file of that name (whose
    // blocks are freed first); a folder or a file of two forks of that name
    // is not replaced (name_taken).
    [[nodiscard]] Added add_file(std::uint16_t directory, std::string_view name, std::uint8_t file_type,
                                 std::uint16_t aux_type, const std::vector<std::uint8_t>& data, const ProdosTime& when);

    // Blocks a file of size bytes takes, index blocks included.
    [[nodiscard]] static std::size_t blocks_for(std::size_t size);

private:
    explicit ProdosVolume(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    std::uint8_t* block(std::size_t n) { return bytes_.data() + n * prodos_block_bytes; }
    [[nodiscard]] const std::uint8_t* block(std::size_t n) const { return bytes_.data() + n * prodos_block_bytes; }
    [[nodiscard]] std::uint16_t bitmap_block() const;
    [[nodiscard]] bool is_free(std::size_t n) const;
    void mark(std::size_t n, bool free);
    std::optional<std::uint16_t> allocate();
    void free_file_blocks(const std::uint8_t* entry);
    // Byte offset of a free entry slot in the directory, growing a folder by a
    // block when it is full; nothing when there is no room.
    std::optional<std::size_t> free_slot(std::uint16_t directory, bool& no_room);
    // The first unused slot, without growing; last_block: the directory's last block.
    std::optional<std::size_t> unused_slot(std::uint16_t directory, std::size_t& last_block) const;
    std::optional<std::size_t> find_entry(std::uint16_t directory, std::string_view name) const;
    void change_file_count(std::uint16_t directory, int by);
    std::optional<std::uint16_t> write_data(const std::vector<std::uint8_t>& data, std::uint8_t& storage,
                                            std::uint16_t& blocks_used);

    std::vector<std::uint8_t> bytes_;
};

struct ProdosVolume::Opened {
    std::optional<ProdosVolume> volume;
    std::string problem;  // why not, when volume is empty
};

}  // namespace tavelin
