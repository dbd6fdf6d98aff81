// A run either finishes or leaves the folder as it found it: whichever create,
// write, close, rename or allocation fails, and whenever a signal ends it, the
// folder afterwards holds exactly what it held before, byte for byte, links
// included.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <map>
#include <set>
#include <sstream>
#include <streambuf>
#include <thread>
#include <vector>

#include "core/file_names.h"
#include "driver/tavelin_main.h"
#include "file/binary_file.h"
#include "write/interrupt_watch.h"
#include "tests/support/allocation_fault.h"
#include "tests/support/file_fault_plan.h"
#include "tests/support/temp_dir.h"

#if __has_include(<sys/wait.h>)
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#define TAVELIN_TEST_POSIX 1
#endif

namespace tavelin::test {

namespace {

namespace fs = std::filesystem;

const FileNames names = build_file_names("pic");
const std::string output_error = names.input_path + " Output File error!\n";
const std::string no_memory = "Not enough memory!\n";

// What a folder holds: each name with its bytes, a link with its target.
using Snapshot = std::map<std::string, std::string>;

Snapshot snapshot(const fs::path& folder) {
    Snapshot held;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_symlink()) {
            held[name] = "link to " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_directory()) {
            held[name] = "folder";
        } else {
            std::ifstream f(entry.path(), std::ios::binary);
            held[name] = std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
        }
    }
    return held;
}

// Holds when the folder holds what it held; otherwise lists names and sizes.
testing::AssertionResult unchanged(const TempDir& dir, const Snapshot& before) {
    const Snapshot now = snapshot(dir.path());
    if (now == before) return testing::AssertionSuccess();
    auto listed = [](const Snapshot& held) {
        std::string text;
        for (const auto& [name, bytes] : held) text += " " + name + " (" + std::to_string(bytes.size()) + ")";
        return text;
    };
    return testing::AssertionFailure() << "the folder held" << listed(before) << "\nand now holds" << listed(now);
}

// Messages land in a buffer set aside beforehand, so that writing them
// allocates nothing and every allocation counted is the program's own.
class FixedBuffer : public std::streambuf {
public:
    FixedBuffer() { setp(data_.data(), data_.data() + data_.size()); }
    [[nodiscard]] std::string text() const { return std::string(pbase(), pptr()); }

private:
    std::array<char, 1 << 16> data_{};
};

struct Outcome {
    int status = 0;
    std::string output;
    std::string errors;
    bool fault_fired = false;  // the armed file fault made a call fail
    long allocations = 0;      // made while allocations were counted
};

// Runs the program in-process in the folder; `arm` runs just before it starts.
Outcome run_armed(const TempDir& dir, const std::vector<std::string>& arguments, const std::function<void()>& arm) {
    const fs::path previous = fs::current_path();
    fs::current_path(dir.path());
    FixedBuffer out_buffer, err_buffer;
    std::ostream out(&out_buffer), err(&err_buffer);
    std::istringstream in;
    arm();
    const int status = tavelin_main(arguments, in, out, err);
    const long allocations = disarm_allocation_fault();
    const bool fired = file_fault_fired();
    disarm_file_faults();
    fs::current_path(previous);
    return Outcome{status, out_buffer.text(), err_buffer.text(), fired, allocations};
}

bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

BmpImage mono_640_by_400() {
    BmpImage img(640, 400, 1);
    img.palette = {0, 0xFFFFFF};
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x) img.at(x, y) = (x / 8 + y / 5) % 2;
    return img;
}

// Two colours in every column group: the 640-mode stage takes it.
BmpImage sixteen_colours_640_by_200() {
    BmpImage img(640, 200, 4);
    img.palette = {0x000000, 0xF0F0F0, 0xF00000};
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 640; ++x) img.at(x, y) = (x + y / 20) % 2 == 0 ? 0 : 1 + (y / 50) % 2;
    return img;
}

BmpImage few_colours_24_bit() {
    BmpImage img(320, 200, 24);
    const std::uint32_t colours[4] = {0x000000, 0xF00000, 0x00F000, 0x0000F0};
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) img.at(x, y) = colours[(x / 4 + y / 10) % 4];
    return img;
}

