// libtavelin: a picture in memory in, the Apple IIgs Super Hi-Res files made
// from it out, in one call; and such files back into the pixels the machine
// shows, in another (decode, below).
//
//     tavelin::api::Options options;                 // as "tavelin picture"
//     options.mode = tavelin::api::Mode::mode3200;   // or as "--mode=3200"
//     const tavelin::api::Result r =
//         tavelin::api::convert(tavelin::api::Picture::of_pixels(rgba, w, h, tavelin::api::PixelFormat::rgba), options);
//     if (r.ok()) for (const auto& f : r.files) save(base + f.name_suffix, f.bytes);
//
// The conversion touches no file, keeps no state between calls, installs no
// signal handler and starts no thread unless Options::threads asks for more
// than one. Several conversions may run at once on different threads.
// Everything it says comes back in Result::messages: the lines the command
// line prints, in order, each with its kind.
//
// The C API over this one is in tavelin/tavelin.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavelin::api {

enum class PixelFormat { rgb, rgba };  // 8 bits a channel, sRGB; alpha 255 is opaque

// Bytes of a file that stand at offset `at` in it.
struct FilePiece {
    std::uint64_t at = 0;
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
};

// What a conversion takes: pixels, or the bytes of a picture file (BMP, and
// PNG, JPEG and GIF in builds with the picture libraries). Nothing is kept:
// the memory must live for the call only.
struct Picture {
    // Pixels: rows top first, `stride` bytes apart (0: width times the pixel's bytes).
    const std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::size_t stride = 0;
    PixelFormat format = PixelFormat::rgb;
    // A picture file's bytes, when `file` is set (the pixels are then ignored).
    const std::uint8_t* file = nullptr;
    std::size_t file_size = 0;
    // A BMP file for the cascade as it stands, whatever its bytes, the mode,
    // fit and size say (the command line's own route), given in pieces: a
    // front end need hold only the headers, colour table and rows of a large
    // file. Bytes outside the pieces read as missing. bmp_missing: there was
    // no file to read, which the cascade reports as it does a short one.
    bool bmp_as_is = false;
    bool bmp_missing = false;
    const FilePiece* bmp_pieces = nullptr;  // in file order, not overlapping
    std::size_t bmp_piece_count = 0;
    std::uint64_t bmp_file_size = 0;

    [[nodiscard]] static Picture of_pixels(const std::uint8_t* pixels, int width, int height, PixelFormat format,
                                           std::size_t stride = 0) {
        Picture p;
        p.pixels = pixels;
        p.width = width;
        p.height = height;
        p.format = format;
        p.stride = stride;
        return p;
    }
    [[nodiscard]] static Picture of_file(const std::uint8_t* bytes, std::size_t size) {
        Picture p;
        p.file = bytes;
        p.file_size = size;
        return p;
    }
    [[nodiscard]] static Picture of_bmp_pieces(const FilePiece* pieces, std::size_t count, std::uint64_t file_size) {
        Picture p;
        p.bmp_as_is = true;
        p.bmp_pieces = pieces;
        p.bmp_piece_count = count;
        p.bmp_file_size = file_size;
        return p;
    }
    [[nodiscard]] static Picture of_missing_bmp() {
        Picture p;
        p.bmp_as_is = true;
        p.bmp_missing = true;
        return p;
    }
};

// The conversion (--mode). by_picture is the command line's choice when no
// --mode is given: the cascade for a BMP the cascade takes as it stands,
// automatic for every other picture (pixels included). automatic is the most
// compatible file that shows the picture exactly, else the 3200-colour one.
enum class Mode { by_picture, cascade, automatic, mode3200, shr, mode640 };
// The optimised conversions' dither (--dither); standard is the benchmark's choice.
enum class Dither { standard, fs, sierra, atkinson, ordered, none };
// How a picture of another size or shape is fitted to the screen (--fit).
enum class Fit { contain, cover, stretch };
// How screens and 3200-colour pictures are stored (--format): raw as the
// machine's memory holds them ($C1/$0000, $C1/$0002), packed screens
// ($C0/$0001), or picture files of blocks ($C0/$0002).
enum class Format { raw, packed, apf };

// What the cascade's option letters set, field by field; the values a
// default-made one holds are those of a picture converted with no letter.
struct CascadeSettings {
    // Threshold level codes 4 to 10 of red, green and blue; 0 is off.
    struct Thresholds {
        int red = 0, green = 0, blue = 0;
        bool operator==(const Thresholds&) const = default;
    };
    enum class Greyscale { none, grey, grey_dither_640 };           // G, G4
    enum class Match { none, brightness, levels, previous_pixel };  // QT, QC, QB
    enum class Merge { none, pixel_pairs, line_pairs, both };       // M2, M3, M4

