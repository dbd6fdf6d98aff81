// A stage's file content as the bytes of its file: the screens and 3200-colour
// files as the machine holds them (or packed, by the run's format), and the
// preview BMPs' rows made from the pictures they show, written in pieces from
// the stage's own data, never copied whole first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "convert/common/stage_work.h"
#include "core/output_format.h"
#include "core/output_files.h"

namespace tavelin {

// Rows of a 3200-colour preview made and written at a time. Blocks of 50
// rows: the first is ready soon after the lines begin, the writes stay few
// (each costs the system about as much as many rows), and two of them held
// beside the threads' line lists keep a run well under 5 MiB.
inline constexpr std::size_t preview_block_rows = 50;

// Row r of a 3200-colour preview (bottom row first): line 199 - r / fields of
// field r % fields, the fields of a 400-line picture taking turns. Only the
// row's own bytes are written, so that rows can be made on different threads.
void put_3200_preview_row(const Mode3200PreviewShape& shape, std::size_t r, std::uint8_t* row);

// Writes the file's bytes into file, piece by piece.
void write_content(const FileContent& content, OutputFiles::File& file);

// The bytes of a file as written (for tests and the preview).
[[nodiscard]] std::vector<std::uint8_t> file_bytes(const FileContent& content);

// The bytes of a screen or 3200-colour file in a compressed format; empty when
// the format keeps the file as it is.
[[nodiscard]] std::vector<std::uint8_t> formatted_bytes(const FileContent& content, OutputFormat format);

}  // namespace tavelin
