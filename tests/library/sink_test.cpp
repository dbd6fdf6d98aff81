// A conversion handing its lines and files to a sink as it makes them: the
// same lines and files as the Result, and a file the sink refuses ends the
// conversion as a file that cannot be written does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "tavelin/tavelin.hpp"

namespace {

using namespace tavelin::api;
using Bytes = std::vector<std::uint8_t>;

// Many colours: the cascade makes the 3200-colour files, then the grey screen.
Bytes gradient_rgb(int width, int height) {
    Bytes rgb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            rgb.insert(rgb.end(),
                       {static_cast<std::uint8_t>(x * 255 / width), static_cast<std::uint8_t>(y * 255 / height),
                        static_cast<std::uint8_t>((x ^ y) & 0xFF)});
    return rgb;
}

// Eight colours in blocks: reduced to a temporary 256-colour picture first.
Bytes blocks_rgb(int width, int height) {
    Bytes rgb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int c = (x / 40 + y / 50) % 8;
            rgb.insert(rgb.end(),
                       {static_cast<std::uint8_t>(c & 1 ? 255 : 0), static_cast<std::uint8_t>(c & 2 ? 255 : 0),
                        static_cast<std::uint8_t>(c & 4 ? 255 : 0)});
        }
    return rgb;
}

enum class Refuse { never, at_open, at_write, at_finish };

// Records every call in order, keeps the files that stay, and refuses the
// file named `refused` where asked.
class RecordingSink final : public Sink {
public:
    RecordingSink(std::string refused = {}, Refuse how = Refuse::never) : refused_(std::move(refused)), how_(how) {}

    void message(const Message& m) override {
        on_caller();
        messages.push_back(m);
        events.push_back("say " + m.text);
    }

    std::unique_ptr<SinkFile> open(const File& file) override {
        on_caller();
        events.push_back("open " + file.name_suffix);
        const bool refuse = file.name_suffix == refused_;
        if (refuse && how_ == Refuse::at_open) {
            events.push_back("refuse " + file.name_suffix);
            return nullptr;
        }
        return std::make_unique<Recorded>(*this, file, refuse ? how_ : Refuse::never);
    }

    std::vector<Message> messages;
    std::vector<File> files;  // finished and not discarded, in order
    std::vector<std::string> events;
    bool all_on_caller = true;

private:
    class Recorded final : public SinkFile {
    public:
        Recorded(RecordingSink& sink, const File& file, Refuse how) : sink_(sink), file_(file), how_(how) {}
        bool write(const std::uint8_t* bytes, std::size_t size) override {
            sink_.on_caller();
            if (how_ == Refuse::at_write) {
                sink_.events.push_back("refuse " + file_.name_suffix);
                how_ = Refuse::never;  // the conversion gives it no more bytes
                refused_write_ = true;
            }
            if (refused_write_) return false;
            file_.bytes.insert(file_.bytes.end(), bytes, bytes + size);
            return true;
        }
        bool finish() override {
            sink_.on_caller();
            sink_.events.push_back("finish " + file_.name_suffix);
            if (how_ == Refuse::at_finish) {
                sink_.events.push_back("refuse " + file_.name_suffix);
                return false;
            }
            sink_.files.push_back(file_);
            return true;
        }
        void discard() noexcept override {
            sink_.events.push_back("discard " + file_.name_suffix);
            auto& files = sink_.files;
            const auto it = std::find_if(files.begin(), files.end(),
                                         [&](const File& f) { return f.name_suffix == file_.name_suffix; });
            if (it != files.end()) files.erase(it);
        }

    private:
        RecordingSink& sink_;
        File file_;
        Refuse how_;
        bool refused_write_ = false;
    };

    void on_caller() {
        if (std::this_thread::get_id() != caller_) all_on_caller = false;
    }

    std::string refused_;
    Refuse how_;
    std::thread::id caller_ = std::this_thread::get_id();
};

struct Route {
    const char* what;
    bool blocks;
    Mode mode;
    int width, height;
    unsigned threads;
};

const Route routes[] = {
    {"cascade: 3200 colours, then grey", false, Mode::cascade, 320, 200, 4},
    {"cascade: reduced to 256 colours first", true, Mode::cascade, 320, 200, 1},
    {"optimised 3200 colours, 400 lines", false, Mode::mode3200, 640, 400, 2},
};

Options options_of(const Route& route) {
    Options o;
    o.mode = route.mode;
    o.threads = route.threads;
    o.name_base = "pic";
    return o;
}

Bytes pixels_of(const Route& route) {
    return route.blocks ? blocks_rgb(route.width, route.height) : gradient_rgb(route.width, route.height);
}

void expect_same_messages(const std::vector<Message>& got, const std::vector<Message>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].kind, want[i].kind) << i;
        EXPECT_EQ(got[i].text, want[i].text) << i;
    }
}

}  // namespace

TEST(Sink, TakesTheLinesAndFilesOfTheResultInTheirOrder) {
    for (const Route& route : routes) {
        SCOPED_TRACE(route.what);
        const Bytes rgb = pixels_of(route);
        const Picture picture = Picture::of_pixels(rgb.data(), route.width, route.height, PixelFormat::rgb);
        const Result kept = convert(picture, options_of(route));
        ASSERT_TRUE(kept.ok());
        RecordingSink sink;
        const Result handed = convert(picture, options_of(route), sink);
        ASSERT_EQ(handed.outcome, Outcome::converted);
        EXPECT_TRUE(handed.messages.empty() && handed.files.empty());
        EXPECT_TRUE(sink.all_on_caller);
        expect_same_messages(sink.messages, kept.messages);
        for (const Message& m : sink.messages) EXPECT_EQ(m.text.back(), '\n');
        ASSERT_EQ(sink.files.size(), kept.files.size());
        for (std::size_t i = 0; i < kept.files.size(); ++i) {
            EXPECT_EQ(sink.files[i].kind, kept.files[i].kind) << i;
            EXPECT_EQ(sink.files[i].name_suffix, kept.files[i].name_suffix) << i;
            EXPECT_EQ(sink.files[i].prodos_type, kept.files[i].prodos_type) << i;
            EXPECT_EQ(sink.files[i].prodos_aux, kept.files[i].prodos_aux) << i;
            EXPECT_EQ(sink.files[i].bytes, kept.files[i].bytes) << i;
        }
    }
}

