/*
 * Maps a format to the reader compiled in for it; the macros decide which cases exist, and any
 * other format gives nullptr.
 */
#include "read/optional_readers.h"

namespace tavelin {

PictureReader optional_reader(PictureFormat format) {
    switch (format) {
#ifdef TAVELIN_WEBP_READER
    case PictureFormat::webp: return read_webp;
#endif
#ifdef TAVELIN_HEIF_READER
    case PictureFormat::heif:
    case PictureFormat::avif: return read_heif;
#endif
#ifdef TAVELIN_TIFF_READER
    case PictureFormat::tiff: return read_tiff;
#endif
    default: return nullptr;
    }
}

}  // namespace tavelin