BmpImage many_colours_24_bit() {
    BmpImage img(320, 200, 24);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            img.at(x, y) = static_cast<std::uint32_t>((x * 255 / 319) << 16 | (y * 255 / 199) << 8 | ((x + y) & 0xFF));
    return img;
}

// Every column group of every line holds all 16 colours: the 640-mode stage
// declines, and the 16-colour stage takes the picture.
BmpImage busy_sixteen_colours_640_by_200() {
    BmpImage img(640, 200, 4);
    img.palette.clear();
    for (std::uint32_t i = 0; i < 16; ++i) img.palette.push_back(i * 0x0F0F0F);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 640; ++x) img.at(x, y) = static_cast<std::uint8_t>((x / 4 + y) % 16);
    return img;
}

// A 256-colour picture whose lines each use eight colours of their own, and
// whose even lines (when `odd_lines_too` holds, only those) run through the
// whole table: too many palettes for the multipalette stage.
BmpImage line_colours_256(int height, bool odd_lines_too) {
    BmpImage img(320, height, 8);
    img.palette.clear();
    for (std::uint32_t i = 0; i < 256; ++i) img.palette.push_back(i << 16 | (i * 3 % 256) << 8 | (i * 11 % 256));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 320; ++x) {
            const bool few = !odd_lines_too && y % 2 == 1;
            img.at(x, y) = static_cast<std::uint8_t>(few ? (x / 40) % 4 : (y * 3 + (x / 32) % 8) % 256);
        }
    return img;
}

struct Route {
    const char* what;
    BmpImage picture;
    std::vector<std::string> arguments;
};

// One route for each kind of stage that writes files.
std::vector<Route> routes() {
    return {
        {"mono, three screens", mono_640_by_400(), {"pic.bmp"}},
        {"640-mode colour", sixteen_colours_640_by_200(), {"pic.bmp"}},
        {"24-bit reduced, temporary file kept", few_colours_24_bit(), {"pic.bmp", "256"}},
        {"24-bit as 3200 colours and greyscale", many_colours_24_bit(), {"pic.bmp"}},
    };
}

// The folder of a run: the input, an earlier output of the same name and an
// unrelated preview, both of which must survive any failing run.
void lay_out(const TempDir& dir, const Route& route) {
    dir.write(names.input_path, route.picture.encode());
    dir.write(names.shr_path, {7, 7, 7});
    dir.write(names.dib_path, {1, 2, 3, 4});
}

// How many allocations a whole run of the route makes.
long allocations_of(const Route& route) {
    TempDir dir;
    lay_out(dir, route);
    const Outcome r = run_armed(dir, route.arguments, [] { arm_allocation_fault(0); });
    EXPECT_EQ(r.status, 0) << r.output;
    return r.allocations;
}

// The files a whole run of the route makes, by name, with the temporary
// 256-colour picture of a 24-bit run, which is made and removed again.
std::vector<std::string> files_of(const Route& route) {
    TempDir dir;
    dir.write(names.input_path, route.picture.encode());
    const Outcome r = run_armed(dir, route.arguments, [] {});
    EXPECT_EQ(r.status, 0) << r.output;
    std::vector<std::string> made;
    for (const std::string& name : dir.files())
        if (name != names.input_path && name != names.temp_256_path) made.push_back(name);
    if (route.picture.bits == 24) made.push_back(names.temp_256_path);
    return made;
}

}  // namespace

TEST(AtomicRun, EveryFileFaultEndsTheRunWithTheFolderAsItWas) {
    const std::pair<FileFault, const char*> faults[] = {
        {FileFault::create, "create"},
        {FileFault::write, "write"},
        {FileFault::close, "close"},
        {FileFault::rename, "rename"},
    };
    for (const Route& route : routes()) {
        const std::vector<std::string> files = files_of(route);
        for (const auto& [kind, what] : faults) {
            int fired = 0;
            for (const std::string& file : files) {
                SCOPED_TRACE(std::string(route.what) + ", " + what + " of " + file);
                TempDir dir;
                lay_out(dir, route);
                const Snapshot before = snapshot(dir.path());
                const Outcome r = run_armed(dir, route.arguments, [&, kind = kind] { arm_file_fault(kind, file); });
                // A call that never came (nothing written to a file that is
                // removed unwritten) leaves the run to succeed; one that failed
                // may never end in success.
                if (!r.fault_fired) {
                    EXPECT_EQ(r.status, 0) << r.output;
                    continue;
                }
                ++fired;
                EXPECT_EQ(r.status, 1);
                EXPECT_TRUE(ends_with(r.output, output_error)) << r.output;
                EXPECT_TRUE(unchanged(dir, before));
            }
            EXPECT_GT(fired, 0) << route.what << ": no " << what << " was ever made";
        }
    }
}

