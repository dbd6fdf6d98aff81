/* libtavelin's C API: a picture in memory in, Apple IIgs Super Hi-Res files out;
 * and those files back into the pixels the machine shows (tavelin_decode_file),
 * the files that make one picture grouped by their names (tavelin_group_files).
 *
 *     tavelin_options* options = tavelin_options_create();
 *     tavelin_options_set(options, TAVELIN_OPTION_MODE, TAVELIN_MODE_SHR);
 *     tavelin_result* result = NULL;
 *     tavelin_error e = tavelin_convert_pixels(options, rgba, width, height, 0, TAVELIN_PIXELS_RGBA, &result);
 *     for (size_t i = 0; e == TAVELIN_OK && i < tavelin_result_file_count(result); ++i) {
 *         size_t size = 0;
 *         const uint8_t* bytes = tavelin_result_file_bytes(result, i, &size);
 *         save(tavelin_result_file_suffix(result, i), bytes, size);
 *     }
 *     tavelin_result_destroy(result);
 *     tavelin_options_destroy(options);
 *
 * Stability: this API is kept as it is. Functions, option keys and enum values
 * are only ever added (at the end of their enum), never changed or removed;
 * tavelin_api_version() grows by one with each addition. Handles are opaque,
 * so their contents may change without a caller noticing.
 *
 * The conversion touches no file, keeps no state between calls, installs no
 * signal handler and starts no thread unless TAVELIN_OPTION_THREADS asks for
 * more than 1. Handles may be used on any thread, one thread at a time; an
 * options handle may be read by several conversions at once. Nothing here
 * throws or aborts on bad input: every failure is a tavelin_error.
 *
 * A result holds what the command line would have said (messages, each a
 * kind and a text that ends in its newline) and, when the picture was
 * converted, the files it would have written. Its strings and bytes live as
 * long as the result. */
#ifndef TAVELIN_TAVELIN_H
#define TAVELIN_TAVELIN_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TAVELIN_API_VERSION 4

typedef enum tavelin_error {
    TAVELIN_OK = 0,
    TAVELIN_INVALID_ARGUMENT = 1, /* a null handle, an unknown key or a value out of range */
    TAVELIN_OUT_OF_MEMORY = 2,
    TAVELIN_INPUT_ERROR = 3,        /* the picture cannot be read */
    TAVELIN_OUTPUT_ERROR = 4,       /* a file could not be made */
    TAVELIN_UNSUPPORTED_FORMAT = 5, /* a BMP of a kind the cascade does not take */
    TAVELIN_UNSUPPORTED_SIZE = 6,   /* not a size the cascade's route takes */
    TAVELIN_NO_3200_SIZE = 7,       /* no 3200-colour or grey output for this size */
    /* Decoding (version 2). */
    TAVELIN_UNKNOWN_KIND = 8,   /* not a picture file the machine shows */
    TAVELIN_WRONG_SIZE = 9,     /* named a screen or 3200-colour file, of another size */
    TAVELIN_DAMAGED = 10,       /* a packed screen, picture of blocks or BMP with broken bytes */
    TAVELIN_PAIR_MISMATCH = 11, /* two files that cannot make one picture */
    TAVELIN_TOO_LARGE = 12      /* a side longer than 16384 pixels at this scale */
} tavelin_error;

