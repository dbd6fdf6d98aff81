// The photo benchmark: how long a run takes on phone-sized photos, and what
// memory it holds, beside two programs that only shrink: a thumbnailer
// (vipsthumbnail -s 320x200) and the JPEG library's own decoder at 1/8 scale
// (djpeg -scale 1/8), the limit of shrinking a JPEG on load. Both come with
//   apt-get install libvips-tools libjpeg-turbo-progs
// and are skipped where missing.
//
// For each photo: `tavelin PHOTO --mode=3200`, the same on the photo already
// fitted to 320 x 240 (the difference is the photo's own cost, its
// "overhead"), and the two programs, each run as a process of its own, taking
// turns round after round; the medians of the times and the largest peak
// resident sizes are printed. The photos are drawn first by a child process,
// so that this one stays small: a child started from it counts this process's
// size until it starts the program. That child also prints how far the fit
// of each photo (rows streamed, a JPEG shrunk in decoding) lies from fitting
// the whole decoded picture, in mean CIEDE2000, writes both fits as PNG
// beside the photos to be looked at, and times the reader alone (decoding
// into a receiver that keeps nothing): the least a run's overhead can be while
// the resampler works on a thread of its own.
//
// Last, a batch of 32 photos on 4 processors (taskset -c 0-3) with the default
// --jobs against --jobs=1.
//
// usage: photo_bench [--rounds=N] [--dir=DIR] [--tavelin=PROGRAM] [--compare=OTHER]
//   DIR is kept (else a temporary one is removed); PROGRAM is the tavelin
//   timed, the one built beside the benchmark unless another is named;
//   OTHER, another build (an earlier one), is timed in the same rounds, taking
//   its turn beside PROGRAM, so that both meet the same load.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "bench/photo_files.h"
#include "color/color_space.h"
#include "read/alpha_composite.h"
#include "read/byte_source.h"
#include "read/fit_picture.h"
#include "read/fit_rows.h"
#include "read/load_picture.h"
#include "write/png_writer.h"

namespace fs = std::filesystem;
using namespace tavelin;
using namespace tavelin::bench;

namespace {

struct Photo {
    const char* name;
    const char* file;
    PhotoFormat format;
    int width, height;
};

const Photo photos[] = {
    {"4000 x 3000 JPEG", "jpeg12.jpg", PhotoFormat::jpeg, 4000, 3000},
    {"8000 x 6000 JPEG", "jpeg48.jpg", PhotoFormat::jpeg, 8000, 6000},
    {"4000 x 3000 progressive JPEG", "progressive12.jpg", PhotoFormat::progressive_jpeg, 4000, 3000},
    {"4000 x 3000 PNG", "png12.png", PhotoFormat::png, 4000, 3000},
    {"4000 x 3000 interlaced PNG", "interlaced12.png", PhotoFormat::interlaced_png, 4000, 3000},
    {"4000 x 3000 GIF", "gif12.gif", PhotoFormat::gif, 4000, 3000},
};

std::string fitted_name(const Photo& p) { return std::string("fitted-") + p.file; }

bool is_jpeg(const Photo& p) { return p.format == PhotoFormat::jpeg || p.format == PhotoFormat::progressive_jpeg; }

double mean_difference(const RgbPicture& a, const RgbPicture& b) {
    double sum = 0;
    const std::size_t pixels = a.rgb.size() / 3;
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* x = a.rgb.data() + i * 3;
        const std::uint8_t* y = b.rgb.data() + i * 3;
        sum += ciede2000(lab_of_srgb(x[0] / 255.0, x[1] / 255.0, x[2] / 255.0),
                         lab_of_srgb(y[0] / 255.0, y[1] / 255.0, y[2] / 255.0));
    }
    return pixels ? sum / static_cast<double>(pixels) : 0;
}

// A receiver that keeps nothing, asking the resampler's scale: what the
// reader alone costs, its library's decoding and its own work on the rows.
class RowsDropped final : public PictureRows {
public:
    explicit RowsDropped(const FitSettings& screen) : fit_(screen) {}
    [[nodiscard]] double least_scale(int width, int height, int orientation) const override {
        return fit_.least_scale(width, height, orientation);
    }
    void begin(const RowsLayout&) override {}
    void take(int, int, int, const std::uint8_t* rgba, int count) override { last_ += rgba[count * 4 - 1]; }
    [[nodiscard]] unsigned last() const { return last_; }

private:
    FitRows fit_;
    unsigned last_ = 0;
};