// A file that cannot be made after stages said something on the way ends the
// messages where they stood: what the stages said while they worked stays,
// the lines of the stage whose file failed and what a give-up says follows do
// not come, and no file is left.
TEST(AtomicRun, AFileThatCannotBeMadeMidwayEndsTheMessagesWhereTheyStood) {
    const std::string in_640 = "Multipalette mode640 in progress...\n",
                      in_320 = "Multipalette mode320 in progress...\n";
    const std::string line_colours = "Too many colors per line.\n";
    const struct {
        const char* what;
        BmpImage picture;
        std::string file;  // the one that cannot be made
        std::string said;  // before the output error
    } cases[] = {
        {"640 mode declines, the 16-colour screen fails", busy_sixteen_colours_640_by_200(), names.shr_path,
         in_640 + line_colours},
        {"multipalette gives up, the 3200-colour preview fails", line_colours_256(200, true), names.dib_path,
         in_320 + "Too many colors in palette.\nBrooks and GreyScale SHR Output will be created.\n"},
        {"multipalette fails on its first field's screen", line_colours_256(400, false), names.vox_path,
         in_640 + line_colours + in_320},
        {"3200 colours made, the grey screen fails", many_colours_24_bit(), names.shr_path,
         "Mode3200 Brooks Format " + names.sh3_path + " created.\nWindows DIB " + names.dib_path + " created.\n"},
        {"the temporary picture fails", few_colours_24_bit(), names.temp_256_path, ""},
    };
    const std::string banner_end = "Version 2.0\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write(names.input_path, c.picture.encode());
        const Outcome r = run_armed(dir, {"pic.bmp"}, [&] { arm_file_fault(FileFault::create, c.file); });
        EXPECT_TRUE(r.fault_fired);
        EXPECT_EQ(r.status, 1);
        const std::size_t after_banner = r.output.find(banner_end);
        ASSERT_NE(after_banner, std::string::npos) << r.output;
        EXPECT_EQ(r.output.substr(after_banner + banner_end.size()), c.said + output_error);
        EXPECT_EQ(dir.files(), std::set<std::string>{names.input_path});
    }
}

TEST(AtomicRun, EveryAllocationFailureSaysSoAndLeavesTheFolderAsItWas) {
    for (const Route& route : routes()) {
        const long total = allocations_of(route);
        ASSERT_GT(total, 10) << route.what;
        const long step = 1 + total / 150;
        for (long nth = 1; nth <= total; nth += step) {
            SCOPED_TRACE(std::string(route.what) + ", allocation " + std::to_string(nth) + " of " +
                         std::to_string(total));
            TempDir dir;
            lay_out(dir, route);
            const Snapshot before = snapshot(dir.path());
            const Outcome r = run_armed(dir, route.arguments, [&] { arm_allocation_fault(nth); });
            EXPECT_EQ(r.status, 1);
            EXPECT_TRUE(ends_with(r.output, no_memory)) << r.output;
            EXPECT_TRUE(unchanged(dir, before));
        }
    }
}

TEST(AtomicRun, AnOpenThatFailsForWantOfMemorySaysSo) {
    const Route route = routes()[0];
    for (const FileFault kind : {FileFault::open, FileFault::create}) {
        TempDir dir;
        lay_out(dir, route);
        const Snapshot before = snapshot(dir.path());
        const Outcome r = run_armed(dir, route.arguments, [&] {
            arm_file_fault(kind, kind == FileFault::open ? names.input_path : names.shr_path, ENOMEM);
        });
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(ends_with(r.output, no_memory)) << r.output;
        EXPECT_TRUE(unchanged(dir, before));
    }
}

