#include "tests/support/temp_dir.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "driver/tavelin_main.h"
#include "tests/support/program_runner.h"

namespace tavelin::test {

namespace fs = std::filesystem;

fs::path utf8_path(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }

std::string utf8_text(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

TempDir::TempDir() {
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    for (;;) {
        path_ = fs::temp_directory_path() / ("tavelin-test-" + std::to_string(rd()) + "-" + std::to_string(counter++));
        if (fs::create_directory(path_)) break;
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const Bytes& bytes) const {
    std::ofstream f(path_ / utf8_path(name), std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes TempDir::read(const std::string& name) const {
    std::ifstream f(path_ / utf8_path(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

bool TempDir::exists(const std::string& name) const { return fs::exists(path_ / utf8_path(name)); }

std::set<std::string> TempDir::files() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(path_)) names.insert(utf8_text(entry.path().filename()));
    return names;
}

std::string after_banner(const std::string& text) {
    std::string::size_type pos = 0;
    for (int i = 0; i < 2 && pos != std::string::npos; ++i) {
        pos = text.find('\n', pos);
        if (pos != std::string::npos) ++pos;
    }
    return pos == std::string::npos ? std::string() : text.substr(pos);
}

ProgramRun run_in(const TempDir& dir, const std::vector<std::string>& arguments, const std::string& input) {
    const fs::path previous = fs::current_path();
    fs::current_path(dir.path());
    std::istringstream in(input);
    std::ostringstream out, err;
    ProgramRun result;
    result.status = tavelin_main(arguments, in, out, err);
    fs::current_path(previous);
    result.output = after_banner(out.str());
    result.errors = err.str();
    return result;
}

namespace {

// The built program by an absolute path, taken before any test moves to
// another folder.
const fs::path& program_path() {
    static const fs::path path = fs::absolute(TAVELIN_BINARY);
    return path;
}

std::string file_text(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

}  // namespace

std::string with_lf_line_ends(const std::string& text) {
    std::string lf;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lf += text[i];
    return lf;
}

ProgramRun run_binary(const TempDir& dir, const std::vector<std::string>& arguments, const std::string& input,
                      const std::vector<std::string>& environment) {
    // Files of this run's own: runs at once in one folder (tests of runs side
    // by side) would otherwise write into one another's output.
    static std::atomic<unsigned> runs{0};
    const std::string run = std::to_string(runs++);
    const ChildRun child{program_path(),
                         arguments,
                         dir.path(),
                         dir.path() / (".stdin." + run),
                         dir.path() / (".stdout." + run),
                         dir.path() / (".stderr." + run)};
    {
        std::ofstream f(child.stdin_file, std::ios::binary);
        f << input;
    }
    ProgramRun result;
    result.status = run_child(child, environment);
    result.raw_output = file_text(child.stdout_file);
    result.errors = file_text(child.stderr_file);
    if (program_text_line_ends == "\r\n") result.errors = with_lf_line_ends(result.errors);
    result.output =
        after_banner(program_text_line_ends == "\r\n" ? with_lf_line_ends(result.raw_output) : result.raw_output);
    fs::remove(child.stdin_file);
    fs::remove(child.stdout_file);
    fs::remove(child.stderr_file);
    return result;
}

}  // namespace tavelin::test