// The median time of the reader alone on the photo, in this process.
double reader_alone_ms(const fs::path& path, const FitSettings& screen, int rounds) {
    std::vector<double> ms;
    for (int r = 0; r < rounds; ++r) {
        BytesOfFile file(path.string());
        RowsDropped rows(screen);
        const auto start = std::chrono::steady_clock::now();
        if (!read_picture_rows(file, rows).empty()) return -1;
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(ms.begin(), ms.begin() + static_cast<std::ptrdiff_t>(ms.size() / 2), ms.end());
    return ms[ms.size() / 2];
}

// The child's work: every photo, its fitted copy, the fit's difference and
// the time of the reader alone.
int draw(const fs::path& dir, int rounds) {
    std::printf("%-30s %14s %12s %14s\n", "photo", "file (KiB)", "fit dE2000", "reader alone");
    const FitSettings screen{};  // what --mode=3200 fits to
    for (const Photo& p : photos) {
        const fs::path path = dir / p.file;
        if (!write_photo(path.string(), p.format, p.width, p.height)) return 1;
        const FittedPicture streamed = read_and_fit_picture(path.string(), screen);
        const DecodedPicture whole = read_picture_file(path.string());
        if (!streamed.ok() || !whole.ok()) return 1;
        const RgbPicture full = fit_picture(lay_over_background(whole.picture, screen.background), screen);
        const RgbPicture small =
            fit_picture(lay_over_background(whole.picture, screen.background), {320, 240, FitMode::contain, {0, 0, 0}});
        if (!write_picture((dir / fitted_name(p)).string(), p.format, small)) return 1;
        (void)write_png((dir / (std::string(p.file) + ".streamed.png")).string(), streamed.picture, std::cerr);
        (void)write_png((dir / (std::string(p.file) + ".whole.png")).string(), full, std::cerr);
        std::printf("%-30s %14ju %12.3f %11.0f ms\n", p.name, static_cast<std::uintmax_t>(fs::file_size(path) / 1024),
                    mean_difference(streamed.picture, full), reader_alone_ms(path, screen, rounds));
        std::fflush(stdout);
    }
    return 0;
}

struct Run {
    double ms = -1;
    long peak_kib = -1;
    double cpu_ms = 0;  // user and system time of all its threads
};

// Runs the words as a process with its output on /dev/null.
Run run(const std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) return {};
    if (child == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) return {};
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    const auto cpu = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1000 + static_cast<double>(t.tv_usec) / 1000;
    };
    return {ms, usage.ru_maxrss, cpu(usage.ru_utime) + cpu(usage.ru_stime)};
}

// Runs every command at once and returns the time until the last has ended.
double run_together(const std::vector<std::vector<std::string>>& commands) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<pid_t> children;
    for (const auto& words : commands) {
        std::vector<char*> argv;
        for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
        argv.push_back(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            const int null = open("/dev/null", O_RDWR);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        children.push_back(child);
    }
    bool ok = true;
    for (const pid_t child : children) {
        int status = 0;
        ok = waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0 && ok;
    }
    return ok ? std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() : -1;
}

bool found(const char* program) { return run({"sh", "-c", std::string("command -v ") + program}).ms >= 0; }

struct Figures {
    std::vector<double> ms;
    std::vector<double> cpu_ms;
    long peak_kib = -1;
    bool failed = false;
    void add(const Run& r) {
        if (r.ms < 0) failed = true;
        ms.push_back(r.ms);
        cpu_ms.push_back(r.cpu_ms);
        peak_kib = std::max(peak_kib, r.peak_kib);
    }
    [[nodiscard]] double median() const {
        if (failed || ms.empty()) return -1;
        std::vector<double> v = ms;
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    }
    // Processors kept busy on the median: CPU time over elapsed time.
    [[nodiscard]] double busy() const {
        if (median() <= 0) return 0;
        std::vector<double> v = cpu_ms;
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2] / median();
    }
    [[nodiscard]] std::string text() const {
        if (median() < 0) return "-";
        char s[48];
        std::snprintf(s, sizeof s, "%.0f ms, %.1f MiB", median(), peak_kib / 1024.0);
        return s;
    }
};

// The batch's command on the given processors, with the given --jobs (none: the default).
std::vector<std::string> batch_words(const std::string& tavelin, const fs::path& dir, const char* processors,
                                     const char* jobs, int first = 0, int step = 1) {
    std::vector<std::string> words = {"taskset", "-c",          processors,
                                      tavelin,   "--mode=3200", "--output-dir=" + (dir / "batch-out").string()};
    if (jobs) words.push_back(jobs);
    words.push_back("--");
    for (int i = first; i < 32; i += step)
        words.push_back((dir / "batch" / ("photo" + std::to_string(i) + ".jpg")).string());
    return words;
}

