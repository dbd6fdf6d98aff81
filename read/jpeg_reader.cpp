// libjpeg reports errors through error_exit, which must not return; here it
// longjmps to one of the two stage functions below. They hold no object with a
// destructor, and the frames the jump crosses are libjpeg's and the plain
// callbacks, so no C++ cleanup is ever skipped. Corrupt-data warnings (a file
// cut short, a damaged scan) count as errors: a damaged photo is refused, not
// converted with grey blocks. The decoder state belongs to read_jpeg, which
// destroys it on every path.
#include "read/jpeg_reader.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <span>
#include <vector>

// jpeglib.h needs the size types declared before it.
#include <jpeglib.h>
#include <jerror.h>

#include "color/icc_to_srgb.h"
#include "core/messages.h"
#include "read/byte_source.h"
#include "read/exif_orientation.h"
#include "read/reader_limits.h"

namespace tavelin {

namespace {

// A progressive file may hold any number of scans; a few hundred is far more
// than any encoder writes, so more is taken for a file built to waste time.
constexpr int most_scans = 500;

struct ErrorManager {
    jpeg_error_mgr base;  // first, so libjpeg's pointer to it is a pointer to this
    std::jmp_buf jump;
    char text[JMSG_LENGTH_MAX];
};

[[noreturn]] void on_error(j_common_ptr cinfo) {
    auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
    manager->base.format_message(cinfo, manager->text);
    std::longjmp(manager->jump, 1);
}

void on_message(j_common_ptr cinfo, int level) {
    if (level < 0) on_error(cinfo);  // a corrupt-data warning
}

void on_progress(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > most_scans) {
        auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
        std::snprintf(manager->text, sizeof manager->text, "more than %d scans", most_scans);
        std::longjmp(manager->jump, 1);
    }
}

// The file's bytes for libjpeg, a buffer at a time.
struct CursorSource {
    jpeg_source_mgr base;  // first, so libjpeg's pointer to it is a pointer to this
    ByteCursor* cursor;
    JOCTET* buffer;
    std::size_t buffer_bytes;
};

void init_source(j_decompress_ptr) {}
void term_source(j_decompress_ptr) {}

boolean fill_input_buffer(j_decompress_ptr cinfo) {
    auto* source = reinterpret_cast<CursorSource*>(cinfo->src);
    std::size_t got = source->cursor->take(source->buffer, source->buffer_bytes);
    if (got == 0) {  // the file ends early: a corrupt-data warning, then an end marker, as libjpeg's own sources do
        cinfo->err->msg_code = JWRN_JPEG_EOF;
        cinfo->err->emit_message(reinterpret_cast<j_common_ptr>(cinfo), -1);
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        got = 2;
    }
    source->base.next_input_byte = source->buffer;
    source->base.bytes_in_buffer = got;
    return TRUE;
}

void skip_input_data(j_decompress_ptr cinfo, long count) {
    auto* source = reinterpret_cast<CursorSource*>(cinfo->src);
    if (count <= 0) return;
    const auto n = static_cast<std::size_t>(count);
    if (n <= source->base.bytes_in_buffer) {
        source->base.next_input_byte += n;
        source->base.bytes_in_buffer -= n;
        return;
    }
    source->cursor->at += n - source->base.bytes_in_buffer;
    source->base.bytes_in_buffer = 0;
}

// Owns libjpeg's decoder state.
struct JpegState {
    jpeg_decompress_struct cinfo{};
    ErrorManager errors{};
    jpeg_progress_mgr progress{};
    CursorSource source{};
    bool created = false;
    ~JpegState() {
        if (created) jpeg_destroy_decompress(&cinfo);
    }
};

// What the header stage learnt: plain values only.
struct JpegHeader {
    JDIMENSION width = 0, height = 0;
    int components = 0;  // of the decoded rows: 1 grey, 4 RGBA or CMYK
    bool cmyk = false;
    bool inverted = false;  // Adobe's CMYK: 255 is no ink
    bool too_large = false;
    int orientation = 1;
    JOCTET* profile = nullptr;  // malloc'd by libjpeg; freed by the caller
    unsigned int profile_size = 0;
    bool several_scans = false;
    std::uint64_t coefficient_bytes = 0;  // what decoding several scans holds
};

int orientation_of(const jpeg_decompress_struct& cinfo) {
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next) {
        if (m->marker != JPEG_APP0 + 1) continue;
        const int o = exif_orientation(std::span<const std::uint8_t>(m->data, m->data_length));
        if (o != 1) return o;
    }
    return 1;
}

