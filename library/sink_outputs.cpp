#include "library/sink_outputs.h"

#include <algorithm>

#include "core/conversion_run.h"
#include "library/settings_mapping.h"

namespace tavelin::api {

MessageLines::MessageLines(Sink& sink) : sink_(sink), stream_(this) {
    // A sink out of memory ends the run, as the same failure anywhere else does.
    stream_.exceptions(std::ios::badbit);
}

void MessageLines::end_line() {
    if (line_.empty()) return;
    sink_.message({MessageKind::note, line_});
    line_.clear();
}

MessageLines::int_type MessageLines::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char text = traits_type::to_char_type(c);
    xsputn(&text, 1);
    return c;
}

std::streamsize MessageLines::xsputn(const char* text, std::streamsize count) {
    const char* end = text + count;
    while (text != end) {
        const char* newline = std::find(text, end, '\n');
        const bool whole = newline != end;
        line_.append(text, whole ? newline + 1 : end);
        text = whole ? newline + 1 : end;
        if (!whole) break;
        sink_.message({MessageKind::note, line_});
        line_.clear();
    }
    return count;
}

namespace {

// One file on the sink. A refusal stands: the file takes no more bytes and
// its finishing fails, where the run's writer finds it.
class SinkOutput final : public OutputFiles::File {
public:
    explicit SinkOutput(std::unique_ptr<SinkFile> file) : file_(std::move(file)) {}
    void write(const std::uint8_t* data, std::size_t size) override {
        if (!refused_ && !file_->write(data, size)) refused_ = true;
    }
    bool finish() override {
        if (!refused_ && !file_->finish()) refused_ = true;
        return !refused_;
    }
    void discard() noexcept override { file_->discard(); }

private:
    std::unique_ptr<SinkFile> file_;
    bool refused_ = false;
};

// A file kept in the Result once it is finished.
class ResultFile final : public SinkFile {
public:
    ResultFile(const File& file, std::vector<File>& files) : file_(file), name_(file.name_suffix), files_(files) {}
    bool write(const std::uint8_t* bytes, std::size_t size) override {
        file_.bytes.insert(file_.bytes.end(), bytes, bytes + size);
        return true;
    }
    bool finish() override {
        files_.push_back(std::move(file_));
        finished_ = true;
        return true;
    }
    void discard() noexcept override {
        file_.bytes.clear();
        if (!finished_) return;
        // Files finish in order: the last of this name is this one.
        const auto it =
            std::find_if(files_.rbegin(), files_.rend(), [&](const File& f) { return f.name_suffix == name_; });
        if (it != files_.rend()) files_.erase(std::next(it).base());
        finished_ = false;
    }

private:
    File file_;
    std::string name_;
    std::vector<File>& files_;
    bool finished_ = false;
};

}  // namespace

std::unique_ptr<OutputFiles::File> SinkOutputs::create(const std::string& path) {
    CapturedFile named{path, {}};
    const api::File file = file_of(names_, format_, named);
    std::unique_ptr<SinkFile> opened = sink_.open(file);
    if (!opened) return nullptr;
    return std::make_unique<SinkOutput>(std::move(opened));
}

std::unique_ptr<SinkFile> ResultSink::open(const File& file) {
    return std::make_unique<ResultFile>(file, result_.files);
}

}  // namespace tavelin::api