    bool half_screens = false;  // S: 400 lines become top and bottom half screens
    Greyscale greyscale = Greyscale::none;
    char grey_tint = 0;          // R, G, B, C, M, Y, W, or 0 for none
    bool no_greyscale = false;   // G0: the 3200-colour stage ends the cascade
    bool start_at_3200 = false;  // 3200: straight to the 3200-colour stage
    bool keep_256 = false;       // 256: keep the 256-colour picture made from a 24-bit one
    bool ega_snap = false;       // E
    Thresholds mode640_threshold{};
    bool mode640_own_colors = false;
    Thresholds mode320_threshold{};
    bool mode320_own_colors = false;
    Thresholds threshold_3200{6, 6, 6};
    int threshold_3200_all = 6;
    bool black_clamp = false;  // B
    bool white_clamp = false;  // W
    bool quantize = true;      // Q
    Match match = Match::levels;
    bool own_colors_3200 = true;  // O
    Merge merge = Merge::none;

    bool operator==(const CascadeSettings&) const = default;
};

struct Size {
    int width = 320;  // 320 x 200, 320 x 400, 640 x 200 or 640 x 400
    int height = 200;
    bool operator==(const Size&) const = default;
};

struct Options {
    Mode mode = Mode::by_picture;
    Dither dither = Dither::standard;  // with an optimised mode only (else refused)
    CascadeSettings cascade{};         // with the cascade only
    // A picture of another size is fitted to `size` (320 x 200 when absent).
    // A BMP the cascade could take as it stands is fitted only when one of
    // the two is given; the optimised modes keep a picture of a screen size
    // at its size unless `size` is given.
    std::optional<Fit> fit;
    std::optional<Size> size;
    std::array<std::uint8_t, 3> background{0, 0, 0};  // red, green, blue: bars and transparent pixels
    Format format = Format::raw;
    unsigned threads = 1;  // 1: the calling thread only

    // The names the messages give: the input, and the files (name_base plus
    // each file's name_suffix).
    std::string input_name = "picture.bmp";
    std::string name_base = "picture";
};

enum class Outcome {
    converted,
    input_error,         // the picture cannot be read
    output_error,        // a file could not be made
    unsupported_format,  // a BMP of a kind the cascade does not take
    unsupported_size,    // not a size the route takes
    no_3200_size,        // no 3200-colour or grey output for this size
    out_of_memory,
    invalid_argument,  // options or picture out of range (the message says which)
};

enum class MessageKind {
    note,     // a line said along the way: a file made, what a stage lost
    success,  // the line that ends a conversion that succeeded
    failure,  // the line(s) that end one that did not
};
struct Message {
    MessageKind kind = MessageKind::note;
    std::string text;  // as the command line prints it, newline(s) included
};

enum class FileKind {
    screen,        // .SHR
    interlaced,    // .VOC: the 400 lines of a picture, every other line of each field
    odd_lines,     // .VOX: the odd lines of a 400-line picture
    blended,       // .SH2: two lines blended into one
    top_half,      // .4HT
    bottom_half,   // .4HB
    mode3200,      // .SH3: a 3200-colour picture
    mode3200_odd,  // .VO3: the odd lines of a 400-line one
    preview_dib,   // .dib: a 24-bit BMP of what the 3200-colour files show
    indexed_256,   // .256: the 256-colour BMP made from a 24-bit picture
};
struct File {
    FileKind kind = FileKind::screen;
    std::string name_suffix;       // after name_base, as the command line names the file
    std::uint8_t prodos_type = 0;  // 0xC1 or 0xC0 (by the format); 0 for the BMP files
    std::uint16_t prodos_aux = 0;
    std::vector<std::uint8_t> bytes;
};

struct Result {
    Outcome outcome = Outcome::invalid_argument;
    std::vector<Message> messages;
    std::vector<File> files;  // empty unless converted, in the order they were made

    [[nodiscard]] bool ok() const { return outcome == Outcome::converted; }
};

// Never throws: a failure, running out of memory included, is an outcome.
[[nodiscard]] Result convert(const Picture& picture, const Options& options) noexcept;

// A file a conversion hands to a Sink as it makes it.
class SinkFile {
public:
    virtual ~SinkFile() = default;
    // The file's next bytes, in order. false refuses the file: the
    // conversion then ends as it does when a file cannot be written
    // (Outcome::output_error, with the lines it says then), and gives it no
    // more bytes.
    virtual bool write(const std::uint8_t* bytes, std::size_t size) = 0;
    // Every byte has been given; false refuses the file as write does.
    virtual bool finish() = 0;
    // The file is not the conversion's after all: the step that made it
    // failed (a later file of the step was refused), or it is the temporary
    // 256-colour picture, dropped once the cascade is over. It may come
    // after finish. A file destroyed before it is finished is discarded too.
    virtual void discard() noexcept = 0;
};