typedef enum tavelin_option {
    /* Picture, fitting, threads. */
    TAVELIN_OPTION_MODE = 0,       /* tavelin_mode; TAVELIN_MODE_BY_PICTURE */
    TAVELIN_OPTION_DITHER = 1,     /* tavelin_dither; other than STANDARD refused with the cascade */
    TAVELIN_OPTION_FIT = 2,        /* tavelin_fit; unset: contain, and a screen-size BMP is not fitted */
    TAVELIN_OPTION_WIDTH = 3,      /* 320 or 640; setting it or the height gives a size (320 x 200 if unset) */
    TAVELIN_OPTION_HEIGHT = 4,     /* 200 or 400 */
    TAVELIN_OPTION_BACKGROUND = 5, /* 0xRRGGBB: bars and transparent pixels; 0 (black) */
    TAVELIN_OPTION_FORMAT = 6,     /* tavelin_format; TAVELIN_FORMAT_RAW */
    TAVELIN_OPTION_THREADS = 7,    /* at least 1; 1 (no thread started) */
    /* The cascade's option letters. Switches are 0 or 1; levels are 0 (off) or 4 to 10
     * (the 640-mode ones take larger numbers too, as the letters do). */
    TAVELIN_OPTION_HALF_SCREENS = 8,   /* S; 0 */
    TAVELIN_OPTION_GREYSCALE = 9,      /* tavelin_greyscale (G, G4); none */
    TAVELIN_OPTION_GREY_TINT = 10,     /* 'R', 'G', 'B', 'C', 'M', 'Y', 'W' or 0 */
    TAVELIN_OPTION_NO_GREYSCALE = 11,  /* G0; 0 */
    TAVELIN_OPTION_START_AT_3200 = 12, /* 3200; 0 */
    TAVELIN_OPTION_KEEP_256 = 13,      /* 256; 0 */
    TAVELIN_OPTION_EGA_SNAP = 14,      /* E; 0 */
    TAVELIN_OPTION_MODE640_RED = 15,   /* 640-mode thresholds; 0 */
    TAVELIN_OPTION_MODE640_GREEN = 16,
    TAVELIN_OPTION_MODE640_BLUE = 17,
    TAVELIN_OPTION_MODE640_OWN_COLORS = 18, /* 0 */
    TAVELIN_OPTION_MODE320_RED = 19,        /* 320-mode thresholds; 0 */
    TAVELIN_OPTION_MODE320_GREEN = 20,
    TAVELIN_OPTION_MODE320_BLUE = 21,
    TAVELIN_OPTION_MODE320_OWN_COLORS = 22, /* 0 */
    TAVELIN_OPTION_3200_RED = 23,           /* 3200-colour thresholds; 6 */
    TAVELIN_OPTION_3200_GREEN = 24,
    TAVELIN_OPTION_3200_BLUE = 25,
    TAVELIN_OPTION_3200_ALL = 26,        /* the common one; 6 */
    TAVELIN_OPTION_BLACK_CLAMP = 27,     /* B; 0 */
    TAVELIN_OPTION_WHITE_CLAMP = 28,     /* W; 0 */
    TAVELIN_OPTION_QUANTIZE = 29,        /* Q; 1 */
    TAVELIN_OPTION_MATCH = 30,           /* tavelin_match (QT, QC, QB); levels */
    TAVELIN_OPTION_3200_OWN_COLORS = 31, /* O; 1 */
    TAVELIN_OPTION_MERGE = 32            /* tavelin_merge (M2, M3, M4); none */
} tavelin_option;

/* BY_PICTURE: the command line's choice without --mode (the cascade for a BMP it
 * takes as it stands, AUTO for any other picture); AUTO: the most compatible file
 * that shows the picture exactly, else the 3200-colour one. */
typedef enum tavelin_mode {
    TAVELIN_MODE_BY_PICTURE = 0,
    TAVELIN_MODE_CASCADE = 1,
    TAVELIN_MODE_AUTO = 2,
    TAVELIN_MODE_3200 = 3,
    TAVELIN_MODE_SHR = 4,
    TAVELIN_MODE_640 = 5
} tavelin_mode;
typedef enum tavelin_dither {
    TAVELIN_DITHER_STANDARD = 0,
    TAVELIN_DITHER_FS = 1,
    TAVELIN_DITHER_SIERRA = 2,
    TAVELIN_DITHER_ATKINSON = 3,
    TAVELIN_DITHER_ORDERED = 4,
    TAVELIN_DITHER_NONE = 5
} tavelin_dither;
typedef enum tavelin_fit { TAVELIN_FIT_CONTAIN = 0, TAVELIN_FIT_COVER = 1, TAVELIN_FIT_STRETCH = 2 } tavelin_fit;
/* RAW: as the machine's memory holds them ($C1/$0000, $C1/$0002); PACKED: screens
 * packed ($C0/$0001); APF: picture files of blocks ($C0/$0002). */
typedef enum tavelin_format {
    TAVELIN_FORMAT_RAW = 0,
    TAVELIN_FORMAT_PACKED = 1,
    TAVELIN_FORMAT_APF = 2
} tavelin_format;
typedef enum tavelin_greyscale {
    TAVELIN_GREYSCALE_NONE = 0,
    TAVELIN_GREYSCALE_GREY = 1,
    TAVELIN_GREYSCALE_DITHER_640 = 2
} tavelin_greyscale;
typedef enum tavelin_match {
    TAVELIN_MATCH_NONE = 0,
    TAVELIN_MATCH_BRIGHTNESS = 1,
    TAVELIN_MATCH_LEVELS = 2,
    TAVELIN_MATCH_PREVIOUS_PIXEL = 3
} tavelin_match;
typedef enum tavelin_merge {
    TAVELIN_MERGE_NONE = 0,
    TAVELIN_MERGE_PIXEL_PAIRS = 1,
    TAVELIN_MERGE_LINE_PAIRS = 2,
    TAVELIN_MERGE_BOTH = 3
} tavelin_merge;

typedef enum tavelin_pixel_format { TAVELIN_PIXELS_RGB = 0, TAVELIN_PIXELS_RGBA = 1 } tavelin_pixel_format;

typedef enum tavelin_message_kind {
    TAVELIN_MESSAGE_NOTE = 0,    /* said along the way: a file made, what a stage lost */
    TAVELIN_MESSAGE_SUCCESS = 1, /* ends a conversion that succeeded */
    TAVELIN_MESSAGE_FAILURE = 2  /* ends one that did not */
} tavelin_message_kind;

