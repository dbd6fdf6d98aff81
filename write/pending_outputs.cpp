#include "write/pending_outputs.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <system_error>
#include <filesystem>
#include <mutex>
#include <new>
#include <vector>

#include "core/file_path.h"
#include "core/messages.h"
#include "core/unique_tag.h"
#include "write/interrupt_watch.h"
#include "write/output_failure.h"

namespace tavelin {

namespace {

// More outputs than the largest batch (64 runs at once) can hold pending, each
// run with more files than any route makes, counting those of stages that
// failed and were removed.
constexpr std::size_t max_outputs = 64 * 24;

// A slot holds a pending output, or a file left in the folder against the
// plan, to be reported by report_leftovers and then forgotten.
enum class Leftover : std::uint8_t {
    none,
    not_removed,   // leftover_path could not be removed
    not_put_back,  // leftover_path keeps the earlier file of final_path
};

struct Output {
    std::string temp_path;
    std::string final_path;
    std::string backup_path;  // named by a commit before it starts
    std::uint64_t order = 0;  // the order the outputs were created in
    std::uint64_t owner = 0;  // the run it belongs to
    bool pending = false;
    Leftover leftover = Leftover::none;
    std::string leftover_path;
    int leftover_error = 0;
};

// The runs of a batch on several threads take turns; a commit that fails
// discards under the lock it holds.
// The cleanup after a signal takes the lock for good.
std::recursive_mutex outputs_lock;

// The table's slots are made as they are first taken. A table of strings made
// whole would be written at the program's start, all of it: a quarter of a MiB
// of every process's memory, for the few slots a run uses.
class OutputSlots {
public:
    Output& operator[](std::size_t slot) { return *std::launder(reinterpret_cast<Output*>(storage_[slot].bytes)); }
    [[nodiscard]] std::size_t made() const { return made_; }
    // Makes one more slot (there must be room for it), and returns it.
    std::size_t make() {
        new (storage_[made_].bytes) Output;
        return made_++;
    }

private:
    struct alignas(Output) Storage {
        unsigned char bytes[sizeof(Output)];
    };
    std::array<Storage, max_outputs> storage_{};
    std::size_t made_ = 0;
};
constinit OutputSlots outputs;
std::uint64_t next_order = 1;
// Slots are taken lowest first, so every slot in use lies below this bound
// and the scans stop there rather than walking the whole table.
std::size_t slots_bound = 0;

bool in_use(const Output& o) { return o.pending || o.leftover != Leftover::none; }

// The lowest slot not in use, made if need be; max_outputs when every slot is taken.
std::size_t free_slot() {
    for (std::size_t slot = 0; slot < outputs.made(); ++slot)
        if (!in_use(outputs[slot])) return slot;
    return outputs.made() < max_outputs ? outputs.make() : max_outputs;
}

void shrink_bound() {
    while (slots_bound > 0 && !in_use(outputs[slots_bound - 1])) --slots_bound;
}

void release(std::size_t slot) {
    outputs[slot].pending = false;
    shrink_bound();
}

// Records the file `path` of the run `owner` as left in the folder, in a slot
// of its own. The names are swapped in, so that nothing is allocated; with
// every slot taken the record is lost, not the file.
void record_leftover(std::uint64_t owner, Leftover kind, std::string& path, std::string& final_path, int error) {
    const std::size_t slot = free_slot();
    if (slot == max_outputs) return;
    Output& record = outputs[slot];
    record.owner = owner;
    record.leftover = kind;
    record.leftover_path.swap(path);
    record.final_path.swap(final_path);
    record.leftover_error = error;
    slots_bound = std::max(slots_bound, slot + 1);
}

// Removes the file `path` of slot's run, or records it as left behind.
void remove_or_record(std::size_t slot, std::string& path) {
    if (remove_file(path)) return;
    const int error = errno;
    std::string unused;
    record_leftover(outputs[slot].owner, Leftover::not_removed, path, unused, error);
}

bool owned_by(const Output& o, std::uint64_t owner) { return o.pending && (owner == 0 || o.owner == owner); }

void remove_slot(std::size_t slot) {
    if (!outputs[slot].pending) return;
    remove_or_record(slot, outputs[slot].temp_path);
    release(slot);
}

// Slots of the owner in use, oldest first.
std::vector<std::size_t> slots_in_order(std::uint64_t owner) {
    std::vector<std::size_t> used;
    used.reserve(slots_bound);
    for (std::size_t i = 0; i < slots_bound; ++i)
        if (owned_by(outputs[i], owner)) used.push_back(i);
    std::sort(used.begin(), used.end(),
              [](std::size_t a, std::size_t b) { return outputs[a].order < outputs[b].order; });
    return used;
}

int latest_slot_of(const std::string& final_path, std::uint64_t owner) {
    int found = -1;
    for (std::size_t i = 0; i < slots_bound; ++i) {
        const Output& o = outputs[i];
        if (owned_by(o, owner) && o.final_path == final_path &&
            (found < 0 || o.order > outputs[static_cast<std::size_t>(found)].order))
            found = static_cast<int>(i);
    }
    return found;
}

// Takes the lock, unless a signal has been recorded: then the thread touches
// no file again and waits for the process to end (the lock is the cleanup's).
std::unique_lock<std::recursive_mutex> lock_unless_interrupted() {
    if (interrupt_recorded()) wait_for_interrupt_to_end_process();
    std::unique_lock hold(outputs_lock);
    if (interrupt_recorded()) {
        hold.unlock();
        wait_for_interrupt_to_end_process();
    }
    return hold;
}

}  // namespace

PendingFile create_pending_output(const std::string& final_path, std::uint64_t owner) {
    call_file_creation_hook();
    const auto hold = lock_unless_interrupted();
    const std::size_t slot = free_slot();
    // A run that has used every slot has run out of room like any other memory.
    if (slot == max_outputs) throw std::bad_alloc();
    Output& output = outputs[slot];
    output.final_path = final_path;
    output.owner = owner;
    // A file that appears under the final name before the commit (another
    // program's) is still kept aside then, never lost, so only the refusal
    // matters here.
    if (name_taken(final_path) == NameTaken::refused) return PendingFile{};
    // A clash with another run's name is retried under a new tag; any other
    // failure is the create failure of this output. The slot is marked in use
    // before the file exists, so that the cleanup after a signal finds it.
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string temp_path = final_path + "." + unique_tag(12) + ".tmp";
        output.temp_path.swap(temp_path);
        output.order = next_order++;
        output.pending = true;
        slots_bound = std::max(slots_bound, slot + 1);
        BinaryFile file;
        try {
            file = BinaryFile::create_new(output.temp_path, final_path);
        } catch (...) {
            release(slot);
            throw;
        }
        if (file.is_open()) return PendingFile{std::move(file), static_cast<int>(slot)};
        const int error = errno;
        release(slot);
        if (error != EEXIST) break;
    }
    return PendingFile{};
}

