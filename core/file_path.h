// File names are UTF-8 on every platform. The file system library takes a
// plain std::string in the platform's narrow encoding, which its Windows build
// does not read as UTF-8 even where the C library does: every name goes to it
// through these two.
#pragma once

#include <filesystem>
#include <string>

namespace tavelin {

[[nodiscard]] inline std::filesystem::path file_path(const std::string& utf8_name) {
    return std::filesystem::path(std::u8string(utf8_name.begin(), utf8_name.end()));
}

[[nodiscard]] inline std::string file_path_text(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace tavelin
