// The ProDOS volume writer, held to the tests' own structure checker.
#include <gtest/gtest.h>

#include "write/disk_image_file.h"
#include "write/prodos_volume.h"
#include "tests/support/prodos_check.h"

namespace tavelin {

namespace {

using test::Bytes;
using test::check_prodos_image;

const ProdosTime when{2027, 1, 2, 20, 15};

Bytes counting(std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + i / 512);
    return b;
}

std::string joined(const std::vector<std::string>& problems) {
    std::string text;
    for (const auto& p : problems) text += p + "\n";
    return text;
}

TEST(ProdosVolume, EverySizeOfFileRoundTripsWithTheStorageItsSizeNeeds) {
    ProdosVolume v = ProdosVolume::create(1600, "PHOTOS", when);
    const struct {
        const char* name;
        std::size_t size;
        int storage;
    } cases[] = {{"EMPTY", 0, 1},           {"ONE", 1, 1},        {"BLOCK", 512, 1},
                 {"BLOCK.AND.ONE", 513, 2}, {"SCREEN", 32768, 2}, {"SH3", 38400, 2},
                 {"SAPLING", 131072, 2},    {"TREE", 131073, 3},  {"BIG.TREE", 300000, 3}};
    for (const auto& c : cases)
        ASSERT_EQ(v.add_file(2, c.name, 0xC1, 2, counting(c.size), when), ProdosVolume::Added::ok);
    const auto check = check_prodos_image(v.blocks());
    EXPECT_EQ(joined(check.problems), "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& f = check.files.at(std::string("/PHOTOS/") + c.name);
        EXPECT_EQ(f.storage, c.storage);
        EXPECT_EQ(f.type, 0xC1);
        EXPECT_EQ(f.aux, 2);
        EXPECT_EQ(f.bytes, counting(c.size));
        EXPECT_EQ(f.created_date, (27 << 9) | (1 << 5) | 2);
    }
    EXPECT_EQ(static_cast<std::size_t>(check.free_blocks), v.free_blocks());
    // Replacing a file frees its blocks first.
    const std::size_t free_before = v.free_blocks();
    ASSERT_EQ(v.add_file(2, "BIG.TREE", 0xC1, 2, counting(100), when), ProdosVolume::Added::ok);
    EXPECT_EQ(v.free_blocks(), free_before + ProdosVolume::blocks_for(300000) - 1);
    EXPECT_EQ(joined(check_prodos_image(v.blocks()).problems), "");
}

TEST(ProdosVolume, A140KDiskFillsToTheLastBlockAndThenRefusesUnchanged) {
    ProdosVolume v = ProdosVolume::create(280, "FULL", when);
    const std::size_t free = v.free_blocks();
    EXPECT_EQ(free, 280u - 7);
    // Two saplings, each its data blocks and an index block: every block.
    ASSERT_EQ(v.add_file(2, "MOST", 6, 0, counting(200 * 512), when), ProdosVolume::Added::ok);
    ASSERT_EQ(v.add_file(2, "REST", 6, 0, counting((free - 201 - 1) * 512), when), ProdosVolume::Added::ok);
    EXPECT_EQ(v.free_blocks(), 0u);
    const auto check = check_prodos_image(v.blocks());
    EXPECT_EQ(joined(check.problems), "");
    EXPECT_EQ(check.free_blocks, 0);
    const Bytes before = v.blocks();
    EXPECT_EQ(v.add_file(2, "MORE", 6, 0, counting(1), when), ProdosVolume::Added::no_room);
    EXPECT_EQ(v.blocks(), before);
}

TEST(ProdosVolume, AFolderGrowsPastOneBlockAndTheTopFolderStopsAt51) {
    ProdosVolume v = ProdosVolume::create(1600, "PHOTOS", when);
    const auto folder = v.folder("PICS", when);
    ASSERT_TRUE(folder);
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(v.add_file(*folder, "F" + std::to_string(i), 6, 0, counting(10), when), ProdosVolume::Added::ok);
    auto check = check_prodos_image(v.blocks());
    EXPECT_EQ(joined(check.problems), "");
    EXPECT_EQ(check.folder_blocks.at("/PHOTOS/PICS"), 3);  // 12 + 13 + 5 entries
    EXPECT_EQ(check.files.size(), 30u);
    for (int i = 1; i < 51; ++i)  // the folder is the first of 51
        ASSERT_EQ(v.add_file(2, "T" + std::to_string(i), 6, 0, {}, when), ProdosVolume::Added::ok);
    EXPECT_EQ(v.add_file(2, "T51", 6, 0, {}, when), ProdosVolume::Added::directory_full);
    EXPECT_EQ(v.add_file(2, "PICS", 6, 0, {}, when), ProdosVolume::Added::name_taken);  // a folder is not replaced
    EXPECT_EQ(joined(check_prodos_image(v.blocks()).problems), "");
}

TEST(ProdosVolume, OpensOnlyWholeUndamagedVolumes) {
    ProdosVolume v = ProdosVolume::create(280, "DISK", when);
    ASSERT_EQ(v.add_file(2, "PIC", 0xC1, 0, counting(32768), when), ProdosVolume::Added::ok);
    const Bytes good = v.blocks();
    EXPECT_TRUE(ProdosVolume::open(good).volume);
    const auto key = static_cast<std::size_t>(good[2 * 512 + 4 + 39 + 0x11]);  // the file's index block
    const struct {
        const char* what;
        std::size_t at;
        std::uint8_t value;
    } damage[] = {
        {"not ProDOS: no volume header", 2 * 512 + 4, 0x00},
        {"bitmap calls the index block free", 6 * 512 + key / 8,
         static_cast<std::uint8_t>(good[6 * 512 + key / 8] | 0x80 >> key % 8)},
        {"a block number beyond the disk", key * 512 + 256, 0x40},
        {"a wrong file count", 2 * 512 + 4 + 0x21, 2},
        {"the size is not the volume's", 2 * 512 + 4 + 0x25, 0x20},
    };
    for (const auto& d : damage) {
        SCOPED_TRACE(d.what);
        Bytes bad = good;
        bad[d.at] = d.value;
        const auto opened = ProdosVolume::open(bad);
        EXPECT_FALSE(opened.volume);
        EXPECT_FALSE(opened.problem.empty());
    }
    EXPECT_FALSE(ProdosVolume::open(Bytes(1000, 0)).volume);
    EXPECT_FALSE(disk_image_of(Bytes(64 * 1024, 0xE5)).image);
    // A .2mg header that gives the blocks' count and leaves their length 0.
    Bytes two_img = disk_image_bytes(new_disk_image("d.2mg", 280, when));
    std::fill(two_img.begin() + 28, two_img.begin() + 32, std::uint8_t{0});
    const auto read = disk_image_of(two_img);
    ASSERT_TRUE(read.image) << read.problem;
    EXPECT_EQ(read.image->volume.name(), "D");
    EXPECT_EQ(disk_image_bytes(*read.image), two_img);
}

TEST(ProdosNames, PictureNamesBecomeProdosNames) {
    EXPECT_EQ(prodos_name_of("Holiday Snap", 11, "PICTURE"), "HOLIDAY.SNA");
    EXPECT_EQ(prodos_name_of("2024_trip", 11, "PICTURE"), "TRIP");
    EXPECT_EQ(prodos_name_of("___", 11, "PICTURE"), "PICTURE");
    EXPECT_TRUE(is_prodos_name("A1.B"));
    EXPECT_FALSE(is_prodos_name("1A"));
    EXPECT_FALSE(is_prodos_name("ABCDEFGHIJKLMNOP"));
    EXPECT_FALSE(is_prodos_name("a"));
}

}  // namespace

}  // namespace tavelin
