/*
 * Builds screen files from finished pixel planes, both single_palette overloads meeting in
 * with_one_palette, and finds the path that belongs to each kind of file.
 */
#include "convert/common/stage_work.h"

#include <algorithm>

namespace tavelin {

const std::string& path_of(const FileNames& names, FileKind kind) {
    switch (kind) {
    case FileKind::shr: return names.shr_path;
    case FileKind::vox: return names.vox_path;
    case FileKind::voc: return names.voc_path;
    case FileKind::sh2: return names.sh2_path;
    case FileKind::top_half: return names.top_half_path;
    case FileKind::bottom_half: return names.bottom_half_path;
    case FileKind::sh3: return names.sh3_path;
    case FileKind::vo3: return names.vo3_path;
    case FileKind::dib: return names.dib_path;
    case FileKind::temp_256: return names.temp_256_path;
    }
    // Every enumerator returns above; only a value cast from outside the enumeration gets here.
    return names.shr_path;
}

ScreenFile ScreenFile::of_pixels(const Plane& pixels) {
    // The plane must hold at least screen_pixel_bytes; whatever follows them is left out.
    const auto end = pixels.begin() + static_cast<std::ptrdiff_t>(screen_pixel_bytes);
    return ScreenFile{Plane(pixels.begin(), end), ScbTable{}, {}};
}

Mode3200PreviewShape::Mode3200PreviewShape(const Mode3200PreviewFile& preview)
    : width(preview.width), height(preview.height), field_count(preview.fields.size()) {
    // The shape only points into preview.fields, so the preview must outlive it and its vector
    // must not grow meanwhile.
    for (std::size_t k = 0; k < field_count && k < fields.size(); ++k) fields[k] = &preview.fields[k];
}

namespace {

ScreenFile with_one_palette(ScreenFile s, int mode_width, const PaletteBlock& palette) {
    std::fill_n(s.control.begin(), screen_lines, mode_width == 640 ? scb_640_mode : std::uint8_t{0});
    s.palettes.fill(palette);
    return s;
}

}  // namespace

ScreenFile ScreenFile::single_palette(const Plane& pixels, int mode_width, const PaletteBlock& palette) {
    return with_one_palette(of_pixels(pixels), mode_width, palette);
}

ScreenFile ScreenFile::single_palette(Plane&& pixels, int mode_width, const PaletteBlock& palette) {
    // Nothing is cut here as in of_pixels: the plane keeps the size it came with.
    return with_one_palette(ScreenFile{std::move(pixels), ScbTable{}, {}}, mode_width, palette);
}

}  // namespace tavelin