typedef enum tavelin_file_kind {
    TAVELIN_FILE_SCREEN = 0,      /* .SHR */
    TAVELIN_FILE_INTERLACED = 1,  /* .VOC */
    TAVELIN_FILE_ODD_LINES = 2,   /* .VOX */
    TAVELIN_FILE_BLENDED = 3,     /* .SH2 */
    TAVELIN_FILE_TOP_HALF = 4,    /* .4HT */
    TAVELIN_FILE_BOTTOM_HALF = 5, /* .4HB */
    TAVELIN_FILE_3200 = 6,        /* .SH3 */
    TAVELIN_FILE_3200_ODD = 7,    /* .VO3 */
    TAVELIN_FILE_PREVIEW_DIB = 8, /* .dib */
    TAVELIN_FILE_INDEXED_256 = 9  /* .256 */
} tavelin_file_kind;

typedef struct tavelin_options tavelin_options;
typedef struct tavelin_result tavelin_result;

/* TAVELIN_API_VERSION of the library linked. */
int tavelin_api_version(void);
/* A constant text naming the error. */
const char* tavelin_error_text(tavelin_error error);

/* NULL when out of memory. The options start as a picture converted with no option. */
tavelin_options* tavelin_options_create(void);
void tavelin_options_destroy(tavelin_options* options); /* NULL is ignored */
tavelin_error tavelin_options_set(tavelin_options* options, tavelin_option key, long value);
/* The names the messages give: the input file's (default "picture.bmp") and the
 * base of the files' names (default "picture"). The text is copied. */
tavelin_error tavelin_options_set_input_name(tavelin_options* options, const char* name);
tavelin_error tavelin_options_set_name_base(tavelin_options* options, const char* name);

/* Converts pixels: rows top first, stride bytes apart (0: width times 3 or 4).
 * On TAVELIN_INVALID_ARGUMENT and TAVELIN_OUT_OF_MEMORY *result may stay NULL;
 * on the other outcomes it holds the messages saying why. */
tavelin_error tavelin_convert_pixels(const tavelin_options* options, const uint8_t* pixels, int width, int height,
                                     size_t stride, tavelin_pixel_format format, tavelin_result** result);
/* Converts the bytes of a picture file (BMP; PNG, JPEG, GIF where the library was built with them). */
tavelin_error tavelin_convert_file(const tavelin_options* options, const uint8_t* bytes, size_t size,
                                   tavelin_result** result);

/* A sink (version 4): the lines and files of a conversion handed over as they
 * are made, in place of a result (see tavelin::api::Sink in tavelin.hpp).
 * Every call comes on the thread that called the conversion. A file may be
 * opened ahead of lines said before it, and several may be open at once. The
 * files make a result only when the conversion returns TAVELIN_OK. */
typedef struct tavelin_sink {
    void* user; /* handed to every call */
    void (*message)(void* user, tavelin_message_kind kind, const char* text);
    /* A file begins: the caller's handle for it, or NULL to refuse it, which
     * ends the conversion with TAVELIN_OUTPUT_ERROR as a file that cannot be
     * written does. Its bytes follow. */
    void* (*open)(void* user, tavelin_file_kind kind, const char* name_suffix, int prodos_type, int prodos_aux);
    /* The file's next bytes; 0 refuses it. */
    int (*write)(void* user, void* file, const uint8_t* bytes, size_t size);
    /* Every byte has been given; 0 refuses the file. */
    int (*finish)(void* user, void* file);
    /* The file is not the conversion's after all (the step that made it
     * failed, or the temporary 256-colour picture), even after finish. */
    void (*discard)(void* user, void* file);
    /* The conversion is done with the handle, once per handle, before the
     * conversion returns. A file released before it was finished was not
     * made whole and is discarded. */
    void (*release)(void* user, void* file);
} tavelin_sink;

/* Converts as tavelin_convert_pixels and tavelin_convert_file do, handing the
 * lines and files to sink instead (every member must be set but user). */
tavelin_error tavelin_convert_pixels_to_sink(const tavelin_options* options, const uint8_t* pixels, int width,
                                             int height, size_t stride, tavelin_pixel_format format,
                                             const tavelin_sink* sink);
tavelin_error tavelin_convert_file_to_sink(const tavelin_options* options, const uint8_t* bytes, size_t size,
                                           const tavelin_sink* sink);

