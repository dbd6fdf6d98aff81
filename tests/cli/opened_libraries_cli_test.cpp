// The libraries the program opens only when a file of theirs is read (libwebp,
// libheif, libtiff; core/library_calls.h), or a colour profile is converted
// (LittleCMS): a run that needs none never loads them, a
// file of theirs is read through the library opened then, and a library that
// cannot be opened makes that file one line of error, exit 1, nothing written.
// The system's loader looks in LD_LIBRARY_PATH first, so a folder there with a
// stand-in of the library's file name stands for a machine whose library is
// damaged or of another build.
#include <gtest/gtest.h>

#if defined(TAVELIN_WEBP_LIBRARY_FILE) || defined(TAVELIN_HEIF_LIBRARY_FILE) || defined(TAVELIN_TIFF_LIBRARY_FILE) || \
    defined(TAVELIN_LCMS2_LIBRARY_FILE)

#include <filesystem>
#include <set>

#include "core/file_names.h"
#include "tests/support/more_picture_writers.h"
#include "tests/support/picture_writers.h"
#include "tests/support/temp_dir.h"

namespace tavelin::test {

namespace {

struct OpenedLibrary {
    const char* format;
    const char* file;   // the name the program opens
    const char* input;  // a file of that format
    Bytes first_bytes;  // enough of one for its format to be told
};

std::vector<OpenedLibrary> opened_libraries() {
    std::vector<OpenedLibrary> all;
#ifdef TAVELIN_WEBP_LIBRARY_FILE
    all.push_back(
        {"WebP", TAVELIN_WEBP_LIBRARY_FILE, "photo.webp", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'}});
#endif
#ifdef TAVELIN_HEIF_LIBRARY_FILE
    all.push_back({"HEIF", TAVELIN_HEIF_LIBRARY_FILE, "photo.heic", {0,   0,   0, 24, 'f', 't', 'y', 'p', 'h', 'e',
                                                                     'i', 'c', 0, 0,  0,   0,   'm', 'i', 'f', '1'}});
#endif
#ifdef TAVELIN_TIFF_LIBRARY_FILE
    all.push_back({"TIFF", TAVELIN_TIFF_LIBRARY_FILE, "scan.tif", {'I', 'I', 42, 0, 8, 0, 0, 0}});
#endif
    return all;
}

// A picture of many colours: a gradient with a pattern over it.
RgbaLayout photo() {
    RgbaLayout layout;
    layout.width = 64;
    layout.height = 48;
    for (int y = 0; y < layout.height; ++y)
        for (int x = 0; x < layout.width; ++x)
            layout.rgba.insert(layout.rgba.end(), {static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 5),
                                                   static_cast<std::uint8_t>((x * y) % 256), 255});
    return layout;
}

// Stand-ins for a library: not a library at all, and a library without the
// functions the program calls.
std::vector<std::pair<std::string, Bytes>> stand_ins() {
    TempDir d;
    std::filesystem::copy_file(TAVELIN_STAND_IN_LIBRARY, d.path() / "library");
    return {{"not a library", {'n', 'o', 't', ' ', 'E', 'L', 'F', '\n'}}, {"another library", d.read("library")}};
}

}  // namespace

#ifdef __GLIBC__
TEST(OpenedLibrariesCli, AreNotAmongTheLibrariesTheProgramStartsWith) {
    // The system's loader lists what it would load with the program, and stops.
    TempDir dir;
    const ProgramRun r = run_binary(dir, {}, "", {"LD_TRACE_LOADED_OBJECTS=1"});
    ASSERT_NE(r.raw_output.find("libc.so"), std::string::npos) << r.raw_output;
    std::vector<std::string> files;
    for (const OpenedLibrary& library : opened_libraries()) files.emplace_back(library.file);
#ifdef TAVELIN_LCMS2_LIBRARY_FILE
    files.emplace_back(TAVELIN_LCMS2_LIBRARY_FILE);
#endif
    for (const std::string& file : files)
        EXPECT_EQ(r.raw_output.find(file), std::string::npos) << file << " is loaded at start:\n" << r.raw_output;
}
#endif

TEST(OpenedLibrariesCli, AFileOfTheirsIsReadThroughTheLibraryOpenedThen) {
    std::vector<std::pair<std::string, Bytes>> files;
#ifdef TAVELIN_WEBP_LIBRARY_FILE
    files.emplace_back("photo.webp", write_webp(photo()));
#endif
#ifdef TAVELIN_TIFF_LIBRARY_FILE
    files.emplace_back("scan.tif", write_tiff(photo()));
#endif
#ifdef TAVELIN_HEIF_LIBRARY_FILE
    if (Bytes heic = write_heif(photo(), false); !heic.empty()) files.emplace_back("photo.heic", std::move(heic));
#endif
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        TempDir dir;
        dir.write(name, bytes);
        const ProgramRun r = run_binary(dir, {name});
        EXPECT_EQ(r.status, 0) << r.output << r.errors;
        const std::string stem = name.substr(0, name.find('.'));
        EXPECT_EQ(dir.files(), (std::set<std::string>{name, build_file_names(stem).sh3_path}));
    }
}

TEST(OpenedLibrariesCli, ALibraryThatCannotBeOpenedIsOneLineNamingTheFileAndNothingIsWritten) {
    for (const OpenedLibrary& library : opened_libraries()) {
        for (const auto& [kind, stand_in] : stand_ins()) {
            SCOPED_TRACE(std::string(library.file) + ", " + kind);
            TempDir libraries, dir;
            libraries.write(library.file, stand_in);
            dir.write(library.input, library.first_bytes);
            const ProgramRun r = run_binary(dir, {library.input}, "", {"LD_LIBRARY_PATH=" + libraries.path().string()});
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.output, "");
            const std::string start = std::string(library.input) + " cannot be read: it is a " + library.format +
                                      " picture, and the library that reads it could not be loaded (";
            EXPECT_TRUE(r.errors.starts_with(start)) << r.errors;
            EXPECT_NE(r.errors.find(library.file), std::string::npos) << r.errors;
            EXPECT_TRUE(r.errors.ends_with(")\n")) << r.errors;
            EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), 1) << r.errors;
            EXPECT_EQ(dir.files(), (std::set<std::string>{library.input}));
        }
    }
}

