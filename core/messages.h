// Every text the program prints, in one catalogue. Each %s is replaced in turn
// by an argument of format_message. Every text is a whole line and ends in its
// own newline, apart from the prompt (the answer follows on its line) and the
// unsupported-format report (printed as it always was, without one).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace tavelin::msg {

// Options and usage.
inline constexpr std::string_view unknown_long_option = "Unknown option %s (try --help)\n";
inline constexpr std::string_view unknown_long_option_meant = "Unknown option %s; did you mean %s?\n";
inline constexpr std::string_view long_option_needs_value = "Option %s needs a value (try --help)\n";
inline constexpr std::string_view long_option_bad_value = "Option %s has a value it cannot take (try --help)\n";

// Banner, usage and prompt.
inline constexpr std::string_view banner = "TAVELIN - BMP to Apple IIgs Super Hi-Res converter\nVersion 2.0\n";
inline constexpr std::string_view usage =
    "Usage is: \"TAVELIN My.bmp [options]...\"\n"
    "Input:   2 color, 16 color, 256 color, or 24 bit bmp file.\n"
    "Sizes:   320 x 200 or 640 x 400 resolution and variations\n"
    "Output:  Depends on Input and options.\n"
    "Options: Depends on Input and other options.\n"
    "This is a long topic.\n"
    "Read the Manual for More Information.\n";
inline constexpr std::string_view prompt = "Enter Input FileName (Blank to Exit): ";

// What the option letters report.
inline constexpr std::string_view thresholds_disabled = "Thresholds are disabled.\n";
inline constexpr std::string_view greyscale_skipped_if_any = "Greyscale output if any will be skipped!\n";
inline constexpr std::string_view forcing_merge = "Forcing Option QA. Brooks Output if any will be merged!\n";
inline constexpr std::string_view quantization_disabled = "Quantization is disabled.\n";
inline constexpr std::string_view forcing_3200 = "Forcing Brooks Output with Option QA. Lower color depths bypassed!\n";
inline constexpr std::string_view greyscale_skipped = "Greyscale output will be skipped!\n";

// The end of a run.
inline constexpr std::string_view not_enough_memory = "Not enough memory!\n";
inline constexpr std::string_view unsupported_format =
    "Unsupported input format!\nBMP files must be 2 color, 16 color, 256 color, or 24 bit!";
inline constexpr std::string_view processed = "%s successfully processed.\n";
inline constexpr std::string_view unsupported_size_any =
    "Unsupported size!\nValid Sizes are 320 x 200, 320 x 400, 640 x 200, and 640 x 400!\n";
inline constexpr std::string_view unsupported_size_3200 =
    "Unsupported size!\nValid Sizes are 320 x 200 and 640 x 400!\n";
inline constexpr std::string_view no_3200_size =
    "No Brooks/GreyScale for 256 Color or 24 bit 320 x 400 or 640 x 200!\n";
inline constexpr std::string_view input_error = "%s Input File error! (or BMP does not exist)\n";
inline constexpr std::string_view output_error = "%s Output File error!\n";
inline constexpr std::string_view removing_temporary = "Removing temporary file %s\n";

// Notes on what a conversion lost.
inline constexpr std::string_view vertical_reduced =
    "Vertical Resolution reduced from 400 to 200 (lossy unless displayed on VOC)\n";
inline constexpr std::string_view horizontal_reduced = "Horizontal Resolution reduced from 640 to 320 (lossy).\n";
// The 16-colour stage says it without the full stop.
inline constexpr std::string_view horizontal_reduced_sixteen =
    "Horizontal Resolution reduced from 640 to 320 (lossy)\n";

// Stage 0, 2-colour pictures; the first %s is Mode320 or Mode640.
inline constexpr std::string_view mono_created = "SHR %s Mono %s created.\n";
inline constexpr std::string_view mono_blended_created = "SHR %s Blended Mono %s created.\n";
inline constexpr std::string_view try_blended_mono =
    "For non-interlaced display, Try Blended Mono file (2 lines blended into 1)\n";
inline constexpr std::string_view mono_top_half_created = "4HT %s Mono %s created.\n";
inline constexpr std::string_view mono_bottom_half_created = "4HB %s Mono %s created.\n";
inline constexpr std::string_view mono_vox_created = "VOX %s Mono %s created.\n";