// The temporary 256-colour picture is handed over whole, then taken back
// once the cascade is over.
TEST(Sink, TheTemporaryPictureIsDiscardedAfterTheCascade) {
    const Route& route = routes[1];
    const Bytes rgb = pixels_of(route);
    RecordingSink sink;
    ASSERT_TRUE(
        convert(Picture::of_pixels(rgb.data(), route.width, route.height, PixelFormat::rgb), options_of(route), sink)
            .ok());
    const auto at = [&](const std::string& event) {
        return std::find(sink.events.begin(), sink.events.end(), event) - sink.events.begin();
    };
    const auto events = static_cast<std::ptrdiff_t>(sink.events.size());
    const std::string temporary = ".256";
    ASSERT_LT(at("finish " + temporary), events);
    ASSERT_LT(at("discard " + temporary), events);
    EXPECT_LT(at("finish " + temporary), at("discard " + temporary));
    for (const File& f : sink.files) EXPECT_NE(f.kind, FileKind::indexed_256);
}

// Whichever of its calls refuses a file, the conversion ends at that file
// with the same lines: those said before it, then the failure naming the
// input (and the temporary picture's removal); every file of the refused
// step is taken back, and none follows.
TEST(Sink, ARefusedFileEndsTheConversionAsAFailedWriteDoes) {
    for (const Route& route : routes) {
        const Bytes rgb = pixels_of(route);
        const Picture picture = Picture::of_pixels(rgb.data(), route.width, route.height, PixelFormat::rgb);
        const Result whole = convert(picture, options_of(route));
        ASSERT_TRUE(whole.ok());
        std::vector<std::string> names;
        for (const File& f : whole.files) names.push_back(f.name_suffix);
        for (const std::string& name : names) {
            std::vector<Message> first;
            for (const Refuse how : {Refuse::at_open, Refuse::at_write, Refuse::at_finish}) {
                SCOPED_TRACE(std::string(route.what) + ", " + name + ", refusal " +
                             std::to_string(static_cast<int>(how)));
                RecordingSink sink(name, how);
                EXPECT_EQ(convert(picture, options_of(route), sink).outcome, Outcome::output_error);
                const auto failure = std::find_if(sink.messages.begin(), sink.messages.end(),
                                                  [](const Message& m) { return m.kind == MessageKind::failure; });
                ASSERT_NE(failure, sink.messages.end());
                EXPECT_EQ(failure->text, "picture.bmp Output File error!\n");
                // What came before is what the whole conversion said first;
                // after it, only the temporary picture's removal.
                const auto said = static_cast<std::size_t>(failure - sink.messages.begin());
                for (std::size_t i = 0; i < said; ++i) EXPECT_EQ(sink.messages[i].text, whole.messages.at(i).text) << i;
                for (auto m = failure + 1; m != sink.messages.end(); ++m)
                    EXPECT_EQ(m->text, "Removing temporary file pic.256\n");
                if (first.empty()) first = sink.messages;
                else expect_same_messages(sink.messages, first);
                // Nothing is opened after the refusal, and every file not
                // finished whole is taken back.
                const auto refusal = std::find(sink.events.begin(), sink.events.end(), "refuse " + name);
                ASSERT_NE(refusal, sink.events.end());
                for (auto e = refusal + 1; e != sink.events.end(); ++e) EXPECT_NE(e->rfind("open ", 0), 0u) << *e;
                for (const std::string& e : sink.events) {
                    if (e.rfind("open ", 0) != 0) continue;
                    const std::string file = e.substr(5);
                    const auto has = [&](const std::string& what) {
                        return std::find(sink.events.begin(), sink.events.end(), what + file) != sink.events.end();
                    };
                    // A file refused as it opened was never handed over.
                    if (file == name && how == Refuse::at_open) continue;
                    if (!has("finish ") || file == name) {
                        EXPECT_TRUE(has("discard ")) << file;
                    }
                }
                for (const File& f : sink.files) EXPECT_NE(f.name_suffix, name);
            }
        }
    }
}

TEST(Sink, AFileOfTheCommandLinesOwnRouteIsTakenAsABmpWhateverItHolds) {
    // A PNG's signature where a BMP's header belongs: the cascade's own route
    // says it does not take the picture, as the command line always has.
    const Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    const FilePiece piece{0, png.data(), png.size()};
    RecordingSink sink;
    const Result r = convert(Picture::of_bmp_pieces(&piece, 1, png.size()), Options{}, sink);
    EXPECT_NE(r.outcome, Outcome::converted);
    ASSERT_FALSE(sink.messages.empty());
    EXPECT_EQ(sink.messages.back().kind, MessageKind::failure);
    EXPECT_TRUE(sink.files.empty());

    RecordingSink missing;
    EXPECT_EQ(convert(Picture::of_missing_bmp(), Options{}, missing).outcome, Outcome::input_error);
    ASSERT_EQ(missing.messages.size(), 1u);
    EXPECT_EQ(missing.messages[0].text, "picture.bmp Input File error! (or BMP does not exist)\n");
}
