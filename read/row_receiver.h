// How a reader hands on the picture it decodes: first the picture's layout,
// then its pixels, a row (or the part of a row an interlaced pass holds) at a
// time, as they are decoded. The receiver (the resampler of fit_rows.h, or the
// whole picture of whole_picture_rows.h) decides what it keeps, so a reader
// never holds more than a row or two of the picture, whatever size the file
// declares.
//
// A reader:  bytes --read--> begin(layout) take(row) take(row) ... --> ""
//            or the reason the file cannot be read (a message of the
//            catalogue, ready to follow "NAME cannot be read: ").
#pragma once

#include <cstdint>
#include <string>

namespace tavelin {

class ByteSource;

// The picture as the reader will hand it on.
struct RowsLayout {
    int width = 0, height = 0;                    // of the rows that follow, as stored in the file
    int declared_width = 0, declared_height = 0;  // the picture's size as the file declares it
    double scale = 1;                             // width / declared_width, below 1 when decoded smaller
    int orientation = 1;                          // how stored rows are turned to be shown (exif_orientation.h)
};

class PictureRows {
public:
    virtual ~PictureRows() = default;

    // The least number of decoded pixels a pixel of the file must keep for a
    // picture declared width x height (stored so, shown turned by
    // orientation). A reader that can decode smaller (JPEG) uses the smallest
    // scale it has that is at least this; others ignore it.
    [[nodiscard]] virtual double least_scale(int /*width*/, int /*height*/, int /*orientation*/) const { return 1; }

    // Once, before the first pixel. May throw std::bad_alloc.
    virtual void begin(const RowsLayout& layout) = 0;

    // count pixels of 8-bit sRGB with alpha (4 bytes each, 255 opaque) of
    // row y (0 the top row as stored), at columns first, first + step, ...
    // Rows and passes come in any order; each pixel comes at most once; a
    // pixel that never comes is transparent.
    virtual void take(int y, int first, int step, const std::uint8_t* rgba, int count) = 0;
};

// What every reader of a picture format is: "" when the picture was read.
using PictureReader = std::string (*)(ByteSource& bytes, PictureRows& rows);

}  // namespace tavelin
