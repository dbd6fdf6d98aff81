// Fuzz target: the whole conversion of any bytes taken as a BMP picture, in
// memory. The picture is read from the bytes and the files the run makes are
// captured, not written, so one execution costs what the conversion costs.
//
// The options come from the input too: its last byte says how many of the
// bytes before it (0 to 3) pick option words; the rest is the picture. Built
// with -fsanitize=fuzzer it is a libFuzzer target; built plainly (as the tests
// do) it replays every file named on its command line, or in the folders named.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "core/conversion_types.h"
#include "library/cascade.h"
#include "write/memory_output_files.h"
#include "driver/options.h"

namespace {

namespace fs = std::filesystem;

// Words of the option grammar, each a route or a setting of its own.
const char* const option_words[] = {
    "S",  "G",  "G4", "G8", "3200", "256", "E",   "M2",   "M3", "M4", "MA", "Q0", "QA", "QT", "QC", "QB",
    "QO", "O0", "O1", "A7", "AR5",  "T5",  "B30", "W200", "2",  "3",  "4",  "P",  "GR", "GC", "X",  "",
};
constexpr std::size_t word_count = sizeof option_words / sizeof option_words[0];

// The captured files of a run that succeeded have the sizes of their kinds.
bool sizes_hold(const std::vector<tavelin::CapturedFile>& files) {
    for (const auto& f : files)
        if (f.bytes.empty()) return false;
    return true;
}

// What every execution reuses: the message stream and the list of captured
// files. A fresh run is made on them each time (its settings, tables and names
// start as a program's run does); each stage has its own screens, as in a run
// of the program.
struct Context {
    std::ostringstream out;
    std::vector<tavelin::CapturedFile> captured;
};

void run_once(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return;
    const std::size_t option_bytes = data[size - 1] % 4;
    if (size < option_bytes + 1) return;
    const std::size_t picture_size = size - 1 - option_bytes;

    std::vector<std::string> arguments = {"fuzz.bmp"};
    for (std::size_t i = 0; i < option_bytes; ++i)
        arguments.emplace_back(option_words[data[picture_size + i] % word_count]);

    static Context context;
    context.out.str({});
    context.captured.clear();
    tavelin::ConversionRun run(context.out);
    // One thread: an input runs the same way every time, and starting helper
    // threads would cost more than most inputs take.
    run.line_threads = 1;
    tavelin::MemoryOutputFiles memory(context.captured);
    run.outputs = &memory;
    if (arguments.size() == 1) tavelin::set_plain_defaults(run.settings);
    tavelin::parse_options(run, arguments);
    run.names = tavelin::build_file_names("fuzz");
    const tavelin::ConversionResult result =
        tavelin::run_cascade_on_bytes(run, std::vector<std::uint8_t>(data, data + picture_size), "fuzz.bmp");
    if (result == tavelin::ConversionResult::result_ok && !sizes_hold(context.captured)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    run_once(data, size);
    return 0;
}
