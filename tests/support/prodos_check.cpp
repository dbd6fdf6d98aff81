/*
 * Checks a ProDOS image by walking it from the volume directory and noting which file or folder
 * owns each block. The entry function cuts the volume out of a 2IMG wrapper if there is one and
 * hands it to a checker, which claims the bitmap and boot blocks, then descends through the
 * folders and reads each file through its index blocks. The bitmap is compared last, because only
 * then is the table of owners complete. Most findings are added to a list and the walk goes on, so
 * one run can report several.
 */
#include "tests/support/prodos_check.h"

#include <cstring>
#include <functional>

namespace tavelin::test {

namespace {

// Keeps references to the image and the result, so both must outlive it. An empty string in owner_
// marks a block nobody has claimed.
class Checker {
public:
    Checker(const Bytes& image, DiskCheck& out) : b_(image), out_(out), owner_(image.size() / 512, "") {}

    // Low byte first: bytes 34 12 (hex) give 0x1234. A position past the image throws, through
    // at().
    int word(std::size_t at) const { return b_.at(at) | b_.at(at + 1) << 8; }
    const std::uint8_t* blk(int n) const { return b_.data() + static_cast<std::size_t>(n) * 512; }
    void problem(const std::string& p) { out_.problems.push_back(p); }

    // The block n belongs to what; it may belong to one thing only.
    bool use(int n, const std::string& what) {
        // Block 0 is refused because a zero pointer means "no block"; a 280-block image accepts 1
        // to 279.
        if (n <= 0 || static_cast<std::size_t>(n) >= owner_.size()) {
            problem(what + ": block " + std::to_string(n) + " outside the volume");
            return false;
        }
        if (!owner_[static_cast<std::size_t>(n)].empty()) {
            problem(what + ": block " + std::to_string(n) + " already used by " + owner_[static_cast<std::size_t>(n)]);
            return false;
        }
        owner_[static_cast<std::size_t>(n)] = what;
        return true;
    }

    static bool good_name(const std::string& name) {
        if (name.empty() || name.size() > 15 || name[0] < 'A' || name[0] > 'Z') return false;
        for (char c : name)
            if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.')) return false;
        return true;
    }

    // The bytes of a file, and the blocks it uses.
    Bytes read_file(int storage, int key, std::size_t eof, const std::string& what, int& blocks) {
        // By storage type, key is the data block itself (1), an index block of data pointers (2)
        // or a master index of index blocks (3). The count in blocks includes the index blocks, as
        // the entry's own figure is expected to.
        Bytes data;
        blocks = 0;
        const auto data_block = [&](int n) {
            if (n == 0) {  // not stored: zeros
                data.insert(data.end(), 512, 0);
                return;
            }
            if (use(n, what)) ++blocks;
            data.insert(data.end(), blk(n), blk(n) + 512);
        };
        const auto index = [&](int n, std::size_t wanted) {
            if (!use(n, what + " index")) return;
            ++blocks;
            // An index block holds the low bytes of its 256 pointers in its first half and the
            // high bytes in its second, so pointer 3 is bytes 3 and 259. For 1000 wanted bytes two
            // pointers are followed, giving 1024.
            for (std::size_t i = 0; i < 256 && data.size() < wanted; ++i) data_block(blk(n)[i] | blk(n)[256 + i] << 8);
        };
        if (storage == 1) data_block(key);
        if (storage == 2) index(key, eof);
        if (storage == 3 && use(key, what + " master index")) {
            ++blocks;
            for (std::size_t i = 0; i < 128 && data.size() < eof; ++i) {
                const int n = blk(key)[i] | blk(key)[256 + i] << 8;
                // A missing index block stands for 256 unstored data blocks, 131072 zero bytes,
                // and adds nothing to the count.
                if (n == 0) data.insert(data.end(), 256 * 512, 0);
                else index(n, std::min(eof, data.size() + 256 * 512));
            }
        }
        // Cuts the unused tail of the last block, or fills up with zeros when an index block could
        // not be claimed.
        data.resize(eof);
        return data;
    }