// 640-mode colour screens.
inline constexpr std::string_view mode640_in_progress = "Multipalette mode640 in progress...\n";
inline constexpr std::string_view mode640_shr_created = "SHR Mode640 Color %s created.\n";
inline constexpr std::string_view mode640_vox_created = "VOX Mode640 Color %s created.\n";
inline constexpr std::string_view mode640_top_half_created = "4HT Mode640 Color %s created.\n";
inline constexpr std::string_view mode640_bottom_half_created = "4HB Mode640 Color %s created.\n";

// 320-mode colour screens of 16- and 256-colour pictures.
inline constexpr std::string_view single_palette_shr_created = "SHR Mode320 Color SinglePalette %s created.\n";
inline constexpr std::string_view single_palette_vox_created = "VOX Mode320 Color SinglePalette %s created.\n";
inline constexpr std::string_view single_palette_top_half_created = "4HT Mode320 Color SinglePalette %s created.\n";
inline constexpr std::string_view single_palette_bottom_half_created = "4HB Mode320 Color SinglePalette %s created.\n";
inline constexpr std::string_view mode320_in_progress = "Multipalette mode320 in progress...\n";
inline constexpr std::string_view split_in_progress = "Split Multipalette in progress...\n";
inline constexpr std::string_view multipalette_shr_created = "SHR Mode320 Color MultiPalette %s created.\n";
inline constexpr std::string_view multipalette_voc_created = "VOC Mode320 Color MultiPalette %s created.\n";
inline constexpr std::string_view multipalette_top_half_created = "4HT Mode320 Color MultiPalette %s created.\n";
inline constexpr std::string_view multipalette_bottom_half_created = "4HB Mode320 Color MultiPalette %s created.\n";

// Why a multipalette stage gives up, and what follows.
inline constexpr std::string_view too_many_line_colors = "Too many colors per line.\n";
inline constexpr std::string_view too_many_palettes = "Too many colors in palette.\n";
inline constexpr std::string_view mode3200_follows = "Brooks and GreyScale SHR Output will be created.\n";
inline constexpr std::string_view no_3200_follows = "No Brooks and GreyScale SHR Output for this size.\n";

// 3200-colour pictures.
inline constexpr std::string_view merging_scanlines = "Merging scanline pairs...\n";
inline constexpr std::string_view merging_pixels = "Merging pixel pairs...\n";
inline constexpr std::string_view mode3200_created = "Mode3200 Brooks Format %s created.\n";
inline constexpr std::string_view dib_created = "Windows DIB %s created.\n";

// Grey screens.
inline constexpr std::string_view greyscale_created = "SHR Greyscale %s created.\n";
inline constexpr std::string_view greyscale_top_half_created = "4HT Mode320 GreyScale %s created.\n";
inline constexpr std::string_view greyscale_bottom_half_created = "4HB Mode320 GreyScale %s created.\n";
inline constexpr std::string_view grey_dither_created = "SHR Mode640 Greydither %s created.\n";
inline constexpr std::string_view grey_dither_top_half_created = "4HT Mode640 Greydither %s created.\n";
inline constexpr std::string_view grey_dither_bottom_half_created = "4HB Mode640 Greydither %s created.\n";
inline constexpr std::string_view grey_dither_voc_created = "VOC Mode640 Greydither %s created.\n";
inline constexpr std::string_view grey_dither_vox_created = "VOX Mode640 Greydither %s created.\n";
// Viewer and PNG previews: reading Super Hi-Res files back, writing PNG pictures.
// The patterns about a file take its name.
inline constexpr std::string_view picture_unreadable = "%s cannot be read\n";
inline constexpr std::string_view picture_unknown_kind =
    "%s is not a picture tavelin-view can show: expected a 32768-byte screen, a 38400-byte "
    "3200-colour file, a packed screen ($C0/$0001), a $C0/$0002 picture with a MAIN block, "
    "or a 24-bit .dib or 8-bit .256 BMP\n";
inline constexpr std::string_view picture_screen_size = "%s is not a screen file: expected exactly 32768 bytes\n";
inline constexpr std::string_view picture_3200_size = "%s is not a 3200-colour file: expected exactly 38400 bytes\n";
inline constexpr std::string_view packed_runs_past_end =
    "%s is a damaged packed screen ($C0/$0001): its packed data runs past its end\n";