// The names the faults used: a folder where the temporary 256-colour
// picture or the greyscale screen would go. Neither may turn into another
// conversion or leave the 3200-colour files of the run behind.
TEST(AtomicRun, AnOutputNameTakenByAFolderFailsTheWholeRun) {
    const struct {
        const char* what;
        BmpImage picture;
        std::string folder;
    } cases[] = {
        {"temporary 256-colour picture", few_colours_24_bit(), names.temp_256_path},
        {"greyscale screen after the 3200-colour files", many_colours_24_bit(), names.shr_path},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write(names.input_path, c.picture.encode());
        fs::create_directory(dir.path() / c.folder);
        const Snapshot before = snapshot(dir.path());
        const Outcome r = run_armed(dir, {"pic.bmp"}, [] {});
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(ends_with(r.output, output_error)) << r.output;
        EXPECT_TRUE(unchanged(dir, before));
    }
}

TEST(AtomicRun, AShortPictureLeavesAnEarlierOutputAndAnUnrelatedPreviewAlone) {
    for (const Route& route : routes()) {
        SCOPED_TRACE(route.what);
        TempDir dir;
        lay_out(dir, route);
        Bytes bytes = route.picture.encode();
        bytes.resize(bytes.size() - 100);
        dir.write(names.input_path, bytes);
        const Snapshot before = snapshot(dir.path());
        const Outcome r = run_armed(dir, route.arguments, [] {});
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(ends_with(r.output, names.input_path + " Input File error! (or BMP does not exist)\n")) << r.output;
        EXPECT_TRUE(unchanged(dir, before));
    }
}

namespace {

// What the run said on standard error about files it left in the folder: for
// each name, the earlier file whose bytes it keeps ("" for a file that could
// not be removed).
std::map<std::string, std::string> leftovers_named(const std::string& errors) {
    std::map<std::string, std::string> named;
    std::istringstream lines(errors);
    for (std::string line; std::getline(lines, line);) {
        const std::string earlier = "tavelin: the earlier ", kept = " is kept as ", left = " is left in the folder: ";
        if (line.rfind(earlier, 0) == 0 && line.find(kept) != std::string::npos) {
            const std::size_t at = line.find(kept);
            const std::string name = line.substr(earlier.size(), at - earlier.size());
            named[line.substr(at + kept.size(), line.find(": ", at + kept.size()) - at - kept.size())] = name;
        } else if (line.rfind("tavelin: ", 0) == 0 && line.find(left) != std::string::npos) {
            named[line.substr(9, line.find(left) - 9)] = "";
        } else if (line.find(" cannot be written: ") == std::string::npos) {  // the output that failed
            ADD_FAILURE() << "unexpected line on standard error: " << line;
        }
    }
    return named;
}

// Every byte the folder held survives, whatever failed: a failed run leaves
// each file under its name or, where it says so, under the name it gives; a
// run that succeeded holds its outputs, the files it did not write unchanged,
// and nothing else but the leftovers it names.
testing::AssertionResult every_byte_survives(const TempDir& dir, const Snapshot& before, const Snapshot& made,
                                             const Outcome& r) {
    const Snapshot now = snapshot(dir.path());
    const std::map<std::string, std::string> named = leftovers_named(r.errors);
    for (const auto& entry_before : before) {
        const std::string& name = entry_before.first;
        const std::string& bytes = entry_before.second;
        const bool replaced = r.status == 0 && made.count(name) != 0;
        const auto held = now.find(name);
        if (held != now.end() && held->second == (replaced ? made.at(name) : bytes)) continue;
        const bool kept_elsewhere = std::any_of(named.begin(), named.end(), [&](const auto& entry) {
            return entry.second == name && now.count(entry.first) != 0 && now.at(entry.first) == bytes;
        });
        if (!replaced && kept_elsewhere) continue;
        return testing::AssertionFailure() << name << " lost its bytes";
    }
    for (const auto& [name, bytes] : now) {
        if (before.count(name) || (r.status == 0 && made.count(name)) || named.count(name)) continue;
        return testing::AssertionFailure() << name << " is in the folder, unannounced";
    }
    for (const auto& [name, earlier] : named)
        if (!now.count(name)) return testing::AssertionFailure() << "stderr names " << name << ", which is not there";
    return testing::AssertionSuccess();
}

}  // namespace

