#include "tests/support/temp_dir.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "driver/tavelin_main.h"

namespace tavelin::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    for (;;) {
        path_ = fs::temp_directory_path() /
                ("tavelin-test-" + std::to_string(rd()) + "-" + std::to_string(counter++));
        if (fs::create_directory(path_)) break;
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const Bytes& bytes) const {
    std::ofstream f(path_ / name, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes TempDir::read(const std::string& name) const {
    std::ifstream f(path_ / name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

bool TempDir::exists(const std::string& name) const { return fs::exists(path_ / name); }

std::set<std::string> TempDir::files() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(path_)) names.insert(entry.path().filename().string());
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
    std::ostringstream out;
    ProgramRun result;
    result.status = tavelin_main(arguments, in, out);
    fs::current_path(previous);
    result.output = after_banner(out.str());
    return result;
}

namespace {

std::string shell_quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

}  // namespace

ProgramRun run_binary(const TempDir& dir, const std::vector<std::string>& arguments, const std::string& input) {
    const std::string stdin_file = dir.file(".stdin");
    const std::string stdout_file = dir.file(".stdout");
    {
        std::ofstream f(stdin_file, std::ios::binary);
        f << input;
    }
    std::string command = "cd " + shell_quote(dir.path().string()) + " && " + shell_quote(TAVELIN_BINARY);
    for (const auto& a : arguments) command += " " + shell_quote(a);
    command += " < " + shell_quote(stdin_file) + " > " + shell_quote(stdout_file);
    const int raw = std::system(command.c_str());
    ProgramRun result;
    result.status = WEXITSTATUS(raw);
    std::ifstream f(stdout_file, std::ios::binary);
    result.output = after_banner(std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()));
    fs::remove(stdin_file);
    fs::remove(stdout_file);
    return result;
}

}  // namespace tavelin::test