bool read_header_stage(JpegState& s, JpegHeader& header) {
    if (setjmp(s.errors.jump)) return false;
    jpeg_create_decompress(&s.cinfo);
    s.created = true;
    s.cinfo.progress = &s.progress;
    s.source.base.init_source = init_source;
    s.source.base.fill_input_buffer = fill_input_buffer;
    s.source.base.skip_input_data = skip_input_data;
    s.source.base.resync_to_restart = jpeg_resync_to_restart;
    s.source.base.term_source = term_source;
    s.cinfo.src = &s.source.base;
    jpeg_save_markers(&s.cinfo, JPEG_APP0 + 1, 0xFFFF);  // EXIF
    jpeg_save_markers(&s.cinfo, JPEG_APP0 + 2, 0xFFFF);  // ICC profile
    jpeg_read_header(&s.cinfo, TRUE);
    header.width = s.cinfo.image_width;
    header.height = s.cinfo.image_height;
    if (!picture_size_allowed(header.width, header.height)) {
        header.too_large = true;
        return true;
    }
    switch (s.cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE:
        s.cinfo.out_color_space = JCS_GRAYSCALE;
        header.components = 1;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        s.cinfo.out_color_space = JCS_CMYK;
        header.components = 4;
        header.cmyk = true;
        header.inverted = s.cinfo.saw_Adobe_marker != 0;
        break;
    default:
        s.cinfo.out_color_space = JCS_EXT_RGBA;
        header.components = 4;
        break;
    }
    // The saved markers live only until the decompression ends.
    header.orientation = orientation_of(s.cinfo);
    jpeg_read_icc_profile(&s.cinfo, &header.profile, &header.profile_size);
    header.several_scans = jpeg_has_multiple_scans(&s.cinfo) != 0;
    for (int c = 0; c < s.cinfo.num_components; ++c) {
        const jpeg_component_info& component = s.cinfo.comp_info[c];
        header.coefficient_bytes +=
            std::uint64_t{component.width_in_blocks} * component.height_in_blocks * sizeof(JBLOCK);
    }
    return true;
}

// Plain CMYK to RGB when no profile says better: each ink takes away its share.
void cmyk_to_rgba(const std::uint8_t* cmyk, bool inverted, std::uint8_t* rgba, std::size_t pixels) {
    for (std::size_t p = 0; p < pixels; ++p) {
        const std::uint8_t* in = cmyk + p * 4;
        const int k = inverted ? in[3] : 255 - in[3];
        for (std::size_t c = 0; c < 3; ++c) {
            const int ink_left = inverted ? in[c] : 255 - in[c];
            rgba[p * 4 + c] = static_cast<std::uint8_t>((ink_left * k + 127) / 255);
        }
        rgba[p * 4 + 3] = 255;
    }
}

void grey_to_rgba(const std::uint8_t* grey, std::uint8_t* rgba, std::size_t pixels) {
    for (std::size_t p = pixels; p-- > 0;) {
        const std::uint8_t g = grey[p];
        rgba[p * 4] = rgba[p * 4 + 1] = rgba[p * 4 + 2] = g;
        rgba[p * 4 + 3] = 255;
    }
}

// What the rows stage hands each row to, in plain storage.
struct RowTarget {
    PictureRows* rows;
    const JpegHeader* header;
    const ProfileToSrgb* profile;  // null: none to apply
    JSAMPROW decoded;              // a row as libjpeg gives it
    std::uint8_t* rgba;            // the row handed on
};

void hand_on(const RowTarget& t, int y, JDIMENSION width) {
    const std::size_t pixels = width;
    if (t.header->cmyk) {
        if (t.profile) t.profile->convert_cmyk(t.decoded, t.rgba, pixels);
        else cmyk_to_rgba(t.decoded, t.header->inverted, t.rgba, pixels);
    } else {
        if (t.header->components == 1) grey_to_rgba(t.decoded, t.rgba, pixels);
        else std::copy_n(t.decoded, pixels * 4, t.rgba);
        if (t.profile) t.profile->convert_rgba(t.rgba, pixels);
    }
    t.rows->take(y, 0, 1, t.rgba, static_cast<int>(width));
}

