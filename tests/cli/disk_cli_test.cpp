// --disk: the pictures of a run or a batch on a ProDOS disk image, checked by
// the tests' own reader of the file system; the image changed as a whole or
// not at all.
#include <gtest/gtest.h>

#include <iterator>
#include <thread>

#include "convert/common/stage_work.h"
#include "core/file_names.h"
#include "tests/support/prodos_check.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_dir.h"
#include "write/disk_image_file.h"
#include "write/prodos_volume.h"

namespace tavelin::test {

namespace {

// Makes a 24-bit test picture: the top byte rises with x, the middle byte with y, and the low byte
// is a fine pattern that wraps at 256. A different shift gives a different picture, so files from
// two inputs can be told apart. The height must be at least 2, since the middle byte divides by
// height - 1.
BmpImage gradient(int width, int height, int shift) {
    BmpImage img(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img.at(x, y) = static_cast<std::uint32_t>(((x + shift) * 255 / (width + shift)) << 16 |
                                                      (y * 255 / (height - 1)) << 8 | ((x * 7 + y * 3) & 0xFF));
    return img;
}

// Joins the checker's findings one to a line. Comparing the result with "" makes a failing test
// print every finding, not just a count.
std::string problems(const DiskCheck& c) {
    std::string text;
    for (const auto& p : c.problems) text += p + "\n";
    return text;
}

TEST(DiskCli, ABatchPutsEveryPictureOnANew800KImageAsCompressed3200ColourFiles) {
    TempDir dir, plain;
    for (const char* name : {"one.bmp", "two.bmp"}) {
        // A black bar under the gradient, which packs (a dithered gradient alone hardly does).
        BmpImage picture = gradient(320, 200, name[0]);
        // The bar covers rows 150 to 199, the bottom quarter of the picture.
        for (int y = 150; y < 200; ++y)
            for (int x = 0; x < 320; ++x) picture.at(x, y) = 0;
        dir.write(name, picture.encode());
        plain.write(name, picture.encode());
    }
    const ProgramRun r =
        run_in(dir, {"--jobs=2", "--mode=3200", "--format=apf", "--disk=photos.po", "--", "one.bmp", "two.bmp"});
    ASSERT_EQ(r.status, 0) << r.output;
    // The set is compared whole, so a converted picture written beside the image would fail here
    // too.
    EXPECT_EQ(dir.files(), (std::set<std::string>{"one.bmp", "two.bmp", "photos.po"}));
    const Bytes image = dir.read("photos.po");
    // 800 KB is 1600 blocks of 512 bytes.
    EXPECT_EQ(image.size(), 819200u);
    const DiskCheck check = check_prodos_image(image);
    EXPECT_EQ(problems(check), "");
    // The same conversion without --disk, in a folder of its own, gives the reference bytes for
    // the files on the image.
    ASSERT_EQ(run_in(plain, {"--mode=3200", "--format=apf", "--", "one.bmp", "two.bmp"}).status, 0);
    for (const std::string name : {"ONE", "TWO"}) {
        const CheckedFile& f = check.files.at("/PHOTOS/" + name + ".SH3");
        EXPECT_EQ(f.type, 0xC0);
        EXPECT_EQ(f.aux, 2);
        // Names on the disk are in capitals while the reference files follow the lower-case input
        // names, so the host path is built separately.
        FileNames names = build_file_names(name == "ONE" ? "one" : "two");
        use_output_format(names, OutputFormat::apf);
        EXPECT_EQ(f.bytes, plain.read(names.sh3_path));
        // Unpacked, 320 x 200 pixels at 4 bits take 32000 bytes and 200 palettes of 32 bytes take
        // 6400, together 38400. Anything smaller has been packed.
        EXPECT_LT(f.bytes.size(), 38400u);
    }
    EXPECT_NE(r.output.find("photos.po: /PHOTOS/ONE.SH3\n"), std::string::npos);
}

TEST(DiskCli, EveryKindOfFileRoundTripsThroughA2mgImageByteForByte) {
    TempDir dir, plain;
    dir.write("pic.bmp", gradient(640, 400, 0).encode());
    plain.write("pic.bmp", gradient(640, 400, 0).encode());
    ASSERT_EQ(run_in(dir, {"pic.bmp", "--disk=pic.2mg", "--disk-size=32M"}).status, 0);
    ASSERT_EQ(run_in(plain, {"pic.bmp"}).status, 0);
    EXPECT_EQ(dir.files(), (std::set<std::string>{"pic.bmp", "pic.2mg"}));
    const Bytes image = dir.read("pic.2mg");
    // A 64-byte .2mg header comes before the blocks. ProDOS counts blocks in 16 bits, so a 32M
    // volume has 65535 of them, one short of a full 32 MB.
    EXPECT_EQ(image.size(), 64u + 65535u * 512);
    const DiskCheck check = check_prodos_image(image);
    EXPECT_EQ(problems(check), "");
    const FileNames names = build_file_names("pic");
    const struct {
        FileKind kind;
        const char* on_disk;
        int aux;
    } kinds[] = {{FileKind::shr, "SHR", 0},
                 {FileKind::vox, "VOX", 0},
                 {FileKind::voc, "VOC", 0},
                 {FileKind::sh3, "SH3", 2},
                 {FileKind::vo3, "VO3", 2}};
    for (const auto& k : kinds) {
        const std::string on_disk = std::string("/PIC/PIC.") + k.on_disk;
        ASSERT_TRUE(check.files.count(on_disk)) << on_disk;
        const CheckedFile& f = check.files.at(on_disk);
        EXPECT_EQ(f.bytes, plain.read(path_of(names, k.kind))) << on_disk;
        EXPECT_EQ(f.type, 0xC1);
        EXPECT_EQ(f.aux, k.aux);
    }
    // The preview stays off the disk.
    EXPECT_TRUE(plain.exists(names.dib_path));
    // With the five kinds found above, an equal count proves that nothing else, the preview
    // included, went onto the disk.
    EXPECT_EQ(check.files.size(), std::size(kinds));
    // Again with another size: the image keeps its own, and the run says so.
    const ProgramRun again = run_in(dir, {"pic.bmp", "--disk=pic.2mg", "--disk-size=140K"});
    EXPECT_EQ(again.status, 0);
    // 65535 blocks are 32767.5 KB, which the message rounds up to 32768.
    EXPECT_EQ(again.errors, "pic.2mg keeps its size of 32768 KB: --disk-size is for a new image\n");
    EXPECT_EQ(dir.read("pic.2mg").size(), image.size());
}

TEST(DiskCli, AnImageThatCannotTakeTheFilesIsLeftAsItWas) {
    const ProdosTime when{2027, 1, 1, 0, 0};
    ProdosVolume nearly_full = ProdosVolume::create(280, "FULL", when);
    // Of 280 blocks, 2 boot, 4 directory and 1 bitmap block leave 273. The file takes 250 data
    // blocks and 1 index block, so 22 blocks remain: the 11 KB in the expected message.
    ASSERT_EQ(nearly_full.add_file(2, "BIG", 6, 0, Bytes(250 * 512, 1), when), ProdosVolume::Added::ok);
    ProdosVolume top_full = ProdosVolume::create(1600, "TOP", when);
    // The top folder has 4 blocks of 13 entries, and its own header takes one of the 52, so 51
    // files fill it while plenty of blocks stay free.
    for (int i = 0; i < 51; ++i)
        ASSERT_EQ(top_full.add_file(2, "F" + std::to_string(i), 6, 0, {}, when), ProdosVolume::Added::ok);
    Bytes damaged = ProdosVolume::create(280, "BAD", when).blocks();
    // The bitmap is in block 6, a set bit means free, and the highest bit of its first byte is
    // block 0, so 0x20 is block 2.
    damaged[6 * 512] |= 0x20;  // the bitmap calls block 2, the directory, free
    Bytes locked = disk_image_bytes(new_disk_image("l.2mg", 280, when));
    // The flags are a little-endian word at bytes 16 to 19, which puts bit 31 at the top of byte
    // 19.
    locked[19] |= 0x80;  // flags bit 31
    const struct {
        const char* what;
        Bytes image;
        std::vector<std::string> options;
        const char* message;
    } cases[] = {
        {"full", nearly_full.blocks(), {}, "p.po has 11 KB free; these files need 33 KB\n"},
        {"top folder full",
         top_full.blocks(),
         {},
         "p.po: the disk's top folder holds 51 files; use --disk-folder=NAME\n"},
        {"damaged",
         damaged,
         {},
         "p.po: damaged: its bitmap calls a block in use free; the disk image was left as it was\n"},
        {"not an image", Bytes(5000, 'x'), {}, "p.po: not a ProDOS disk image; the disk image was left as it was\n"},
        {"locked", locked, {}, "p.po: its .2mg header marks it locked; the disk image was left as it was\n"},
    };
    // Each image is stored as p.po, even the one with a .2mg header, so that case also shows the
    // header being recognised under another extension.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("pic.bmp", gradient(320, 200, 0).encode());
        dir.write("p.po", c.image);
        const ProgramRun r = run_in(dir, {"pic.bmp", "--mode=shr", "--disk=p.po"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.errors, c.message);
        EXPECT_EQ(dir.read("p.po"), c.image);
        // A refused run leaves neither a temporary file nor a converted picture behind.
        EXPECT_EQ(dir.files(), (std::set<std::string>{"pic.bmp", "p.po"}));
    }
    // The top folder full: a folder takes the files.
    TempDir dir;
    dir.write("pic.bmp", gradient(320, 200, 0).encode());
    ProdosVolume fifty = ProdosVolume::create(1600, "TOP", when);
    // Fifty files leave one of the 51 entries, which the new folder itself needs.
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(fifty.add_file(2, "F" + std::to_string(i), 6, 0, {}, when), ProdosVolume::Added::ok);
    dir.write("p.po", fifty.blocks());
    const ProgramRun r = run_in(dir, {"pic.bmp", "--mode=shr", "--disk=p.po", "--disk-folder=pics"});
    ASSERT_EQ(r.status, 0) << r.output;
    const DiskCheck check = check_prodos_image(dir.read("p.po"));
    EXPECT_EQ(problems(check), "");
    EXPECT_TRUE(check.files.count("/TOP/PICS/PIC.SHR"));
}

TEST(DiskCli, ANameTakenByAnotherFileGetsANewNameAndTheRunsOwnKindIsReplaced) {
    const ProdosTime when{2027, 1, 1, 0, 0};
    ProdosVolume v = ProdosVolume::create(1600, "P", when);
    // The name matches what the run would write but the type is 0x04, not the picture type 0xC1,
    // so the run must not replace it.
    ASSERT_EQ(v.add_file(2, "PIC.SHR", 0x04, 0, Bytes(10, 'a'), when), ProdosVolume::Added::ok);
    TempDir dir;
    dir.write("pic.bmp", gradient(320, 200, 0).encode());
    dir.write("p.hdv", v.blocks());
    // The first run has to pick PIC2.SHR; the second must find that file and replace it. A
    // PIC3.SHR would break both the message and the count of two files below.
    for (int run = 0; run < 2; ++run) {
        const ProgramRun r = run_in(dir, {"pic.bmp", "--mode=shr", "--disk=p.hdv"});
        ASSERT_EQ(r.status, 0);
        EXPECT_TRUE(r.output.ends_with("p.hdv: /P/PIC2.SHR (PIC.SHR on the disk is another file)\n")) << r.output;
    }
    const DiskCheck check = check_prodos_image(dir.read("p.hdv"));
    EXPECT_EQ(problems(check), "");
    EXPECT_EQ(check.files.size(), 2u);
    EXPECT_EQ(check.files.at("/P/PIC.SHR").bytes, Bytes(10, 'a'));
    EXPECT_EQ(check.files.at("/P/PIC2.SHR").type, 0xC1);
}

TEST(DiskCli, TwoRunsAtOnceKeepBothFiles) {
    TempDir dir, streams;  // each run's standard streams in a folder of their own
    for (int i = 0; i < 4; ++i) dir.write("p" + std::to_string(i) + ".bmp", gradient(320, 200, i).encode());
    std::vector<std::thread> runs;
    // Sized before any thread starts, so each thread writes its own element and the vector never
    // reallocates under them.
    std::vector<int> status(4, -1);
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i);
        streams.write("in" + n, {});
        const ChildRun child{TAVELIN_BINARY,
                             {"p" + n + ".bmp", "--mode=shr", "--disk=d.po"},
                             dir.path(),
                             streams.path() / ("in" + n),
                             streams.path() / ("out" + n),
                             streams.path() / ("err" + n)};
        // The child and i are copied because both end with this pass of the loop, while status
        // outlives the threads and is captured by reference.
        runs.emplace_back([&status, child, i] { status[static_cast<std::size_t>(i)] = run_child(child); });
    }
    // The results may be read only after every thread is joined.
    for (auto& t : runs) t.join();
    EXPECT_EQ(status, std::vector<int>(4, 0));
    const DiskCheck check = check_prodos_image(dir.read("d.po"));
    EXPECT_EQ(problems(check), "");
    // No d.po exists at the start, so the runs compete to create it as well as to add to it. A run
    // that wrote back a stale copy would lose another's file and lower the count.
    EXPECT_EQ(check.files.size(), 4u);
}

}  // namespace

}  // namespace tavelin::test