    // Calls itself for each folder entry. The two parent arguments say where that entry lies, for
    // comparison with the link in the folder's own header.
    void directory(int key, const std::string& path, int header_storage, int parent_block, int parent_entry) {
        int count = 0, blocks = 0;
        for (int block = key, previous = 0; block != 0;) {
            // A chain that loops comes back to a block already claimed and ends here, without an
            // entry in folder_blocks.
            if (!use(block, path)) return;
            ++blocks;
            if (word(static_cast<std::size_t>(block) * 512) != previous) problem(path + ": bad back link");
            for (int s = 0; s < 13; ++s) {
                // Two link words come first, then 13 entries of 39 bytes: 4 + 13 * 39 = 511, so
                // they fit in one block.
                const std::size_t e = static_cast<std::size_t>(block) * 512 + 4 + static_cast<std::size_t>(s) * 39;
                const int storage = b_[e] >> 4;
                const std::string name(reinterpret_cast<const char*>(&b_[e + 1]), b_[e] & 0x0F);
                // Only the first slot of the key block is a header; slot 0 of the later blocks is
                // an ordinary entry.
                if (block == key && s == 0) {
                    if (storage != header_storage) problem(path + ": header storage type");
                    if (b_[e + 0x1F] != 0x27 || b_[e + 0x20] != 13) problem(path + ": entry length or count");
                    // The volume header keeps its bitmap pointer and block total at these last
                    // offsets, so the parent link is compared for folders alone.
                    if (header_storage == 0xE) {
                        if (b_[e + 0x10] != 0x75) problem(path + ": folder header mark");
                        if (word(e + 0x23) != parent_block || b_[e + 0x25] != parent_entry || b_[e + 0x26] != 0x27)
                            problem(path + ": parent link");
                    }
                    continue;
                }
                if (storage == 0) continue;
                ++count;
                const std::string file = path + "/" + name;
                if (!good_name(name)) problem(file + ": not a ProDOS name");
                if (word(e + 0x25) != key) problem(file + ": header pointer");
                const std::size_t eof = b_[e + 0x15] | b_[e + 0x16] << 8 | static_cast<std::size_t>(b_[e + 0x17]) << 16;
                if (storage == 0xD) {
                    if (b_[e + 0x10] != 0x0F) problem(file + ": folder type");
                    // Must run before the size comparison, since it fills in folder_blocks for
                    // this folder. Parent links count slots from 1, hence s + 1.
                    directory(word(e + 0x11), file, 0xE, block, s + 1);
                    const int used = out_.folder_blocks[file];
                    if (word(e + 0x13) != used || eof != static_cast<std::size_t>(used) * 512)
                        problem(file + ": folder size");
                    continue;
                }
                if (storage < 1 || storage > 3) {
                    problem(file + ": storage type " + std::to_string(storage));
                    continue;
                }
                // An empty file or one of 512 bytes is type 1, 513 to 131072 bytes type 2, and
                // anything larger type 3.
                const int expected = eof <= 512 ? 1 : eof <= 256 * 512 ? 2 : 3;
                if (storage != expected) problem(file + ": storage type for its size");
                int used = 0;
                CheckedFile f{storage,        b_[e + 0x10],
                              word(e + 0x1F), read_file(storage, word(e + 0x11), eof, file, used),
                              word(e + 0x18), word(e + 0x21)};
                if (word(e + 0x13) != used) problem(file + ": blocks used");
                out_.files[file] = std::move(f);
            }
            previous = block;
            block = word(static_cast<std::size_t>(block) * 512 + 2);
        }
        // Counts the entries in use over all blocks of the folder, without the header.
        if (word(static_cast<std::size_t>(key) * 512 + 4 + 0x21) != count) problem(path + ": file count");
        out_.folder_blocks[path] = blocks;
    }

    void check() {
        const std::size_t header = 2 * 512 + 4;
        const int total = word(header + 0x25);
        out_.total_blocks = total;
        // Stops here on a mismatch, because the loops below use total as the bound for owner_,
        // which was sized from the image.
        if (static_cast<std::size_t>(total) * 512 != b_.size()) return problem("total blocks is not the image's size");
        const std::string volume(reinterpret_cast<const char*>(&b_[header + 1]), b_[header] & 0x0F);
        if (!good_name(volume)) problem("volume name");
        const int bitmap = word(header + 0x23);
        // One bitmap block has 4096 bits, so the division rounds up: 280 blocks need 1, 4097 need
        // 2.
        for (int n = 0; n < (total + 4095) / 4096; ++n) use(bitmap + n, "bitmap");
        owner_[0] = owner_[1] = "boot";
        directory(2, "/" + volume, 0xF, 0, 0);
        if (out_.folder_blocks["/" + volume] != 4) problem("the volume directory is not 4 blocks");
        for (int n = 0; n < total; ++n) {
            // The highest bit comes first and a set bit means free: block 10 is bit 5 of byte 1.
            const bool free = (blk(bitmap)[n / 8] >> (7 - n % 8) & 1) != 0;
            const bool used = !owner_[static_cast<std::size_t>(n)].empty();
            if (free == used)
                problem("bitmap: block " + std::to_string(n) +
                        (used ? " in use, marked free" : " unused, marked in use"));
            out_.free_blocks += free ? 1 : 0;
        }
    }

private:
    const Bytes& b_;
    DiskCheck& out_;
    std::vector<std::string> owner_;
};

}  // namespace

DiskCheck check_prodos_image(const Bytes& bytes) {
    DiskCheck out;
    Bytes blocks = bytes;
    if (bytes.size() >= 64 && std::memcmp(bytes.data(), "2IMG", 4) == 0) {
        const std::size_t offset = bytes[24] | bytes[25] << 8, length = bytes[28] | bytes[29] << 8 | bytes[30] << 16 |
                                                                        static_cast<std::size_t>(bytes[31]) << 24;
        if (offset != 64 || bytes[12] != 1 || (bytes[20] | bytes[21] << 8) * 512u != length)
            out.problems.push_back("2IMG header");
        // Both ends are clamped to the file, so a header that promises too much yields a shorter
        // image, not a read past the end.
        blocks.assign(bytes.begin() + static_cast<long>(std::min(offset, bytes.size())),
                      bytes.begin() + static_cast<long>(std::min(offset + length, bytes.size())));
    }
    // Seven blocks are the two boot blocks, four of volume directory and one of bitmap.
    if (blocks.size() < 7 * 512 || blocks.size() % 512 != 0) {
        out.problems.push_back("not a whole number of blocks");
        return out;
    }
    Checker(blocks, out).check();
    return out;
}

}  // namespace tavelin::test