#ifdef TAVELIN_LCMS2_LIBRARY_FILE
TEST(OpenedLibrariesCli, AProfileWhoseLibraryCannotBeOpenedIsOneLineNamingTheFileAndAPictureWithoutOneIsRead) {
    const RgbaLayout picture = photo();
    PngLayout png = png_layout(picture.width, picture.height, 6, 8, {});
    png.samples.assign(picture.rgba.begin(), picture.rgba.end());
    const Bytes plain_png = write_png(png);
    png.icc_profile = linear_rgb_profile();
    JpegLayout jpeg;
    jpeg.width = 16;
    jpeg.height = 16;
    jpeg.samples.assign(16 * 16 * 3, 128);
    jpeg.icc_profile = linear_rgb_profile();
    const std::vector<std::pair<std::string, Bytes>> profiled{{"profiled.png", write_png(png)},
                                                              {"profiled.jpg", write_jpeg(jpeg)}};
    for (const auto& [kind, stand_in] : stand_ins()) {
        TempDir libraries;
        libraries.write(TAVELIN_LCMS2_LIBRARY_FILE, stand_in);
        const std::string library_path = "LD_LIBRARY_PATH=" + libraries.path().string();
        for (const auto& [name, bytes] : profiled) {
            SCOPED_TRACE(name + ", " + kind);
            TempDir dir;
            dir.write(name, bytes);
            const ProgramRun r = run_binary(dir, {name}, "", {library_path});
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.output, "");
            const std::string start =
                name +
                " cannot be read: it has a colour profile, and the library that converts it could not be loaded (";
            EXPECT_TRUE(r.errors.starts_with(start)) << r.errors;
            EXPECT_NE(r.errors.find(TAVELIN_LCMS2_LIBRARY_FILE), std::string::npos) << r.errors;
            EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), 1) << r.errors;
            EXPECT_EQ(dir.files(), (std::set<std::string>{name}));
        }
        // The library is opened only for a profile: the same picture without one is read.
        SCOPED_TRACE("plain.png, " + kind);
        TempDir dir;
        dir.write("plain.png", plain_png);
        const ProgramRun r = run_binary(dir, {"plain.png"}, "", {library_path});
        EXPECT_EQ(r.status, 0) << r.output << r.errors;
        EXPECT_EQ(dir.files(), (std::set<std::string>{"plain.png", build_file_names("plain").sh3_path}));
    }
}
#endif

}  // namespace tavelin::test

#endif