// The commit, its undo and its clean-up meet refused links, renames and
// removals, once or from the n-th call on, over earlier outputs or none.
// Refused links are made good by a copy, and refused removals leave named
// files behind; neither fails the run.
TEST(AtomicRun, EveryCommitFaultKeepsEveryExistingByte) {
    const struct {
        const char* what;
        FileFault kind;
    } kinds[] = {{"link", FileFault::link}, {"rename", FileFault::rename}, {"remove", FileFault::remove}};
    // Three screens; a kept 256-colour picture; a temporary one removed.
    const std::vector<Route> routes_used = routes();
    for (const Route& route : routes_used) {
        TempDir reference;
        reference.write(names.input_path, route.picture.encode());
        ASSERT_EQ(run_armed(reference, route.arguments, [] {}).status, 0);
        const Snapshot made = snapshot(reference.path());
        for (const bool earlier : {true, false})
            for (const auto& kind : kinds)
                for (const int from_call : {1, 2, 3})
                    for (const bool persistent : {false, true}) {
                        SCOPED_TRACE(std::string(route.what) + ", " + kind.what + " refused " +
                                     (persistent ? "from" : "at") + " call " + std::to_string(from_call) +
                                     (earlier ? ", over earlier files" : ", no earlier files"));
                        TempDir dir;
                        dir.write(names.input_path, route.picture.encode());
                        // Earlier files under every name the run writes, each its own bytes.
                        if (earlier)
                            for (const auto& [name, bytes] : made)
                                if (name != names.input_path) dir.write(name, Bytes(name.begin(), name.end()));
                        const Snapshot before = snapshot(dir.path());
                        const Outcome r = run_armed(dir, route.arguments, [&] {
                            arm_file_fault(kind.kind, any_file, EIO, FaultTiming{from_call, persistent});
                        });
                        EXPECT_TRUE(every_byte_survives(dir, before, made, r)) << r.errors;
                        if (kind.kind != FileFault::rename || !r.fault_fired) {
                            EXPECT_EQ(r.status, 0) << r.output;
                        } else {
                            EXPECT_EQ(r.status, 1);
                            EXPECT_TRUE(ends_with(r.output, output_error)) << r.output;
                        }
                        // One refusal the undo makes good changes nothing; lasting ones are told.
                        if (r.status == 1 && !persistent) {
                            EXPECT_TRUE(unchanged(dir, before)) << r.errors;
                        }
                    }
    }
}

namespace {

// Standard output that takes `limit` bytes and then fails, or whose n-th
// flush fails, as a full disk or a closed terminal does.
class FailingOutput : public std::streambuf {
public:
    FailingOutput(std::size_t limit, int failing_flush) : limit_(limit), failing_flush_(failing_flush) {}
    [[nodiscard]] const std::string& delivered() const { return text_; }

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        if (text_.size() >= limit_) return traits_type::eof();
        text_.push_back(traits_type::to_char_type(c));
        return c;
    }
    int sync() override { return ++flushes_ == failing_flush_ ? -1 : 0; }

private:
    std::string text_;
    std::size_t limit_;
    int failing_flush_;
    int flushes_ = 0;
};

}  // namespace