void discard_pending_output(int slot) {
    const std::lock_guard hold(outputs_lock);
    if (slot >= 0 && static_cast<std::size_t>(slot) < max_outputs) remove_slot(static_cast<std::size_t>(slot));
}

void discard_pending_output(const std::string& final_path, std::uint64_t owner) {
    const std::lock_guard hold(outputs_lock);
    discard_pending_output(latest_slot_of(final_path, owner));
}

namespace {

// Gives the file that has the output's final name its second name, the
// output's backup name: a hard link, or a copy where the file system has none
// (links refused) and the file is a regular one. False when the name was free
// (errno ENOENT) or neither can be made; a partial copy is removed.
bool keep_aside(Output& output) {
    if (link_file(output.final_path, output.backup_path)) return true;
    // A memory failure is the run's, not the file system's: no copy then.
    if (errno == ENOENT || errno == ENOMEM) return false;
    const int link_error = errno;
    try {
        std::error_code error;
        const auto type = std::filesystem::symlink_status(file_path(output.final_path), error).type();
        if (type == std::filesystem::file_type::not_found) {
            errno = ENOENT;
            return false;
        }
        if (type != std::filesystem::file_type::regular) {
            errno = link_error;
            return false;
        }
        // The copy is made under the lock, so one buffer serves every run.
        static std::array<unsigned char, 32 * 1024> buffer;
        BinaryFile from = BinaryFile::open_read(output.final_path);
        BinaryFile to = BinaryFile::create_new(output.backup_path, output.final_path);
        if (!from.is_open() || !to.is_open()) {
            errno = link_error;
            return false;
        }
        bool ok = true;
        for (std::int64_t left = from.size_when_opened(); ok && left > 0;) {
            const std::size_t part = static_cast<std::size_t>(std::min<std::int64_t>(left, buffer.size()));
            ok = from.read_exact(buffer.data(), part) && to.write_all(buffer.data(), part);
            left -= static_cast<std::int64_t>(part);
        }
        if (to.close() && ok) return true;
    } catch (const std::bad_alloc&) {
        // Out of memory copying: the output is not placed, like any failed step.
        remove_file(output.backup_path);
        errno = ENOMEM;
        return false;
    } catch (const std::exception&) {
    }
    remove_file(output.backup_path);
    errno = EIO;
    return false;
}

// One output moved into place, and whether the file that had its name was kept aside.
struct Placed {
    std::size_t slot;
    bool kept_aside;
};

// Moves the output of slot into place; false, with the name as it was and
// errno telling why, when either step fails.
bool place(std::size_t slot, std::vector<Placed>& placed) {
    Output& output = outputs[slot];
    const bool kept = keep_aside(output);
    if (!kept && errno != ENOENT) {
        const int error = errno;
        note_output_failure(output.owner, output.final_path, error);
        errno = error;
        return false;
    }
    if (!rename_file(output.temp_path, output.final_path)) {
        const int error = errno;
        note_output_failure(output.owner, output.final_path, error);
        // The name still has its file, so the second name can go.
        if (kept) remove_or_record(slot, output.backup_path);
        errno = error;
        return false;
    }
    placed.push_back(Placed{slot, kept});
    return true;
}

// Puts back what the placed outputs replaced, newest first. A file that cannot
// be put back keeps its second name, and the new file stays under the name.
void undo(const std::vector<Placed>& placed) {
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
        Output& output = outputs[it->slot];
        if (!it->kept_aside) {
            remove_or_record(it->slot, output.final_path);
        } else if (!rename_file(output.backup_path, output.final_path)) {
            const int error = errno;
            record_leftover(output.owner, Leftover::not_put_back, output.backup_path, output.final_path, error);
        }
        // The output's temporary file is now its final name, or gone.
        release(it->slot);
    }
}

}  // namespace