inline constexpr std::string_view packed_wrong_size =
    "%s is a damaged packed screen ($C0/$0001): expected it to unpack to exactly 32768 bytes\n";
inline constexpr std::string_view apf_no_main =
    "%s is a damaged $C0/$0002 picture: expected a block list with a MAIN block\n";
inline constexpr std::string_view apf_main_damaged =
    "%s is a damaged $C0/$0002 picture: its MAIN block is cut short or holds impossible sizes\n";
inline constexpr std::string_view apf_line_damaged =
    "%s is a damaged $C0/$0002 picture: a packed line runs past its end or overflows its line\n";
inline constexpr std::string_view apf_palette_missing =
    "%s is a damaged $C0/$0002 picture: a line names a colour table the file does not hold\n";
inline constexpr std::string_view bmp_not_preview =
    "%s is not a preview picture: expected an uncompressed 24-bit or 8-bit BMP\n";
inline constexpr std::string_view bmp_rows_cut = "%s is a damaged BMP: its pixel rows run past the end of the file\n";
inline constexpr std::string_view pair_size_mismatch =
    "%s and its partner cannot make one picture: their sizes do not match\n";
inline constexpr std::string_view png_write_failed = "PNG picture %s could not be written\n";
inline constexpr std::string_view png_created = "PNG picture %s created.\n";
inline constexpr std::string_view preview_created = "PNG Preview %s created.\n";
inline constexpr std::string_view preview_nothing_to_show = "No picture of this run can be shown in %s\n";
inline constexpr std::string_view view_usage =
    "Usage is: tavelin-view FILE... [--output=out.png] [--scale=N] [--aspect] [--sheet] (try --help)\n";
inline constexpr std::string_view view_version = "tavelin-view 2.0\n";
inline constexpr std::string_view view_help =
    "Usage: tavelin-view FILE... [--output=out.png] [--scale=N] [--aspect] [--sheet]\n"
    "Writes a PNG of Super Hi-Res pictures exactly as the machine displays them.\n"
    "\n"
    "FILE: a 32768-byte screen (.SHR, .VOX, .VOC, .SH2, .4HT, .4HB, #C10000), a\n"
    "38400-byte 3200-colour file (.SH3, .VO3, #C10002), a packed screen (#C00001,\n"
    ".PNT), a picture file with a MAIN block (#C00002), the converter's .dib and\n"
    ".256 pictures, or a ProDOS disk image (.po, .2mg, .hdv): all its pictures.\n"
    "The files of one run that belong together (SHR+VOX, SH3+VO3, 4HT+4HB) are\n"
    "shown as one picture.\n"
    "\n"
    "  --output=out.png  the PNG's name; without it each picture goes to its file's\n"
    "                    name plus .png (pic.SHR#C10000 gives pic.SHR.png)\n"
    "  --scale=N         enlarge N times (1 to 16), nearest neighbour\n"
    "  --aspect          the display's 4:3 shape: 320 x 200 gives 320 x 240,\n"
    "                    640 x 400 gives 640 x 480; every line is kept (320 x 400\n"
    "                    gives 533 x 400)\n"
    "  --sheet           all pictures side by side on one PNG, each captioned with\n"
    "                    its file names (and as much of their folders as tells\n"
    "                    them apart)\n"
    "  --help, -h        print this help and exit\n"
    "  --version         print the version and exit\n"
    "\n"
    "Exit status: 0 when every PNG was written, 1 otherwise (then none is left).\n"
    "Manual: man tavelin-view; the converter: man tavelin\n";
inline constexpr std::string_view view_needs_sheet =
    "Several pictures and one %s: add --sheet, or leave out --output to get a PNG for each\n";
inline constexpr std::string_view view_picture_too_large = "The picture for %s would be too large to write\n";