// A picture of a batch has its files put in place only when its messages have
// reached standard output, as a run of one picture does.
TEST(AtomicRun, ABatchWhoseOutputFailsPlacesOnlyThePicturesWhoseMessagesArrived) {
    const std::vector<std::string> pictures = {"a.bmp", "b.bmp", "c.bmp"};
    const struct {
        std::size_t limit;
        int failing_flush;
    } faults[] = {{0, 0},      {20, 0},     {150, 0},    {260, 0},    {400, 0},   {1000, 1},
                  {100000, 2}, {100000, 3}, {100000, 4}, {100000, 5}, {100000, 6}};
    for (const std::string jobs : {"--jobs=1", "--jobs=3"})
        for (const auto& fault : faults) {
            SCOPED_TRACE(jobs + ", output taking " + std::to_string(fault.limit) + " bytes, flush " +
                         std::to_string(fault.failing_flush) + " failing");
            TempDir dir;
            for (const std::string& name : pictures) dir.write(name, mono_640_by_400().encode());
            const Snapshot before = snapshot(dir.path());
            const fs::path previous = fs::current_path();
            fs::current_path(dir.path());
            FailingOutput out_buffer(fault.limit, fault.failing_flush);
            FixedBuffer err_buffer;
            std::ostream out(&out_buffer), err(&err_buffer);
            std::istringstream in;
            std::vector<std::string> arguments = {jobs, "--"};
            arguments.insert(arguments.end(), pictures.begin(), pictures.end());
            const int status = tavelin_main(arguments, in, out, err);
            fs::current_path(previous);
            EXPECT_EQ(status, 1);
            for (const std::string& name : pictures) {
                const std::string base = name.substr(0, 1);
                const bool placed = dir.exists(build_file_names(base).shr_path);
                const bool told = out_buffer.delivered().find(name + " successfully processed.\n") != std::string::npos;
                if (placed) {
                    EXPECT_TRUE(told) << name << "'s files are in place, its messages never arrived";
                }
            }
            // Nothing else: the pictures' files, whole, or none of them.
            for (const auto& [name, bytes] : snapshot(dir.path())) {
                EXPECT_TRUE(before.count(name) || name.find(".tmp") == std::string::npos) << name;
            }
        }
}

#ifdef TAVELIN_TEST_POSIX

TEST(AtomicRun, AnOutputNameThatIsALinkIsReplacedNotWrittenThrough) {
    const Route route = routes()[0];
    TempDir dir;
    lay_out(dir, route);
    fs::remove(dir.path() / names.shr_path);
    dir.write("elsewhere", {5, 5});
    fs::create_symlink("elsewhere", dir.path() / names.shr_path);

    const Snapshot before = snapshot(dir.path());
    const Outcome failed = run_armed(dir, route.arguments, [] { arm_file_fault(FileFault::write, names.vox_path); });
    EXPECT_EQ(failed.status, 1);
    EXPECT_TRUE(unchanged(dir, before));

    const Outcome r = run_armed(dir, route.arguments, [] {});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(fs::is_symlink(dir.path() / names.shr_path));
    EXPECT_EQ(fs::file_size(dir.path() / names.shr_path), 32768u);
    EXPECT_EQ(dir.read("elsewhere"), (Bytes{5, 5}));
}

// A signal at any allocation of the run: the run's temporary files go, and the
// process ends by that signal.
TEST(AtomicRun, ASignalRemovesTheRunsFilesAndEndsTheProcessByIt) {
    for (const Route& route : routes()) {
        const long total = allocations_of(route);
        const long step = 1 + total / 40;
        for (long nth = 1; nth <= total; nth += step) {
            const int signal_number = nth % 2 == 0 ? SIGINT : SIGTERM;
            SCOPED_TRACE(std::string(route.what) + ", signal " + std::to_string(signal_number) + " at allocation " +
                         std::to_string(nth));
            TempDir dir;
            lay_out(dir, route);
            const Snapshot before = snapshot(dir.path());
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                const Outcome r = run_armed(dir, route.arguments, [&] { arm_allocation_fault(nth, signal_number); });
                _exit(r.status == 0 ? 99 : r.status);
            }
            int raw = 0;
            ASSERT_EQ(waitpid(child, &raw, 0), child);
            EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == signal_number) << "wait status " << raw;
            EXPECT_TRUE(unchanged(dir, before));
        }
    }
}

// The watcher a process started for its first run serves its later runs: a
// signal in the second run of a process is cleaned up after as in the first.
TEST(AtomicRun, ASignalInALaterRunOfTheProcessRemovesThatRunsFiles) {
    const Route route = routes()[0];
    const long nth = allocations_of(route) / 2;
    TempDir dir;
    lay_out(dir, route);
    ASSERT_EQ(run_armed(dir, route.arguments, [] {}).status, 0);
    const Snapshot before = snapshot(dir.path());  // a run's files, as every run of the route makes them
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(60);  // a signal nobody cleans up after leaves the run waiting: SIGALRM ends it
        if (run_armed(dir, route.arguments, [] {}).status != 0) _exit(98);
        const Outcome r = run_armed(dir, route.arguments, [&] { arm_allocation_fault(nth, SIGTERM); });
        _exit(r.status == 0 ? 99 : r.status);
    }
    int raw = 0;
    ASSERT_EQ(waitpid(child, &raw, 0), child);
    EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == SIGTERM) << "wait status " << raw;
    EXPECT_TRUE(unchanged(dir, before));
}

