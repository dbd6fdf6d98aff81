// libjpeg reports errors through error_exit, which must not return; here it
// longjmps to one of the two stage functions below. They hold no object with a
// destructor, and the frames the jump crosses are libjpeg's and the plain
// callbacks, so no C++ cleanup is ever skipped. Corrupt-data warnings (a file
// cut short, a damaged scan) count as errors: a damaged photo is refused, not
// converted with grey blocks. The decoder state belongs to decode_jpeg, which
// destroys it on every path.
#include "image/jpeg_reader.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

// jpeglib.h needs the size types declared before it.
#include <jpeglib.h>

#include "color/icc_to_srgb.h"
#include "core/messages.h"
#include "image/exif_orientation.h"
#include "image/picture_limits.h"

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

// Owns libjpeg's decoder state.
struct JpegState {
    jpeg_decompress_struct cinfo{};
    ErrorManager errors{};
    jpeg_progress_mgr progress{};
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
};

int orientation_of(const jpeg_decompress_struct& cinfo) {
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next) {
        if (m->marker != JPEG_APP0 + 1) continue;
        const int o = exif_orientation(std::span<const std::uint8_t>(m->data, m->data_length));
        if (o != 1) return o;
    }
    return 1;
}

bool read_header_stage(JpegState& s, const std::uint8_t* data, std::size_t size, JpegHeader& header) {
    if (setjmp(s.errors.jump)) return false;
    jpeg_create_decompress(&s.cinfo);
    s.created = true;
    s.cinfo.progress = &s.progress;
    jpeg_mem_src(&s.cinfo, data, static_cast<unsigned long>(size));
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
    return true;
}

bool read_rows_stage(JpegState& s, std::uint8_t* pixels, std::size_t row_bytes) {
    if (setjmp(s.errors.jump)) return false;
    jpeg_start_decompress(&s.cinfo);
    while (s.cinfo.output_scanline < s.cinfo.output_height) {
        JSAMPROW row = pixels + s.cinfo.output_scanline * row_bytes;
        jpeg_read_scanlines(&s.cinfo, &row, 1);
    }
    jpeg_finish_decompress(&s.cinfo);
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

}  // namespace

DecodedPicture decode_jpeg(const std::uint8_t* data, std::size_t size) {
    JpegState s;
    s.cinfo.err = jpeg_std_error(&s.errors.base);
    s.errors.base.error_exit = on_error;
    s.errors.base.emit_message = on_message;
    s.progress.progress_monitor = on_progress;
    JpegHeader header;
    const auto damaged = [&s] { return decode_failure(format_message(msg::reason_damaged_jpeg, s.errors.text)); };
    if (!read_header_stage(s, data, size, header)) return damaged();
    if (header.too_large) return decode_failure(too_large_reason(header.width, header.height));
    std::vector<std::uint8_t> profile;
    if (header.profile) {
        profile.assign(header.profile, header.profile + header.profile_size);
        std::free(header.profile);
    }

    RgbaPicture picture(static_cast<int>(header.width), static_cast<int>(header.height));
    const std::size_t pixels = picture.pixels();
    if (header.cmyk) {
        std::vector<std::uint8_t> cmyk(pixels * 4);
        if (!read_rows_stage(s, cmyk.data(), header.width * 4)) return damaged();
        if (!cmyk_profile_to_srgb(profile, header.inverted, cmyk.data(), picture.rgba.data(), pixels))
            cmyk_to_rgba(cmyk.data(), header.inverted, picture.rgba.data(), pixels);
    } else {
        // Grey rows are read into the front of the buffer and spread out from the end.
        if (!read_rows_stage(s, picture.rgba.data(), static_cast<std::size_t>(header.width) * static_cast<std::size_t>(header.components)))
            return damaged();
        if (header.components == 1) grey_to_rgba(picture.rgba.data(), picture.rgba.data(), pixels);
        if (!profile.empty()) (void)rgba_profile_to_srgb(profile, picture.rgba.data(), pixels);
    }
    if (header.orientation != 1) picture = apply_orientation(picture, header.orientation);
    return {std::move(picture), {}};
}

}  // namespace tavelin