// Any picture in: reading other formats, fitting, output folder, batch runs.
// A picture that cannot be read is reported as input_unreadable followed by
// one of the reasons and a newline.
inline constexpr std::string_view input_unreadable = "%s cannot be read: ";
inline constexpr std::string_view reason_no_file = "the file does not exist or cannot be opened";
inline constexpr std::string_view reason_unknown_format = "it is not a PNG, JPEG, GIF or BMP picture";
inline constexpr std::string_view reason_format_not_read = "it is a %s picture, a format this build does not read";
// A reader whose library is opened when a file of its format is read: the
// format, then the system's reason (which names the library).
inline constexpr std::string_view reason_library_not_loaded =
    "it is a %s picture, and the library that reads it could not be loaded (%s)";
// A picture with a colour profile, where the library that converts profiles
// is opened when one is converted: the system's reason (naming the library).
inline constexpr std::string_view reason_profile_library_not_loaded =
    "it has a colour profile, and the library that converts it could not be loaded (%s)";
inline constexpr std::string_view reason_damaged_png = "damaged or truncated PNG (%s)";
inline constexpr std::string_view reason_damaged_webp = "damaged or truncated WebP (%s)";
inline constexpr std::string_view reason_damaged_heif = "damaged or truncated %s (%s)";
inline constexpr std::string_view reason_damaged_tiff = "damaged or truncated TIFF (%s)";
inline constexpr std::string_view reason_damaged_jpeg = "damaged or truncated JPEG (%s)";
inline constexpr std::string_view reason_damaged_gif = "damaged or truncated GIF (%s)";
inline constexpr std::string_view reason_damaged_bmp = "damaged or truncated BMP (%s)";
inline constexpr std::string_view reason_unsupported_bmp = "a kind of BMP that is not read (%s)";
inline constexpr std::string_view reason_too_large =
    "it declares %s pixels, more than the limit of 16384 on a side and 64 Mi pixels in all";
inline constexpr std::string_view reason_jpeg_scans_too_large =
    "a JPEG of several scans needs %s MiB to decode, more than the %s MiB a file of its size may take";
inline constexpr std::string_view reason_file_too_large = "the file is larger than 512 MiB";
inline constexpr std::string_view reason_no_memory = "not enough memory";
// The library's own: pixels handed over without a size or with short rows,
// and options out of range.
inline constexpr std::string_view reason_no_pixels = "no pixels, or rows shorter than the width";
inline constexpr std::string_view library_bad_size = "The size must be 320x200, 320x400, 640x200 or 640x400\n";
inline constexpr std::string_view library_bad_threads = "The thread count must be at least 1\n";
inline constexpr std::string_view library_bad_threshold = "A threshold level must be from -32768 to 32767\n";
inline constexpr std::string_view library_dither_needs_mode = "A dither is chosen for an optimised mode only\n";
inline constexpr std::string_view library_bad_scale = "The scale must be from 1 to 16\n";
inline constexpr std::string_view library_no_bytes = "%s: no bytes were given to decode\n";
inline constexpr std::string_view decode_too_large = "%s would be too large to show at this scale\n";
inline constexpr std::string_view library_bad_tint = "The grey tint must be R, G, B, C, M, Y, W or none\n";
inline constexpr std::string_view output_folder_error = "%s Output folder error! (it must exist and be writable)\n";
inline constexpr std::string_view batch_progress_done = "%s converted.\n";
inline constexpr std::string_view batch_progress_failed = "%s failed.\n";
// The batch's last line: how many pictures were converted and failed, then
// the names of those that failed.
inline constexpr std::string_view batch_summary = "%s converted, %s failed";
// Warnings about arguments, on standard error; the grammar still does with
// them what it always did.
inline constexpr std::string_view warn_not_an_option = "Warning: %s is not an option and is ignored\n";
inline constexpr std::string_view warn_not_an_option_meant =
    "Warning: %s is not an option and is ignored; did you mean %s?\n";
inline constexpr std::string_view warn_file_not_an_option =
    "Warning: %s is not an option and is ignored; to convert several pictures, put their names after --\n";
inline constexpr std::string_view warn_option_meant = "Warning: %s is taken as option %s; did you mean %s?\n";
inline constexpr std::string_view warn_file_taken_as_option =
    "Warning: %s is taken as option %s, not converted; to convert several pictures, put their names after --\n";
inline constexpr std::string_view warn_long_option_after_separator =
    "Warning: %s after -- is taken as a picture's name; long options go before the --\n";

// A named input that is no picture at all, told before any stage reads it.
inline constexpr std::string_view input_not_a_picture =
    "%s is not a picture: no known picture format starts this way\n";