namespace {

// Holds every thread at its second file until released, counting those held.
struct CreationHold {
    std::mutex lock;
    std::condition_variable changed;
    int held = 0;
    bool released = false;
} creation_hold;

void hold_at_second_file() {
    thread_local int files = 0;
    if (++files != 2) return;
    std::unique_lock hold(creation_hold.lock);
    ++creation_hold.held;
    creation_hold.changed.notify_all();
    creation_hold.changed.wait(hold, [] { return creation_hold.released; });
}

}  // namespace

// Threads of a batch are each about to create a file, with one file each made
// already, when the signal comes: none creates another, the files made are
// removed once, the earlier files stay, and the process ends by the signal.
TEST(AtomicRun, ASignalWhileThreadsCreateFilesLeavesNothingBehind) {
    const std::vector<std::string> pictures = {"a.bmp", "b.bmp", "c.bmp"};
    for (const int signal_number : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal_number);
        TempDir dir;
        for (const std::string& name : pictures) {
            dir.write(name, mono_640_by_400().encode());
            dir.write(build_file_names(name.substr(0, 1)).shr_path, {7, 7, 7});
        }
        const Snapshot before = snapshot(dir.path());
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            alarm(60);  // a run that never ends fails by SIGALRM
            set_file_creation_hook(hold_at_second_file);
            std::thread signaller([&] {
                std::unique_lock hold(creation_hold.lock);
                creation_hold.changed.wait(hold, [&] { return creation_hold.held == int(pictures.size()); });
                kill(getpid(), signal_number);
                while (!interrupt_recorded()) std::this_thread::yield();
                creation_hold.released = true;
                creation_hold.changed.notify_all();
            });
            signaller.detach();
            std::vector<std::string> arguments = {"--jobs=3", "--"};
            arguments.insert(arguments.end(), pictures.begin(), pictures.end());
            const Outcome r = run_armed(dir, arguments, [] {});
            _exit(r.status == 0 ? 99 : r.status);
        }
        int raw = 0;
        ASSERT_EQ(waitpid(child, &raw, 0), child);
        EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == signal_number) << "wait status " << raw;
        EXPECT_TRUE(unchanged(dir, before));
    }
}

TEST(AtomicRun, TwoRunsAtOnceInOneFolderBothGiveTheRightFiles) {
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "option 256" : "no option");
        const std::vector<std::string> arguments =
            keep ? std::vector<std::string>{"pic.bmp", "256"} : std::vector<std::string>{"pic.bmp"};
        TempDir reference;
        reference.write(names.input_path, few_colours_24_bit().encode());
        ASSERT_EQ(run_binary(reference, arguments).status, 0);
        const Snapshot wanted = snapshot(reference.path());

        for (int trial = 0; trial < 8; ++trial) {
            TempDir dir;
            dir.write(names.input_path, few_colours_24_bit().encode());
            std::string command = "cd '" + dir.path().string() + "' && '" + TAVELIN_BINARY + "'";
            for (const auto& a : arguments) command += " " + a;
            int status[2] = {-1, -1};
            std::thread first([&] { status[0] = std::system((command + " >one.txt").c_str()); });
            std::thread second([&] { status[1] = std::system((command + " >two.txt").c_str()); });
            first.join();
            second.join();
            EXPECT_EQ(status[0], 0);
            EXPECT_EQ(status[1], 0);
            Snapshot held = snapshot(dir.path());
            EXPECT_EQ(held["one.txt"], held["two.txt"]);
            held.erase("one.txt");
            held.erase("two.txt");
            EXPECT_TRUE(held == wanted) << "the runs' files differ from those of a run alone";
        }
    }
}

