// Where a run's writer puts its files. The writer creates a file, hands it its
// bytes in file order and finishes it; once the stage that made it is over it
// keeps it or discards it, and a file kept may still be discarded until the
// run ends (the temporary 256-colour picture). The command line writes them to
// disk under temporary names (write/pending_outputs.h); the library hands them
// to its caller (tavelin::api::Sink).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace tavelin {

class OutputFiles {
public:
    class File {
    public:
        virtual ~File() = default;
        // The file's next bytes. A write that fails is told by finish().
        virtual void write(const std::uint8_t* data, std::size_t size) = 0;
        // Every byte has been written: false when the file could not be made.
        [[nodiscard]] virtual bool finish() = 0;
        // The file is not an output after all: it goes, bytes and all.
        virtual void discard() noexcept = 0;
    };

    virtual ~OutputFiles() = default;
    // The file that becomes `path`; nullptr when it cannot be created.
    [[nodiscard]] virtual std::unique_ptr<File> create(const std::string& path) = 0;
};

}  // namespace tavelin