// Where a conversion's lines and files go, as it makes them, in place of
// Result's messages and files: a front end that writes files writes each as
// it comes and can stop the conversion at the first it cannot write. The
// files make a result only when the conversion ends converted; until it
// returns, each is held by the conversion. A sink may throw std::bad_alloc
// (the conversion then ends out of memory) and nothing else.
class Sink {
public:
    virtual ~Sink() = default;
    // Each line, as it is said, in order.
    virtual void message(const Message& message) = 0;
    // A file begins: its kind, name and type (bytes empty: they follow
    // through the SinkFile returned). nullptr refuses it, as SinkFile::write
    // does. Several files may be open at once, and a file may be opened
    // ahead of lines said before it, while its bytes are still being made;
    // every call comes on the thread that called convert.
    virtual std::unique_ptr<SinkFile> open(const File& file) = 0;
};

// The same conversion with its lines and files handed to `sink` as they are
// made; the Result holds the outcome only.
[[nodiscard]] Result convert(const Picture& picture, const Options& options, Sink& sink) noexcept;

// Decoding: the machine's picture files back into the pixels its display shows
// (each 4-bit level times 17), from bytes in memory. It takes a 32768-byte
// screen, a 38400-byte 3200-colour file, a packed screen ($C0/$0001), a
// picture of blocks with a MAIN block ($C0/$0002), the converter's .dib and
// .256 pictures, and the two files of a run shown as one picture (SHR with
// VOX, SH3 with VO3: interlace fields; 4HT with 4HB: halves). A file's kind
// comes from its size and content; its name (a "#C10000"-style type suffix,
// else the extension) only breaks a tie and picks the message when nothing
// matches, and every message names the file by it.
struct ShownFile {
    std::string name;
    const std::uint8_t* bytes = nullptr;  // read during the call only
    std::size_t size = 0;
};
// How two files make one picture: fields interleaved (even lines first, the
// SHR, VOC or SH3 file), or a top half and a bottom half (4HT, 4HB).
enum class Join { single, fields, halves };
struct ShownPicture {
    ShownFile file;
    ShownFile second;  // with fields or halves only
    Join join = Join::single;
};

// Far beyond any picture file of the machine: a front end need read no larger file.
inline constexpr std::int64_t largest_shown_file = 16LL * 1024 * 1024;

inline constexpr int largest_decode_scale = 16;
// No side of a decoded picture is longer; a larger one is refused.
inline constexpr int largest_decoded_side = 16384;

struct DecodeOptions {
    int scale = 1;  // each pixel enlarged to scale x scale (nearest neighbour), 1 to largest_decode_scale
    // The display's 4:3 shape, every line kept: 320 x 200 shows as 320 x 240,
    // 640 x 200 and 640 x 400 as 640 x 480, 320 x 400 as 533 x 400.
    bool aspect = false;
};

enum class DecodeOutcome {
    decoded,
    unknown_kind,   // neither size nor content is a picture file the machine shows
    wrong_size,     // the name announces a screen or 3200-colour file of another size
    damaged,        // a packed screen, picture of blocks or BMP whose bytes are broken
    pair_mismatch,  // the two files cannot make one picture (their sizes)
    too_large,      // larger than largest_decoded_side at this scale
    out_of_memory,
    invalid_argument,  // options out of range, or no bytes
};

struct DecodeResult {
    DecodeOutcome outcome = DecodeOutcome::invalid_argument;
    std::vector<Message> messages;  // on a failure, one failure line naming the file
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width x height pixels, top row first, alpha 255

    [[nodiscard]] bool ok() const { return outcome == DecodeOutcome::decoded; }
};

// Touches no file, keeps no state, never throws.
[[nodiscard]] DecodeResult decode(const ShownPicture& picture, const DecodeOptions& options) noexcept;

// Which of a set of files make one picture, by their names alone, as the
// converter names the files of a run: NAME.VOX with NAME.VOC when that is
// among them, else with NAME.SHR (fields); NAME.VO3 with NAME.SH3 (fields);
// NAME.4HB with NAME.4HT (halves). Every other file stands alone. A name
// may be a path, and may end in a "#TTAAAA" type suffix.
struct FileGroup {
    Join join = Join::single;
    std::size_t first = 0;   // the files as indices of the names grouped, in the join's order
    std::size_t second = 0;  // with fields or halves (else first)
    // "pic.SHR+VOX": the file names without "#" type suffixes, with as many
    // of their folders as tell groups of one name apart ("a/pic.SHR").
    std::string caption;
    bool bmp = false;  // named as a BMP (.dib, .256, .bmp): a preview beside the machine's files
};
// The groups in the order of their first files. Touches no file and keeps no
// state; throws std::bad_alloc only, when memory runs out.
[[nodiscard]] std::vector<FileGroup> group_files(const std::vector<std::string>& names);

}  // namespace tavelin::api