void tavelin_result_destroy(tavelin_result* result); /* NULL is ignored */
tavelin_error tavelin_result_error(const tavelin_result* result);
size_t tavelin_result_message_count(const tavelin_result* result);
tavelin_message_kind tavelin_result_message_kind(const tavelin_result* result, size_t index);
/* NULL when index is out of range. */
const char* tavelin_result_message_text(const tavelin_result* result, size_t index);
size_t tavelin_result_file_count(const tavelin_result* result);
tavelin_file_kind tavelin_result_file_kind(const tavelin_result* result, size_t index);
/* After the name base, as the command line names the file (".SHR#C10000"); NULL out of range. */
const char* tavelin_result_file_suffix(const tavelin_result* result, size_t index);
int tavelin_result_file_prodos_type(const tavelin_result* result, size_t index); /* 0xC1, 0xC0, or 0 for a BMP */
int tavelin_result_file_prodos_aux(const tavelin_result* result, size_t index);
/* The file's bytes and their number in *size; NULL (and 0) out of range. */
const uint8_t* tavelin_result_file_bytes(const tavelin_result* result, size_t index, size_t* size);

/* Decoding (version 2): the machine's picture files back into the RGBA pixels
 * its display shows, from bytes in memory (see tavelin::api::decode in
 * tavelin.hpp for the files it takes). The name picks nothing but a tie and
 * the message, which names the file by it. SINGLE decodes one file; FIELDS
 * interleaves two (even lines first: the SHR, VOC or SH3 file, then the VOX
 * or VO3 one); HALVES stacks a top half over a bottom one (4HT, 4HB). */
typedef enum tavelin_join { TAVELIN_JOIN_SINGLE = 0, TAVELIN_JOIN_FIELDS = 1, TAVELIN_JOIN_HALVES = 2 } tavelin_join;
typedef struct tavelin_decoded tavelin_decoded;

/* Decodes one file, each pixel enlarged scale times (1 to 16), stretched to the
 * display's 4:3 shape when aspect is 1. As with a conversion, *result holds the
 * message saying why on every outcome but TAVELIN_INVALID_ARGUMENT (a null name
 * or result, bytes NULL with a size, a scale or aspect out of range) and
 * TAVELIN_OUT_OF_MEMORY, where it may stay NULL. */
tavelin_error tavelin_decode_file(const char* name, const uint8_t* bytes, size_t size, int scale, int aspect,
                                  tavelin_decoded** result);
/* Decodes two files shown as one picture, joined as join says (SINGLE decodes the first only). */
tavelin_error tavelin_decode_pair(tavelin_join join, const char* first_name, const uint8_t* first, size_t first_size,
                                  const char* second_name, const uint8_t* second, size_t second_size, int scale,
                                  int aspect, tavelin_decoded** result);

void tavelin_decoded_destroy(tavelin_decoded* decoded); /* NULL is ignored */
tavelin_error tavelin_decoded_error(const tavelin_decoded* decoded);
size_t tavelin_decoded_message_count(const tavelin_decoded* decoded);
tavelin_message_kind tavelin_decoded_message_kind(const tavelin_decoded* decoded, size_t index);
/* NULL when index is out of range. */
const char* tavelin_decoded_message_text(const tavelin_decoded* decoded, size_t index);
int tavelin_decoded_width(const tavelin_decoded* decoded); /* 0 unless decoded */
int tavelin_decoded_height(const tavelin_decoded* decoded);
/* Width x height RGBA pixels, top row first, alpha 255, and their bytes in *size; NULL (and 0) unless decoded. */
const uint8_t* tavelin_decoded_pixels(const tavelin_decoded* decoded, size_t* size);

/* Grouping (version 3): which of a set of files make one picture, by their
 * names alone, as the converter names the files of a run (see
 * tavelin::api::group_files in tavelin.hpp): each group is one file, or two
 * to decode with tavelin_decode_pair as its join says. */
typedef struct tavelin_groups tavelin_groups;

/* Groups the count names (paths, or names with a "#TTAAAA" type suffix); none
 * may be NULL. *result stays NULL on a failure. */
tavelin_error tavelin_group_files(const char* const* names, size_t count, tavelin_groups** result);
void tavelin_groups_destroy(tavelin_groups* groups); /* NULL is ignored */
/* The groups, in the order of their first files. */
size_t tavelin_groups_count(const tavelin_groups* groups);
/* Group index's join and its files as indices of the names grouped, in the
 * join's order (second is first for SINGLE); any of the three may be NULL.
 * TAVELIN_INVALID_ARGUMENT when index is out of range. */
tavelin_error tavelin_groups_files(const tavelin_groups* groups, size_t index, tavelin_join* join, size_t* first,
                                   size_t* second);
/* "pic.SHR+VOX": the caption of the group's picture; NULL out of range. */
const char* tavelin_groups_caption(const tavelin_groups* groups, size_t index);
/* 1 when the group is named as a BMP (.dib, .256, .bmp): a preview beside the machine's files; else 0. */
int tavelin_groups_bmp(const tavelin_groups* groups, size_t index);

#ifdef __cplusplus
}
#endif

#endif
