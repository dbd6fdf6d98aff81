// The commit of a run's outputs never loses a file that holds a final name,
// even one that another program put there while the run was working.
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "write/pending_outputs.h"
#include "tests/support/file_fault_plan.h"
#include "tests/support/temp_dir.h"

namespace tavelin::test {

namespace {

constexpr std::uint64_t owner = 0x5EED;

void make_output(const std::string& final_path, const Bytes& bytes) {
    PendingFile pending = create_pending_output(final_path, owner);
    ASSERT_TRUE(pending.file.is_open()) << final_path;
    ASSERT_TRUE(pending.file.write_all(bytes.data(), bytes.size()));
    ASSERT_TRUE(pending.file.close());
}

}  // namespace

TEST(PendingOutputs, AFileThatAppearsUnderAFreeNameSurvivesACommitThatFails) {
    TempDir dir;
    make_output(dir.file("a.SHR"), {1, 1});
    make_output(dir.file("b.SHR"), {2, 2});
    // The name was free when the run made its file; now it is not.
    dir.write("a.SHR", {9, 9, 9});
    arm_file_fault(FileFault::rename, "b.SHR");
    const bool committed = commit_pending_outputs(owner);
    const bool fired = file_fault_fired();
    disarm_file_faults();
    ASSERT_TRUE(fired);
    EXPECT_FALSE(committed);
    EXPECT_EQ(dir.files(), (std::set<std::string>{"a.SHR"}));
    EXPECT_EQ(dir.read("a.SHR"), (Bytes{9, 9, 9}));
}

TEST(PendingOutputs, AFileThatAppearsUnderAFreeNameIsReplacedByACommitThatSucceeds) {
    TempDir dir;
    make_output(dir.file("a.SHR"), {1, 1});
    dir.write("a.SHR", {9, 9, 9});
    ASSERT_TRUE(commit_pending_outputs(owner));
    EXPECT_EQ(dir.files(), (std::set<std::string>{"a.SHR"}));
    EXPECT_EQ(dir.read("a.SHR"), (Bytes{1, 1}));
}

// The table has room for a fixed number of outputs: past it, creating one is
// out of memory; slots given back are taken again, as many as before.
TEST(PendingOutputs, EverySlotTakenRefusesTheNextAndSlotsGivenBackAreTakenAgain) {
    TempDir dir;
    const auto fill = [&] {
        int made = 0;
        for (;; ++made) {
            if (made > 100000) return -1;
            try {
                PendingFile pending = create_pending_output(dir.file("p" + std::to_string(made)), owner);
                if (!pending.file.is_open()) return -2;
            } catch (const std::bad_alloc&) {
                return made;
            }
        }
    };
    const int first = fill();
    EXPECT_GT(first, 64);
    discard_pending_outputs(owner);
    EXPECT_TRUE(dir.files().empty());
    EXPECT_EQ(fill(), first);
    discard_pending_outputs(owner);
    EXPECT_TRUE(dir.files().empty());
}

}  // namespace tavelin::test