inline constexpr std::string_view input_is_folder = "%s is a folder, not a picture\n";
inline constexpr std::string_view input_missing = "%s does not exist\n";

// After the run's own failure line: which output, and the system's reason.
inline constexpr std::string_view output_cannot_be_written = "%s cannot be written: %s\n";

// No output replaces an input: refused before anything is written.
inline constexpr std::string_view output_replaces_input =
    "%s is the input and an output of this run would replace it: nothing was written\n";
inline constexpr std::string_view batch_output_replaces_input =
    "%s, a picture of this batch, would be replaced by an output of %s: nothing was written\n";
inline constexpr std::string_view batch_same_outputs =
    "%s would write the same files as an earlier picture of the batch; skipped.\n";
inline constexpr std::string_view help_option_size =
    "screen of 320x200 (default), 320x400, 640x200 or 640x400; a BMP of another size or kind is fitted only with --size or --fit";
inline constexpr std::string_view help_option_fit =
    "contain (whole picture with bars; default), cover (fills, cuts the edges) or stretch";
inline constexpr std::string_view help_option_background = "colour of the bars and under transparent pixels (000000)";
inline constexpr std::string_view help_option_output_dir = "write the outputs into DIR (it must exist)";
inline constexpr std::string_view help_option_jobs =
    "in a batch, convert N pictures at once (1 to 64; default: one for each processor the run may use)";
inline constexpr std::string_view help_option_quiet =
    "print nothing on standard output; errors and warnings still go to standard error";
inline constexpr std::string_view help_option_preview =
    "after a successful run, write name.preview.png showing what it made";
inline constexpr std::string_view help_any_picture =
    "\n"
    "Batch:  tavelin [letters]... [--long options]... -- NAME...\n"
    "    Every name after a bare -- is converted as if alone, with the letters before\n"
    "    it; a line tells how each picture went, a last one how many were converted\n"
    "    and which failed; the exit status is 1 if any failed. tavelin *.jpg does the\n"
    "    same when every name after the first is a file; after a BMP, a name that\n"
    "    starts like a letter (A B E G M O Q S T W, 256, 3200) is taken as one.\n";

// Help (--help, -h) and version (--version). The long options' lines come from
// their table in driver/long_options.cpp, each with its text below.
inline constexpr std::string_view help_usage =
    "Usage:  tavelin photo.jpg [--long options]...\n"
    "        tavelin *.jpg [--long options]...     (several pictures: a batch)\n"
    "        tavelin picture.bmp [letters]... [--long options]...\n"
    "        tavelin                               (asks for the picture's name)\n"
    "\n"
    "Any picture in, the best screen out: a PNG, JPEG, GIF, WebP, HEIF, AVIF or TIFF\n"
    "(or a BMP with --size or --fit) is fitted to a screen and written beside it as\n"
    "the most compatible file that shows it exactly (an SHR screen of up to 16\n"
    "palettes), else as an optimised 3200-colour picture (--mode=auto). The outputs\n"
    "are named after the input without its last extension (photo.jpg gives\n"
    "photo.SH3...).\n"
    "\n"
    "The cascade: a 2-, 16-, 256-colour or 24-bit BMP of 320 x 200, 320 x 400,\n"
    "640 x 200 or 640 x 400 pixels goes through the stages the option letters steer,\n"
    "unless --mode, --size or --fit is given. The letters follow the name, in either\n"
    "case, with or without a leading -; a later one overrides an earlier one. n is a\n"
    "level code from 4 to 10.\n";
