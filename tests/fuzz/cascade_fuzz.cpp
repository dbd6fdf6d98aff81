// Fuzz target: the whole program on any bytes given as the input picture.
// The first byte picks the options; the rest is the BMP file. Built with
// -fsanitize=fuzzer it is a libFuzzer target; built plainly (as the tests do)
// it replays every file named on its command line, or in the folders named.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "driver/tavelin_main.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::vector<std::string>> option_sets = {
    {}, {"S"}, {"G"}, {"G4"}, {"3200"}, {"E"}, {"256"}, {"M4", "S"}, {"Q0"}, {"A7", "O"},
    // Declined BMPs fitted to a screen; the handed-over picture must not stay behind.
    {"--size=320x200"}, {"--fit=cover", "--size=640x400", "--background=FFFFFF"},
};

const fs::path& work_folder() {
    // A name of its own, so that runs side by side never share their files.
    static const fs::path folder =
        fs::temp_directory_path() / ("tavelin-fuzz-" + std::to_string(std::random_device{}()) + "-" +
                                     std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    return folder;
}

void run_once(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return;
    const fs::path& folder = work_folder();
    fs::create_directories(folder);
    const fs::path input = folder / "in.bmp";
    {
        std::ofstream f(input, std::ios::binary);
        f.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    std::vector<std::string> arguments = {input.string()};
    const auto& options = option_sets[data[0] % option_sets.size()];
    arguments.insert(arguments.end(), options.begin(), options.end());
    std::istringstream in;
    std::ostringstream out;
    const int status = tavelin::tavelin_main(arguments, in, out);
    if (status != 0 && status != 1) __builtin_trap();
    // A failed run must leave nothing but its input (and a kept temporary BMP).
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (status == 1 && name != "in.bmp" && name != "in.256") __builtin_trap();
        if (name != "in.bmp") fs::remove_all(entry.path());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    run_once(data, size);
    return 0;
}

#ifndef TAVELIN_LIBFUZZER
int main(int argc, char** argv) {
    int replayed = 0;
    for (int i = 1; i < argc; ++i) {
        std::vector<fs::path> files;
        if (fs::is_directory(argv[i])) {
            for (const auto& entry : fs::directory_iterator(argv[i])) files.push_back(entry.path());
        } else {
            files.emplace_back(argv[i]);
        }
        for (const auto& path : files) {
            std::ifstream f(path, std::ios::binary);
            const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
            run_once(bytes.data(), bytes.size());
            ++replayed;
        }
    }
    fs::remove_all(work_folder());
    std::printf("%d inputs replayed\n", replayed);
    return replayed > 0 ? 0 : 1;
}
#endif
