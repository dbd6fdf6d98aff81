// Times the main routes of the cascade against an I/O floor.
//
// Every route runs in this process through tavelin_main, several times, on a
// picture drawn here and written to a temporary folder. Its floor is the least
// any converter must do for the same run: read the same input file whole, then
// create and write files of the sizes and count that the route left behind,
// each in one write. Floor and route take turns; of each the fastest of the
// repeats counts. The figure that matters is route / floor, printed for each
// route with the median over all routes.
//
// Running in-process keeps process start-up, which the floor does not pay, out
// of the comparison. Peak memory is the one figure in-process running cannot
// give (this program's own pictures and earlier routes would be counted), so
// each route runs once more as the built program in a child process, whose
// peak resident size the system reports. That child is started by a fresh
// copy of this program: the figure the system gives counts what a child held
// before it started the program, and a child made from this process would
// start out as large as the benchmark has grown. Most of that size is the process
// with its shared libraries before any picture, so the benchmark also prints
// that baseline (the program refusing a missing input) and, for each route,
// the peak of what one run allocates in this process (tests/support/heap_peak.h).
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/heap_peak.h"
#include "bench/pictures.h"
#include "bench/peak_memory.h"
#include "core/parallel_lines.h"
#include "driver/tavelin_main.h"

namespace fs = std::filesystem;
using namespace tavelin::bench;