TEST(AtomicRun, AFailedWriteToStandardOutputFailsTheRun) {
    for (const char* arguments : {"--version", "pic.bmp"}) {
        SCOPED_TRACE(arguments);
        TempDir dir;
        dir.write(names.input_path, mono_640_by_400().encode());
        const Snapshot before = snapshot(dir.path());
        const std::string command = "cd '" + dir.path().string() + "' && '" + TAVELIN_BINARY + "' " + arguments +
                                    " >/dev/full 2>" +
                                    (dir.path().parent_path() / (dir.path().filename().string() + ".err")).string();
        const int raw = std::system(command.c_str());
        EXPECT_EQ(WEXITSTATUS(raw), 1);
        std::ifstream f(dir.path().parent_path() / (dir.path().filename().string() + ".err"));
        const std::string errors((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        EXPECT_EQ(errors, "tavelin: cannot write to standard output\n");
        fs::remove(dir.path().parent_path() / (dir.path().filename().string() + ".err"));
        EXPECT_TRUE(unchanged(dir, before));
    }
}

namespace {

// Starts the program in the folder as a shell would, SIGPIPE and SIGXFSZ at
// their defaults whatever the test runner does, after in_child has set up the
// child's side; waits for it and returns its wait status.
int run_binary_in_child(const TempDir& dir, std::vector<std::string> arguments, const std::function<bool()>& in_child) {
    const std::string binary = TAVELIN_BINARY;
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        std::signal(SIGPIPE, SIG_DFL);
        std::signal(SIGXFSZ, SIG_DFL);
        if (!in_child() || chdir(dir.path().c_str()) != 0) _exit(98);
        std::vector<char*> argv{const_cast<char*>(binary.c_str())};
        for (std::string& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        _exit(97);
    }
    int raw = 0;
    return waitpid(child, &raw, 0) == child ? raw : -1;
}

}  // namespace

// Messages written to a pipe whose reader has gone (as when the output goes to
// a program that has ended): the process ends by SIGPIPE, as a filter does,
// and no temporary file of the run is left behind.
TEST(AtomicRun, OutputToAPipeNobodyReadsEndsTheRunAndLeavesTheFolderAsItWas) {
    for (const Route& route : routes()) {
        SCOPED_TRACE(route.what);
        TempDir dir;
        lay_out(dir, route);
        const Snapshot before = snapshot(dir.path());
        std::array<int, 2> ends{};
        ASSERT_EQ(pipe(ends.data()), 0);
        close(ends[0]);  // nobody reads
        const int raw = run_binary_in_child(dir, route.arguments, [&] { return dup2(ends[1], STDOUT_FILENO) >= 0; });
        close(ends[1]);
        EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == SIGPIPE) << "wait status " << raw;
        EXPECT_TRUE(unchanged(dir, before));
    }
}

// An output that grows past the file-size limit (`ulimit -f`) ends the process
// by SIGXFSZ, as it always has; the file being written and every other file of
// the run go with it: a picture's files, or the disk image the run replaces.
TEST(AtomicRun, AFileSizeLimitEndsTheRunAndLeavesTheFolderAsItWas) {
    std::vector<Route> cases = routes();
    Route disk = cases.back();
    disk.what = "24-bit as 3200 colours onto a disk image";
    disk.arguments = {"pic.bmp", "--disk=pics.po"};
    cases.push_back(disk);
    for (const Route& route : cases) {
        SCOPED_TRACE(route.what);
        TempDir dir;
        lay_out(dir, route);
        const Snapshot before = snapshot(dir.path());
        // Below a screen's 32 KiB, so that some file of every route meets it.
        const int raw = run_binary_in_child(dir, route.arguments, [] {
            const rlimit limit{16 * 1024, 16 * 1024};
            return setrlimit(RLIMIT_FSIZE, &limit) == 0;
        });
        EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == SIGXFSZ) << "wait status " << raw;
        EXPECT_TRUE(unchanged(dir, before));
    }
}

TEST(AtomicRun, APipeAsInputIsAnInputErrorAtOnce) {
    TempDir dir;
    ASSERT_EQ(mkfifo((dir.path() / names.input_path).c_str(), 0600), 0);
    // Nothing ever writes to the pipe: a run that opened it would wait for ever.
    const std::string command =
        "cd '" + dir.path().string() + "' && timeout 20 '" + TAVELIN_BINARY + "' pic.bmp >out.txt";
    const int raw = std::system(command.c_str());
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    std::ifstream f(dir.path() / "out.txt");
    EXPECT_EQ(after_banner(std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>())),
              names.input_path + " Input File error! (or BMP does not exist)\n");
}

#endif

}  // namespace tavelin::test