bool read_rows_stage(JpegState& s, const RowTarget& target, JDIMENSION width, JDIMENSION height) {
    if (setjmp(s.errors.jump)) return false;
    jpeg_start_decompress(&s.cinfo);
    if (s.cinfo.output_width != width || s.cinfo.output_height != height) {
        std::snprintf(s.errors.text, sizeof s.errors.text, "unexpected scaled size");
        return false;
    }
    while (s.cinfo.output_scanline < s.cinfo.output_height) {
        const auto y = static_cast<int>(s.cinfo.output_scanline);
        JSAMPROW row = target.decoded;
        jpeg_read_scanlines(&s.cinfo, &row, 1);
        hand_on(target, y, width);
    }
    jpeg_finish_decompress(&s.cinfo);
    return true;
}

// The smallest scale of eighths libjpeg decodes at that the receiver allows.
int eighths_for(double least_scale) { return std::clamp(static_cast<int>(std::ceil(least_scale * 8 - 1e-9)), 1, 8); }

}  // namespace

std::string read_jpeg(ByteSource& bytes, PictureRows& rows) {
    JpegState s;
    s.cinfo.err = jpeg_std_error(&s.errors.base);
    s.errors.base.error_exit = on_error;
    s.errors.base.emit_message = on_message;
    s.progress.progress_monitor = on_progress;
    ByteCursor cursor{bytes};
    std::vector<JOCTET> buffer(std::size_t{64} << 10);
    s.source.cursor = &cursor;
    s.source.buffer = buffer.data();
    s.source.buffer_bytes = buffer.size();
    JpegHeader header;
    const auto damaged = [&s] { return format_message(msg::reason_damaged_jpeg, s.errors.text); };
    if (!read_header_stage(s, header)) return damaged();
    std::vector<std::uint8_t> profile_bytes;
    if (header.profile) {
        profile_bytes.assign(header.profile, header.profile + header.profile_size);
        std::free(header.profile);
    }
    if (header.too_large) return too_large_reason(header.width, header.height);
    const std::uint64_t allowed = jpeg_coefficient_bytes_allowed(bytes.size());
    if (header.several_scans && header.coefficient_bytes > allowed)
        return format_message(msg::reason_jpeg_scans_too_large,
                              {std::to_string((header.coefficient_bytes + (1 << 20) - 1) >> 20),
                               std::to_string(allowed >> 20)});
    // libjpeg's own check, should its buffers ever come to more.
    s.cinfo.mem->max_memory_to_use =
        static_cast<long>(std::min<std::uint64_t>(allowed, std::numeric_limits<long>::max()));

    const int eighths = eighths_for(
        rows.least_scale(static_cast<int>(header.width), static_cast<int>(header.height), header.orientation));
    s.cinfo.scale_num = static_cast<unsigned>(eighths);
    s.cinfo.scale_denom = 8;
    const JDIMENSION width = (header.width * static_cast<JDIMENSION>(eighths) + 7) / 8;
    const JDIMENSION height = (header.height * static_cast<JDIMENSION>(eighths) + 7) / 8;
    ProfileToSrgb profile;
    if (!profile_bytes.empty())
        profile = header.cmyk ? ProfileToSrgb::for_cmyk(profile_bytes, header.inverted)
                              : ProfileToSrgb::for_rgba(profile_bytes);

    rows.begin({static_cast<int>(width), static_cast<int>(height), static_cast<int>(header.width),
                static_cast<int>(header.height), eighths / 8.0, header.orientation});
    std::vector<std::uint8_t> decoded(std::size_t{width} * static_cast<std::size_t>(header.components));
    std::vector<std::uint8_t> rgba(std::size_t{width} * 4);
    const RowTarget target{&rows, &header, profile.usable() ? &profile : nullptr, decoded.data(), rgba.data()};
    if (!read_rows_stage(s, target, width, height)) return damaged();
    return {};
}

}  // namespace tavelin
