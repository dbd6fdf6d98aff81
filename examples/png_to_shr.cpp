// The library in a few lines: a PNG read into memory, converted by one call
// to a Super Hi-Res screen, and the files it made written under a base name.
//
//     png_to_shr photo.png out/photo      (writes out/photo.SHR#C10000)
//
// The program does its own file work; the library only turns bytes into bytes.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tavelin/tavelin.hpp"

namespace {

std::vector<std::uint8_t> read_file(const char* path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<std::uint8_t> bytes(in ? static_cast<std::size_t>(in.tellg()) : 0);
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) bytes.clear();
    return bytes;
}

bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (out) return true;
    std::remove(path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "Usage: png_to_shr PICTURE.png BASE\n";
        return 1;
    }
    const std::vector<std::uint8_t> png = read_file(argv[1]);
    if (png.empty()) {
        std::cerr << argv[1] << " cannot be read\n";
        return 1;
    }

    tavelin::api::Options options;
    options.mode = tavelin::api::Mode::shr;  // 16 palettes: the best one screen can show
    options.input_name = argv[1];            // the names the messages give
    options.name_base = argv[2];
    const tavelin::api::Result result =
        tavelin::api::convert(tavelin::api::Picture::of_file(png.data(), png.size()), options);
    for (const tavelin::api::Message& m : result.messages) std::cout << m.text;
    if (!result.ok()) return 1;

    for (const tavelin::api::File& file : result.files) {
        if (!write_file(argv[2] + file.name_suffix, file.bytes)) {
            std::cerr << argv[2] << file.name_suffix << " cannot be written\n";
            return 1;
        }
    }
    return 0;
}
