// A reader of ProDOS disk images written for the tests alone, from the file
// system's documented layout and not from the program's writer: it checks
// the structure (every block in use referenced once and marked in the
// bitmap, every free block unreferenced, file counts, storage types for the
// sizes, blocks used and end of file, names, the links between folders) and
// lists every file with its bytes.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/support/bmp_builder.h"

namespace tavelin::test {

struct CheckedFile {
    int storage = 0;
    int type = 0;
    int aux = 0;
    Bytes bytes;
    int created_date = 0, modified_date = 0;  // the date words
};

struct DiskCheck {
    std::vector<std::string> problems;         // empty: the structure holds
    std::map<std::string, CheckedFile> files;  // "/VOLUME/FOLDER/NAME" -> the file
    std::map<std::string, int> folder_blocks;  // "/VOLUME/FOLDER" -> its blocks
    int total_blocks = 0, free_blocks = 0;
};

// bytes: a whole .po/.hdv image, or a .2mg image with its header.
[[nodiscard]] DiskCheck check_prodos_image(const Bytes& bytes);

}  // namespace tavelin::test