// A line of the help: the option's forms, then what it does (wrapped to 80 columns).
struct HelpEntry {
    std::string_view forms, text;
};
inline constexpr HelpEntry help_letter_options[] = {
    {"S", "400-line pictures become two half screens (4HT, 4HB); also QA"},
    {"E", "snap colour tables and true-colour pixels to the 64 EGA colours"},
    {"G, G8", "greyscale screen; a tint letter R, G, B, C, M, Y or W may follow (GR, G8Y)"},
    {"G4", "dithered grey in 640 mode; with a tint: G4R, GR4"},
    {"G0", "no greyscale output"},
    {"3200", "3200-colour output at once (with QA), no greyscale"},
    {"256", "keep the temporary 256-colour BMP made from a 24-bit picture"},
    {"A n, A0", "every threshold to n (A0: all off)"},
    {"TR n, TG n, TB n, TA n", "threshold of red, green, blue or all channels"},
    {"T0", "red, green and blue thresholds off"},
    {"Q", "quantize the 3200-colour palettes"},
    {"Q0", "no quantizing, thresholds or own colours"},
    {"QT, QC, QB", "quantize, matching by brightness, by levels or by the previous pixel (QTO: own colours)"},
    {"QO", "quantize, with the picture's own colours"},
    {"QA", "quantize, thresholds 6, level matching, own colours"},
    {"B, W, BW", "clamp near-black, near-white or both in 3200-colour palettes"},
    {"B0, W0, BW0", "no clamping of near-black, near-white or both"},
    {"M2, M3, M4", "merge pixel pairs, line pairs or both of 640 x 400 24-bit pictures"},
    {"MA, MA3, MA4", "the same merges (MA: pixel pairs) with QA and 640-mode thresholds 3"},
    {"O, O0", "write the picture's own colours, or the thresholded ones"},
};
inline constexpr std::string_view help_long_options_heading = "Long options (before or after the name):\n";
inline constexpr std::string_view help_closing =
    "\nExit status: 0 when the picture was converted, 1 otherwise.\n"
    "Manual: man tavelin; the viewer of the files written: man tavelin-view\n";
inline constexpr std::string_view help_option_help = "print this list and exit (so does -h as the first argument)";
inline constexpr std::string_view help_option_version = "print the version and exit";

// A run that cannot deliver its standard output fails (written to standard error).
inline constexpr std::string_view standard_output_failed = "tavelin: cannot write to standard output\n";
// Files a run leaves in the folder against its plan (written to standard error):
// the file, then the reason the system gave.
inline constexpr std::string_view leftover_not_removed =
    "tavelin: %s is left in the folder: it could not be removed (%s)\n";
inline constexpr std::string_view leftover_not_put_back =
    "tavelin: the earlier %s is kept as %s: it could not be put back (%s)\n";
// The optimised conversions (--mode, --dither).
inline constexpr std::string_view optimised_3200_created = "Optimised Mode3200 %s created.\n";
inline constexpr std::string_view optimised_shr_created = "Optimised SHR Mode320 %s created.\n";
inline constexpr std::string_view optimised_640_created = "Optimised SHR Mode640 %s created.\n";
inline constexpr std::string_view help_option_mode =
    "auto (the default but for a screen-size BMP: an exact screen when the picture fits one, else 3200), "
    "3200 (a palette a line), shr (16 palettes), 640 (640 mode) or cascade (the stages of the option letters)";
inline constexpr std::string_view help_option_dither =
    "of the optimised modes: fs (default), sierra, atkinson, ordered or none";
inline constexpr std::string_view dither_needs_mode = "Option %s needs --mode (try --help)\n";

// The quality tool.
inline constexpr std::string_view quality_usage =
    "Usage is: tavelin-quality SOURCE OUTPUT\n"
    "SOURCE: the picture converted (a 24-bit BMP); OUTPUT: a screen or 3200-colour file made from it.\n"
    "Prints the mean CIEDE2000 after a blur of sigma 1 in linear light, the plain mean CIEDE2000,\n"
    "the SSIM of the luminance and the counters of faults seen up close (README, picture quality):\n"
    "row and column streak, flat-area dots, shape errors and exact flats.\n";
inline constexpr std::string_view quality_bad_source = "Cannot read %s as a 24-bit BMP of a screen size\n";
inline constexpr std::string_view quality_size_mismatch = "The source and %s do not show the same size\n";
inline constexpr std::string_view quality_blurred = "blurred dE2000 %s\n";
inline constexpr std::string_view quality_plain = "plain dE2000   %s\n";
inline constexpr std::string_view quality_ssim = "SSIM luma      %s\n";
inline constexpr std::string_view quality_row_streak = "row streak     %s\n";
inline constexpr std::string_view quality_column_streak = "column streak  %s\n";
inline constexpr std::string_view quality_flat_dots = "flat-area dots %s per thousand\n";
inline constexpr std::string_view quality_shape_errors = "shape errors   %s\n";
inline constexpr std::string_view quality_exact_flats = "exact flats    %s\n";