bool commit_pending_outputs(std::uint64_t owner) {
    auto hold = lock_unless_interrupted();
    // Every allocation comes first: once renaming starts nothing may throw.
    const std::vector<std::size_t> order = slots_in_order(owner);
    for (const std::size_t slot : order)
        outputs[slot].backup_path = outputs[slot].final_path + "." + unique_tag(12) + ".old";
    std::vector<Placed> placed;
    placed.reserve(order.size());

    bool ok = true;
    bool out_of_memory = false;
    for (std::size_t k = 0; k < order.size() && ok; ++k) {
        ok = place(order[k], placed);
        out_of_memory = !ok && errno == ENOMEM;
        ok = ok && !interrupt_recorded();
    }
    if (ok) {
        for (const Placed& p : placed)
            if (p.kept_aside) remove_or_record(p.slot, outputs[p.slot].backup_path);
        for (const std::size_t slot : order) release(slot);
    } else {
        undo(placed);
        discard_pending_outputs(owner);
    }
    if (interrupt_recorded()) {
        hold.unlock();
        wait_for_interrupt_to_end_process();
    }
    // A step that failed for want of memory is the run's memory failure,
    // told as such once everything is undone.
    if (out_of_memory) throw std::bad_alloc();
    return ok;
}

void discard_pending_outputs(std::uint64_t owner) {
    const std::lock_guard hold(outputs_lock);
    for (std::size_t i = slots_bound; i-- > 0;)
        if (owned_by(outputs[i], owner)) remove_slot(i);
}

void report_leftovers(std::uint64_t owner, std::ostream& err) {
    const std::lock_guard hold(outputs_lock);
    for (std::size_t i = 0; i < slots_bound; ++i) {
        Output& o = outputs[i];
        if (o.leftover == Leftover::none || (owner != 0 && o.owner != owner)) continue;
        const std::string reason = std::generic_category().message(o.leftover_error);
        if (o.leftover == Leftover::not_removed)
            err << format_message(msg::leftover_not_removed, o.leftover_path, reason);
        else err << format_message(msg::leftover_not_put_back, {o.final_path, o.leftover_path, reason});
        o.leftover = Leftover::none;
    }
    shrink_bound();
    err << std::flush;
}

void remove_outputs_for_interrupt() {
    // Taken for good: no thread creates, commits or removes a file after this.
    outputs_lock.lock();
    for (std::size_t i = 0; i < slots_bound; ++i)
        if (outputs[i].pending) remove_file(outputs[i].temp_path);
}

}  // namespace tavelin
