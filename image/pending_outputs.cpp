#include "image/pending_outputs.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <new>
#include <mutex>
#include <random>
#include <vector>

#if __has_include(<unistd.h>)
#include <unistd.h>
#define TAVELIN_HAVE_UNLINK 1
#endif

namespace tavelin {

namespace {

// More outputs than the largest batch (64 runs at once) can hold pending, each
// run with more files than any route makes, counting those of stages that
// failed and were removed.
constexpr std::size_t max_outputs = 64 * 24;

struct Output {
    std::string temp_path;
    std::string final_path;
    std::uint64_t order = 0;  // 0: the slot is free
    std::uint64_t owner = 0;  // the run it belongs to
};

// The runs of a batch on several threads take turns; a commit that fails
// discards under the lock it holds.
std::recursive_mutex outputs_lock;
std::array<Output, max_outputs> outputs;
std::uint64_t next_order = 1;
// Slots are taken lowest first, so every slot in use lies below this bound
// and the scans stop there rather than walking the whole table.
std::size_t slots_bound = 0;

// What the signal handler reads: the temporary name of each slot in use, or
// null. A name is published before its file is created and withdrawn before
// its string changes, so the handler never reads freed memory.
std::array<std::atomic<const char*>, max_outputs> signal_names{};
static_assert(std::atomic<const char*>::is_always_lock_free);

// Removal that is safe inside a signal handler where the system offers one.
void remove_in_handler(const char* path) {
#ifdef TAVELIN_HAVE_UNLINK
    ::unlink(path);
#else
    std::remove(path);
#endif
}

// While the outputs are being renamed into place a signal waits: the renaming
// either completes and is undone, or is undone at once, outside the handler.
volatile std::sig_atomic_t committing = 0;
volatile std::sig_atomic_t deferred_signal = 0;

extern "C" void remove_outputs_on_signal(int signal_number) {
    if (committing) {
        deferred_signal = signal_number;
        return;
    }
    for (auto& name : signal_names)
        if (const char* path = name.load()) remove_in_handler(path);
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

// A tag that no other run picks: random bits, the clock and a count.
std::string unique_tag() {
    static std::uint64_t seed = [] {
        std::uint64_t bits = static_cast<std::uint64_t>(
            std::chrono::high_resolution_clock::now().time_since_epoch().count());
        try {
            std::random_device device;
            bits ^= (static_cast<std::uint64_t>(device()) << 32) ^ device();
        } catch (const std::exception&) {
            // No random device: the clock alone, and create_new catches a clash.
        }
        return bits;
    }();
    static std::uint64_t count = 0;
    std::uint64_t value = seed ^ (++count * 0x9E3779B97F4A7C15ULL);
    std::string tag(12, '0');
    for (char& digit : tag) {
        digit = "0123456789abcdef"[value & 15];
        value >>= 4;
    }
    return tag;
}

void release(std::size_t slot) {
    signal_names[slot].store(nullptr);
    outputs[slot].order = 0;
    while (slots_bound > 0 && outputs[slots_bound - 1].order == 0) --slots_bound;
}

void remove_slot(std::size_t slot) {
    if (outputs[slot].order == 0) return;
    remove_file(outputs[slot].temp_path);
    release(slot);
}

bool owned_by(const Output& o, std::uint64_t owner) { return o.order != 0 && (owner == 0 || o.owner == owner); }

// Slots of the owner in use, oldest first.
std::vector<std::size_t> slots_in_order(std::uint64_t owner) {
    std::vector<std::size_t> used;
    used.reserve(slots_bound);
    for (std::size_t i = 0; i < slots_bound; ++i)
        if (owned_by(outputs[i], owner)) used.push_back(i);
    std::sort(used.begin(), used.end(), [](std::size_t a, std::size_t b) { return outputs[a].order < outputs[b].order; });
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

}  // namespace

std::string pending_path_of(const std::string& final_path, std::uint64_t owner) {
    const std::lock_guard hold(outputs_lock);
    const int slot = latest_slot_of(final_path, owner);
    return slot < 0 ? std::string{} : outputs[static_cast<std::size_t>(slot)].temp_path;
}

PendingFile create_pending_output(const std::string& final_path, std::uint64_t owner) {
    const std::lock_guard hold(outputs_lock);
    const auto free_slot = std::find_if(outputs.begin(), outputs.end(), [](const Output& o) { return o.order == 0; });
    // A run that has used every slot has run out of room like any other memory.
    if (free_slot == outputs.end()) throw std::bad_alloc();
    const std::size_t slot = static_cast<std::size_t>(free_slot - outputs.begin());
    Output& output = outputs[slot];
    output.final_path = final_path;
    output.owner = owner;
    // A file that appears under the final name before the commit (another
    // program's) is still moved aside then, never lost, so only the refusal
    // matters here.
    if (name_taken(final_path) == NameTaken::refused) return PendingFile{};
    // A clash with another run's name is retried under a new tag; any other
    // failure is the create failure of this output.
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string temp_path = final_path + "." + unique_tag() + ".tmp";
        output.temp_path.swap(temp_path);
        signal_names[slot].store(output.temp_path.c_str());
        BinaryFile file;
        try {
            file = BinaryFile::create_new(output.temp_path, final_path);
        } catch (...) {
            signal_names[slot].store(nullptr);
            throw;
        }
        if (file.is_open()) {
            output.order = next_order++;
            slots_bound = std::max(slots_bound, slot + 1);
            return PendingFile{std::move(file), static_cast<int>(slot)};
        }
        const int error = errno;
        signal_names[slot].store(nullptr);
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

// One output moved into place: where the file that had its name went, if any.
struct Placed {
    std::size_t slot;
    const std::string* backup;  // null when the name was free
};

// Moves the output of slot into place, first moving whatever has its name
// aside to backup; false (with nothing changed) when either move fails.
bool place(std::size_t slot, const std::string& backup, std::vector<Placed>& placed) {
    const Output& output = outputs[slot];
    const bool had_file = rename_file(output.final_path, backup);
    if (!had_file && errno != ENOENT) return false;
    if (!rename_file(output.temp_path, output.final_path)) {
        if (had_file && !rename_file(backup, output.final_path)) remove_file(backup);
        return false;
    }
    placed.push_back(Placed{slot, had_file ? &backup : nullptr});
    return true;
}

// Puts back what the placed outputs replaced, newest first.
void undo(const std::vector<Placed>& placed) {
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
        const std::string& final_path = outputs[it->slot].final_path;
        remove_file(final_path);
        if (it->backup && !rename_file(*it->backup, final_path)) remove_file(*it->backup);
    }
}

}  // namespace

bool commit_pending_outputs(std::uint64_t owner) {
    const std::lock_guard hold(outputs_lock);
    // Every allocation comes first: once renaming starts nothing may throw.
    const std::vector<std::size_t> order = slots_in_order(owner);
    std::vector<std::string> backups;
    backups.reserve(order.size());
    for (const std::size_t slot : order) backups.push_back(outputs[slot].final_path + "." + unique_tag() + ".old");
    std::vector<Placed> placed;
    placed.reserve(order.size());

    committing = 1;
    bool ok = true;
    for (std::size_t k = 0; k < order.size() && ok; ++k) ok = place(order[k], backups[k], placed);
    ok = ok && deferred_signal == 0;
    if (ok) {
        for (const Placed& p : placed)
            if (p.backup) remove_file(*p.backup);
        for (const std::size_t slot : order) release(slot);
    } else {
        undo(placed);
    }
    committing = 0;
    if (!ok) discard_pending_outputs(owner);
    if (const int signal_number = deferred_signal; signal_number != 0) {
        deferred_signal = 0;
        std::raise(signal_number);
    }
    return ok;
}

void discard_pending_outputs(std::uint64_t owner) {
    const std::lock_guard hold(outputs_lock);
    for (std::size_t i = slots_bound; i-- > 0;)
        if (owned_by(outputs[i], owner)) remove_slot(i);
}

namespace {

using Handler = void (*)(int);

// Keeps a signal ignored when the run was started with it ignored.
Handler install(int signal_number) {
    const Handler previous = std::signal(signal_number, remove_outputs_on_signal);
    if (previous == SIG_IGN) std::signal(signal_number, SIG_IGN);
    return previous;
}

void restore(int signal_number, Handler previous) {
    if (previous != SIG_ERR) std::signal(signal_number, previous);
}

}  // namespace

InterruptCleanup::InterruptCleanup()
    : previous_interrupt_(install(SIGINT)),
      previous_terminate_(install(SIGTERM))
#ifdef SIGPIPE
      ,
      previous_pipe_(install(SIGPIPE))
#endif
{
}

InterruptCleanup::~InterruptCleanup() {
    restore(SIGINT, previous_interrupt_);
    restore(SIGTERM, previous_terminate_);
#ifdef SIGPIPE
    restore(SIGPIPE, previous_pipe_);
#endif
}

}  // namespace tavelin
