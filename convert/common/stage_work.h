// What a stage makes, as typed data: the files it writes, each with its kind
// and content, and the lines it prints once they are all written. The stage
// computes these without touching the disk; write/output_writer.h writes them.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/bmp_header.h"
#include "core/file_names.h"
#include "core/outcome.h"
#include "core/screen_layout.h"

namespace tavelin {

enum class FileKind : std::uint8_t { shr, vox, voc, sh2, top_half, bottom_half, sh3, vo3, dib, temp_256 };

// The path of a file kind among the run's names.
[[nodiscard]] const std::string& path_of(const FileNames& names, FileKind kind);

// A screen file (layout in core/screen_layout.h): pixels, control bytes, 16 palettes.
struct ScreenFile {
    Plane pixels = Plane(screen_pixel_bytes, 0);
    ScbTable control{};
    std::array<PaletteBlock, palette_count_in_file> palettes{};

    // A screen of a copy of the pixels of a plane, its control bytes and
    // palettes zero. The copy is made straight, with nothing cleared first.
    [[nodiscard]] static ScreenFile of_pixels(const Plane& pixels);
    // A screen whose lines all use one palette in one mode (320 or 640).
    [[nodiscard]] static ScreenFile single_palette(const Plane& pixels, int mode_width, const PaletteBlock& palette);
    // The same, taking over a plane that nothing reads afterwards instead of
    // copying it.
    [[nodiscard]] static ScreenFile single_palette(Plane&& pixels, int mode_width, const PaletteBlock& palette);
};

// A 3200-colour file: the pixels, then 200 line palettes of 32 bytes (layout
// in core/screen_layout.h).
struct Mode3200File {
    Plane pixels = Plane(mode3200_pixel_bytes, 0);
    std::vector<std::uint8_t> line_palettes = std::vector<std::uint8_t>(mode3200_palettes_bytes, 0);
};

// The 24-bit preview of a 3200-colour picture, made from its line files as
// it is written: each preview pixel shows the line palette colour of its
// index. Rows go bottom first, line n of every field in turn (n from 199
// down); a preview 640 pixels wide shows every pixel twice. The fields are
// copies of the files the stage writes (two for a 400-line picture, the first
// being the one whose line comes first).
struct Mode3200PreviewFile {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<Mode3200File> fields;
};

// The fields of a 3200-colour preview: the line files it shows, taking turns
// row by row (see Mode3200PreviewFile). They may still be being made.
struct Mode3200PreviewShape {
    Mode3200PreviewShape(std::uint32_t width, std::uint32_t height, std::initializer_list<const Mode3200File*> shown)
        : width(width), height(height), field_count(std::min(shown.size(), fields.size())) {
        std::copy_n(shown.begin(), field_count, fields.begin());
    }
    explicit Mode3200PreviewShape(const Mode3200PreviewFile& preview);
    [[nodiscard]] std::size_t rows() const { return 200 * field_count; }

    std::uint32_t width;
    std::uint32_t height;
    std::array<const Mode3200File*, 2> fields{};
    std::size_t field_count;
};

// A 24-bit preview of 640-mode lines, 640 pixels wide: each row is one line
// as the screen packs it (160 bytes, four 2-bit values a byte, leftmost in
// bits 7-6), bottom row first, and value v shows colour v, held as its three
// 4-bit levels (red << 8 | green << 4 | blue). The file stores blue, green,
// red, each level times 16 (see write/dib_preview.h). Made from the packed
// lines as it is written, the preview costs no more memory than the lines.
struct PreviewFile {
    static constexpr std::size_t line_bytes = 160;
    static constexpr std::uint32_t width = 640;

    std::uint32_t height = 0;
    std::array<std::uint16_t, 4> colors{};
    std::vector<std::uint8_t> lines;  // line_bytes a row
};

// An 8-bit BMP picture with its full 256-entry table: the temporary picture.
struct IndexedBmpFile {
    std::vector<std::uint8_t> bytes;  // the whole file, header first
};

using FileContent = std::variant<ScreenFile, Mode3200File, Mode3200PreviewFile, PreviewFile, IndexedBmpFile>;

struct OutputFile {
    FileKind kind = FileKind::shr;
    // Empty for a file the stage had opened when it stopped: made, then removed.
    std::optional<FileContent> content;
};

// What a stage answers: the outcome of its computing and the files it made,
// in the order in which it makes them, and what it says. A stage only
// computes; the cascade hands its work to the writer, which prints the notes,
// writes the files and then prints the lines. When the outcome is not ok, the files are those the
// stage had begun before it stopped (with the content it had written, or none
// when it stopped before writing): they are made and removed again, so a
// failing stage leaves none of its files behind and a file that cannot be
// made is still the output error it always was.
struct StageWork {
    Outcome outcome;
    std::vector<OutputFile> files;
    std::vector<std::string> lines;  // printed, each as given, once every file is written
    // Said while the stage worked (in progress, a line it could not take):
    // printed before any of its files is made, whatever the outcome.
    std::vector<std::string> notes;
    // When the stage gives up (outcome.give_up_reason), whether the
    // 3200-colour stage takes the picture's size and the cascade goes on.
    bool size_for_3200 = false;

    StageWork() = default;
    // A stage that stops before any file.
    StageWork(Outcome why) : outcome(why) {}           // NOLINT
    StageWork(ConversionResult why) : outcome(why) {}  // NOLINT

    void add(FileKind kind, FileContent content) { files.push_back(OutputFile{kind, std::move(content)}); }
    void line(std::string text) { lines.push_back(std::move(text)); }
    void note(std::string_view text) { notes.emplace_back(text); }
    // This work with a note said before all of its own.
    [[nodiscard]] StageWork&& after_note(std::string_view text) && {
        notes.insert(notes.begin(), std::string(text));
        return std::move(*this);
    }

    // A stage that stopped after opening these files and before writing any.
    [[nodiscard]] static StageWork stopped(Outcome why, const std::vector<FileKind>& begun) {
        StageWork w(why);
        for (const FileKind kind : begun) w.files.push_back(OutputFile{kind, std::nullopt});
        return w;
    }
    // Stops the work after the files it has made so far (written in full, then
    // removed: a multipalette stage gives up on its second field after the
    // first field's file is done).
    StageWork& stop(Outcome why) {
        outcome = why;
        lines.clear();
        return *this;
    }
};

}  // namespace tavelin