// The default --jobs against --jobs=1 on the same 4 processors, where a
// picture still shares its lines among 4 threads, and on one processor.
void batch(const std::string& tavelin, const fs::path& dir, int rounds) {
    fs::create_directories(dir / "batch");
    fs::create_directories(dir / "batch-out");
    for (int i = 0; i < 32; ++i) {
        const fs::path name = dir / "batch" / ("photo" + std::to_string(i) + ".jpg");
        if (!fs::exists(name)) fs::copy_file(dir / photos[0].file, name);
    }
    Figures all, single, serial, apart;
    for (int r = 0; r < rounds; ++r) {
        all.add(run(batch_words(tavelin, dir, "0-3", nullptr)));
        single.add(run(batch_words(tavelin, dir, "0-3", "--jobs=1")));
        serial.add(run(batch_words(tavelin, dir, "0", "--jobs=1")));
        std::vector<std::vector<std::string>> quarters;
        for (int k = 0; k < 4; ++k) quarters.push_back(batch_words(tavelin, dir, "0-3", "--jobs=1", k, 4));
        apart.add({run_together(quarters), -1, 0});
    }
    std::printf("\nbatch of 32 x %s (processors kept busy: CPU time over elapsed)\n", photos[0].name);
    std::printf("  default --jobs on 4 processors   %s, %.2f busy\n", all.text().c_str(), all.busy());
    std::printf("  --jobs=1 on the same 4           %s, %.2f busy: %.2fx the default's time\n", single.text().c_str(),
                single.busy(), single.median() / all.median());
    std::printf("  --jobs=1 on one processor        %s, %.2f busy: %.2fx the default's time\n", serial.text().c_str(),
                serial.busy(), serial.median() / all.median());
    // What these processors give at best: four programs of 8 photos each at once.
    std::printf("  4 runs of 8 at once on the 4     %.0f ms: the processors' own limit, %.2fx --jobs=1's time\n",
                apart.median(), single.median() / apart.median());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--draw") return draw(argv[2], 7);
    int rounds = 7;
    std::string kept;
    std::string tavelin = TAVELIN_BINARY;
    std::string other;  // a build timed in the same rounds
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--rounds=", 0) == 0) rounds = std::max(1, std::atoi(a.c_str() + 9));
        else if (a.rfind("--dir=", 0) == 0) kept = a.substr(6);
        else if (a.rfind("--tavelin=", 0) == 0) tavelin = a.substr(10);
        else if (a.rfind("--compare=", 0) == 0) other = a.substr(10);
    }
    fs::path dir = kept;
    if (kept.empty()) {
        char name[] = "/tmp/photo_bench.XXXXXX";
        if (!mkdtemp(name)) return 1;
        dir = name;
    }
    fs::create_directories(dir / "out");
    std::fflush(stdout);
    const pid_t drawer = fork();
    if (drawer == 0) _exit(draw(dir, rounds));
    int status = 0;
    if (waitpid(drawer, &status, 0) != drawer || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "photo_bench: the photos could not be drawn in %s\n", dir.c_str());
        return 1;
    }
    const bool vips = found("vipsthumbnail"), djpeg = found("djpeg");
    const std::string out = (dir / "out").string();
    std::printf("\n%d rounds; medians, largest peak resident size\n", rounds);
    std::printf("%-30s %-20s %-20s %-22s %-20s %-20s\n", "photo", "tavelin --mode=3200", "on the fitted photo",
                "photo overhead", "vipsthumbnail", "djpeg -scale 1/8");
    for (const Photo& p : photos) {
        const std::string photo = (dir / p.file).string(), fitted = (dir / fitted_name(p)).string();
        Figures whole, small, thumb, eighth, other_whole, other_small;
        for (int r = 0; r < rounds; ++r) {
            whole.add(run({tavelin, photo, "--mode=3200", "--output-dir=" + out}));
            small.add(run({tavelin, fitted, "--mode=3200", "--output-dir=" + out}));
            if (!other.empty()) {
                other_whole.add(run({other, photo, "--mode=3200", "--output-dir=" + out}));
                other_small.add(run({other, fitted, "--mode=3200", "--output-dir=" + out}));
            }
            if (vips) thumb.add(run({"vipsthumbnail", photo, "-s", "320x200", "-o", out + "/%s.thumb.jpg"}));
            if (djpeg && is_jpeg(p)) eighth.add(run({"djpeg", "-scale", "1/8", "-outfile", "/dev/null", photo}));
        }
        const auto overhead = [&](const Figures& w, const Figures& f) {
            const double ms = w.median() - f.median();
            char text[64];
            if (thumb.median() > 0) std::snprintf(text, sizeof text, "%.0f ms (%.2fx vips)", ms, ms / thumb.median());
            else std::snprintf(text, sizeof text, "%.0f ms", ms);
            return std::string(text);
        };
        std::printf("%-30s %-20s %-20s %-22s %-20s %-20s\n", p.name, whole.text().c_str(), small.text().c_str(),
                    overhead(whole, small).c_str(), thumb.text().c_str(), eighth.text().c_str());
        if (!other.empty())
            std::printf("%-30s %-20s %-20s %-22s\n", "  the other build", other_whole.text().c_str(),
                        other_small.text().c_str(), overhead(other_whole, other_small).c_str());
        std::fflush(stdout);
    }
    batch(tavelin, dir, std::max(1, rounds / 2));
    if (kept.empty()) fs::remove_all(dir);
    return 0;
}