// The quality benchmark.
inline constexpr std::string_view bench_no_pictures = "No 24-bit BMP pictures in %s\n";
inline constexpr std::string_view bench_table_head =
    "| picture | mode | dither | blurred dE2000 | plain dE2000 | SSIM | row streak | column streak | flat dots per 1000 "
    "| shape errors % | exact flats % | ms |\n|---|---|---|---|---|---|---|---|---|---|---|---|\n";
inline constexpr std::string_view bench_wide_head =
    "\n640-wide pictures at 640 width, dither fs:\n\n"
    "| picture | shr blurred dE2000 | shr SSIM | 640 blurred dE2000 | 640 SSIM |\n|---|---|---|---|---|\n";
inline constexpr std::string_view bench_summary_head =
    "\n| mode | dither | mean blurred dE2000 | worst picture | slowest ms | pictures worse than the cascade "
    "| mean row streak (photos) | mean column streak (photos) | mean flat dots per 1000 (photos) "
    "| worst shape errors % (drawn) | worst exact flats % (drawn) |\n"
    "|---|---|---|---|---|---|---|---|---|---|---|\n";

// Builds without the picture libraries (the minimal preset): BMP pictures only.
// A PNG, JPEG or GIF input is reported as input_unreadable with this reason;
// an option that needs the libraries is refused before anything is written.
inline constexpr std::string_view reason_bmp_only_build =
    "this build reads BMP pictures only (it has no PNG, JPEG or GIF reader)";
inline constexpr std::string_view option_needs_picture_libraries =
    "%s is not in this build: it reads BMP pictures only and writes no PNG\n";

// Packed files and disk images.
inline constexpr std::string_view help_option_format =
    "raw (default), packed (screens packed, type $C0/$0001) or apf (picture files of blocks, $C0/$0002, 3200-colour ones too)";
inline constexpr std::string_view help_option_disk =
    "put the pictures into the ProDOS disk image IMAGE (.po, .2mg or .hdv; made when missing), not beside the input";
inline constexpr std::string_view help_option_disk_size = "the size of a new disk image: 140K, 800K (default) or 32M";
inline constexpr std::string_view help_option_disk_folder = "put them into the disk's folder NAME (made when missing)";
inline constexpr std::string_view disk_unusable = "%s: %s; the disk image was left as it was\n";
inline constexpr std::string_view disk_keeps_its_size = "%s keeps its size of %s KB: --disk-size is for a new image\n";
inline constexpr std::string_view disk_unreadable = "Cannot read the disk image %s\n";
inline constexpr std::string_view disk_full = "%s has %s KB free; these files need %s KB\n";
inline constexpr std::string_view disk_top_folder_full =
    "%s: the disk's top folder holds 51 files; use --disk-folder=NAME\n";
inline constexpr std::string_view disk_folder_unusable =
    "%s: %s on the disk is a file, or the top folder has no room for it\n";
inline constexpr std::string_view disk_write_failed = "Cannot write the disk image %s\n";
inline constexpr std::string_view disk_file_put = "%s: %s\n";
inline constexpr std::string_view disk_file_renamed = "%s: %s (%s on the disk is another file)\n";
inline constexpr std::string_view view_disk_unusable = "%s is not a ProDOS disk image that can be read: %s\n";
inline constexpr std::string_view view_disk_no_pictures = "%s holds no picture files\n";
inline constexpr std::string_view disk_needs_output_dir_for_preview =
    "--preview with --disk needs --output-dir: the disk takes only the pictures (see them with tavelin-view %s)\n";

}  // namespace tavelin::msg

namespace tavelin {

// The pattern with each %s replaced by the next argument, in order (a %s
// without an argument is left as it is).
std::string format_message(std::string_view pattern, std::initializer_list<std::string_view> arguments);
inline std::string format_message(std::string_view pattern, std::string_view argument) {
    return format_message(pattern, {argument});
}
inline std::string format_message(std::string_view pattern) { return format_message(pattern, {}); }
inline std::string format_message(std::string_view pattern, std::string_view first, std::string_view second) {
    return format_message(pattern, {first, second});
}

}  // namespace tavelin