namespace {

const int repeats = [] {
    // TAVELIN_BENCH_REPEATS sets the repeats, for profiling one route at length.
    const char* text = std::getenv("TAVELIN_BENCH_REPEATS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 21;
}();

struct Route {
    const char* name;
    std::function<Picture()> draw;
    std::vector<std::string> options;
};

std::vector<Route> routes() {
    return {
        {"mono 320x200", [] { return mono_picture(320, 200); }, {}},
        {"mono 640x400, option S", [] { return mono_picture(640, 400); }, {"S"}},
        {"16-colour 320x200", [] { return sixteen_color_picture(320, 200); }, {}},
        {"16-colour 640x400, option S", [] { return sixteen_color_picture(640, 400); }, {"S"}},
        {"640-mode colour 640x200", [] { return four_color_picture(640, 200); }, {}},
        {"256-colour, 16 used, 320x200", [] { return few_color_8bit_picture(320, 200); }, {}},
        {"256-colour multipalette 320x200", [] { return banded_8bit_picture(320, 200); }, {}},
        {"256-colour multipalette 640x400", [] { return banded_8bit_picture(640, 400); }, {}},
        {"256-colour, 3200 + grey 320x200", [] { return busy_8bit_picture(320, 200); }, {}},
        {"24-bit few colours 320x200", [] { return few_color_24bit_picture(320, 200); }, {}},
        {"24-bit few colours 640x400, 256", [] { return few_color_24bit_picture(640, 400); }, {"256"}},
        {"24-bit photo 320x200", [] { return photo_picture(320, 200); }, {}},
        {"24-bit photo 640x400", [] { return photo_picture(640, 400); }, {}},
        {"greyscale, option G", [] { return photo_picture(320, 200); }, {"G"}},
        {"grey dither, option G4", [] { return busy_8bit_picture(320, 200); }, {"G4"}},
        {"24-bit photo 640x400, S G4", [] { return photo_picture(640, 400); }, {"S", "G4"}},
        {"24-bit photo 320x200, option QA", [] { return photo_picture(320, 200); }, {"QA"}},
        // The routes whose pictures are tiles again, with no row like the one above.
        {"640-mode colour, rows differ", [] { return with_rows_turned(four_color_picture(640, 200)); }, {}},
        {"256-colour, 16 used, rows differ", [] { return with_rows_turned(few_color_8bit_picture(320, 200)); }, {}},
        {"multipalette 320x200, rows differ", [] { return with_rows_turned(banded_8bit_picture(320, 200)); }, {}},
        {"multipalette 640x400, rows differ", [] { return with_rows_turned(banded_8bit_picture(640, 400)); }, {}},
        {"24-bit few colours, rows differ", [] { return with_rows_turned(few_color_24bit_picture(320, 200)); }, {}},
    };
}

using Clock = std::chrono::steady_clock;

double milliseconds_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct OutputFile {
    fs::path path;
    std::uintmax_t size;
};

// Every file in the folder but the input.
std::vector<OutputFile> outputs_in(const fs::path& folder, const fs::path& input) {
    std::vector<OutputFile> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path() != input) files.push_back({entry.path(), entry.file_size()});
    return files;
}

void remove_outputs(const fs::path& folder, const fs::path& input) {
    for (const OutputFile& f : outputs_in(folder, input)) fs::remove(f.path);
}

void write_file(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

int run_route(const fs::path& input, const std::vector<std::string>& options) {
    std::vector<std::string> arguments = {input.string()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    std::istringstream in;
    std::ostringstream out;
    return tavelin::tavelin_main(arguments, in, out);
}

// The floor: the input read whole, then each output created and written in
// one go from a buffer prepared beforehand.
void run_floor(const fs::path& input, std::vector<std::uint8_t>& input_bytes, const std::vector<OutputFile>& files,
               const std::vector<std::uint8_t>& output_bytes) {
    if (std::FILE* in = std::fopen(input.string().c_str(), "rb")) {
        if (std::fread(input_bytes.data(), 1, input_bytes.size(), in) != input_bytes.size())
            std::cerr << "short read of " << input << '\n';
        std::fclose(in);
    }
    for (const OutputFile& f : files) {
        if (std::FILE* out = std::fopen(f.path.string().c_str(), "wb")) {
            std::fwrite(output_bytes.data(), 1, static_cast<std::size_t>(f.size), out);
            std::fclose(out);
        }
    }
}

struct Figures {
    std::size_t files = 0;
    std::uintmax_t bytes = 0;
    int status = 0;
    double floor_ms = 0;
    double route_ms = 0;
    long peak_kib = -1;
    std::size_t heap_peak = 0;  // bytes
    [[nodiscard]] double ratio() const { return route_ms / floor_ms; }
};

Figures measure(const char* self, const Route& route, const fs::path& folder) {
    const fs::path input = folder / "pic.bmp";
    write_file(input, encode_bmp(route.draw()));
    Figures f;
    f.status = run_route(input, route.options);
    const std::vector<OutputFile> files = outputs_in(folder, input);
    f.files = files.size();
    for (const OutputFile& o : files) f.bytes += o.size;
    remove_outputs(folder, input);

    std::vector<double> floors, runs;
    std::vector<std::uint8_t> input_bytes(static_cast<std::size_t>(fs::file_size(input)));
    std::uintmax_t largest = 0;
    for (const OutputFile& o : files) largest = std::max(largest, o.size);
    const std::vector<std::uint8_t> output_bytes(static_cast<std::size_t>(largest), 0x5A);
    for (int i = 0; i < repeats; ++i) {
        Clock::time_point start = Clock::now();
        run_floor(input, input_bytes, files, output_bytes);
        floors.push_back(milliseconds_since(start));
        remove_outputs(folder, input);
        start = Clock::now();
        run_route(input, route.options);
        runs.push_back(milliseconds_since(start));
        remove_outputs(folder, input);
    }
    // The fastest run of each: the machine is shared, and what other work
    // adds to a run says nothing about the program.
    f.floor_ms = *std::min_element(floors.begin(), floors.end());
    f.route_ms = *std::min_element(runs.begin(), runs.end());
    f.heap_peak = tavelin::test::heap_peak_bytes([&] { run_route(input, route.options); });
    remove_outputs(folder, input);
    f.peak_kib = peak_memory_kib(self, input.string(), route.options);
    remove_outputs(folder, input);
    fs::remove(input);
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == peak_launcher_word) return run_peak_launcher(argc, argv);
    // An optional word picks the routes whose name contains it.
    const std::string only = argc > 1 ? argv[1] : "";
    std::error_code ignored;
    const fs::path folder =
        fs::temp_directory_path() / ("tavelin-bench-" + std::to_string(Clock::now().time_since_epoch().count()));
    fs::create_directories(folder);

    std::cout << "Route / floor, fastest of " << repeats << " runs each (floor: read the input whole, write files\n"
              << "of the same sizes and count).\n"
              << "Lines of a picture shared among up to " << tavelin::default_line_threads()
              << " threads a run (hardware concurrency " << std::thread::hardware_concurrency() << ").\n\n";
    std::cout << std::left << std::setw(34) << "route" << std::right << std::setw(6) << "files" << std::setw(10)
              << "bytes" << std::setw(11) << "floor ms" << std::setw(11) << "route ms" << std::setw(8) << "ratio"
              << std::setw(11) << "peak KiB" << std::setw(11) << "heap KiB" << '\n';
    std::vector<double> ratios;
    long peak = -1;
    std::size_t heap_peak = 0;
    for (const Route& route : routes()) {
        if (std::string(route.name).find(only) == std::string::npos) continue;
        const Figures f = measure(argv[0], route, folder);
        ratios.push_back(f.ratio());
        peak = std::max(peak, f.peak_kib);
        heap_peak = std::max(heap_peak, f.heap_peak);
        std::cout << std::left << std::setw(34) << route.name << std::right << std::setw(6) << f.files << std::setw(10)
                  << f.bytes << std::fixed << std::setprecision(3) << std::setw(11) << f.floor_ms << std::setw(11)
                  << f.route_ms << std::setprecision(2) << std::setw(8) << f.ratio() << std::setw(11);
        if (f.peak_kib >= 0) std::cout << f.peak_kib;
        else std::cout << "n/a";
        std::cout << std::setw(11) << (f.heap_peak + 1023) / 1024;
        if (f.status != 0) std::cout << "  (exit status " << f.status << ")";
        std::cout << '\n';
    }
    if (ratios.empty()) return 1;
    std::cout << "\nmedian ratio " << std::setprecision(2) << median(ratios) << ", highest "
              << *std::max_element(ratios.begin(), ratios.end()) << '\n';
    if (peak >= 0)
        std::cout << "peak memory " << peak << " KiB (" << std::setprecision(2) << static_cast<double>(peak) / 1024
                  << " MiB) as max resident size of the process\n";
    const long baseline = peak_memory_kib(argv[0], (folder / "missing.bmp").string(), {});
    if (baseline >= 0)
        std::cout << "of which the process before any picture (a missing input refused) " << baseline << " KiB\n";
    std::cout << "peak heap of one run " << (heap_peak + 1023) / 1024 << " KiB ("
              << static_cast<double>(heap_peak) / (1024 * 1024) << " MiB), allocations "
              << (tavelin::test::heap_peak_counts_c_allocations() ? "of the C library and operator new\n"
                                                                  : "through operator new\n");
    fs::remove_all(folder, ignored);
    return 0;
}
