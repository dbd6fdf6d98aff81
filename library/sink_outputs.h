// A run's lines and files handed to an api::Sink as the run makes them, and
// the sink that keeps them in a Result for the call that returns one.
#pragma once

#include <ostream>
#include <streambuf>
#include <string>

#include "core/file_names.h"
#include "core/output_files.h"
#include "core/output_format.h"
#include "tavelin/tavelin.hpp"

namespace tavelin::api {

// The stream a run prints on: each line goes to the sink as a note once its
// newline is printed. What the sink throws comes out of the printing.
class MessageLines final : private std::streambuf {
public:
    explicit MessageLines(Sink& sink);
    MessageLines(const MessageLines&) = delete;
    MessageLines& operator=(const MessageLines&) = delete;

    [[nodiscard]] std::ostream& stream() { return stream_; }
    // Hands on a line printed without its newline, if any.
    void end_line();

private:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;

    Sink& sink_;
    std::string line_;
    std::ostream stream_;
};

// The run's files opened on the sink, each named and typed as the library's
// files are (see file_of).
class SinkOutputs final : public OutputFiles {
public:
    SinkOutputs(Sink& sink, const FileNames& names, OutputFormat format)
        : sink_(sink), names_(names), format_(format) {}
    [[nodiscard]] std::unique_ptr<File> create(const std::string& path) override;

private:
    Sink& sink_;
    const FileNames& names_;
    OutputFormat format_;
};

// Keeps the lines and the files in a Result, in the order they were made.
class ResultSink final : public Sink {
public:
    explicit ResultSink(Result& result) : result_(result) {}
    void message(const Message& message) override { result_.messages.push_back(message); }
    std::unique_ptr<SinkFile> open(const File& file) override;

private:
    Result& result_;
};

}  // namespace tavelin::api
