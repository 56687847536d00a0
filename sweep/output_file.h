#pragma once

#include <cstddef>
#include <memory>
#include <string>

// Where the sweep's text goes: standard output, or a named file that appears only
// when the run completes. A named file is written under a temporary name in the same
// directory and renamed over the target at the end, so a run that fails or is
// interrupted never leaves a partial file behind (nor a stray temporary one: SIGINT,
// SIGTERM and SIGHUP remove it before the process ends).
//
// Text is gathered in one large buffer and handed to the system in big chunks.
// Failures to create, write or rename throw std::system_error naming the file.
class OutputFile {
public:
    static constexpr std::size_t kBufferBytes = std::size_t{1} << 20;
    // Every append of at most this many bytes fits without a check of its own.
    static constexpr std::size_t kMaxAppendBytes = 4096;

    OutputFile();                                   // standard output
    explicit OutputFile(const std::string& path);   // a file replaced on commit()
    ~OutputFile();                                  // discards an uncommitted file
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Room for at least kMaxAppendBytes; write there, then call commitBytes.
    char* cursor() { return buffer_.get() + used_; }
    void commitBytes(char* end) {
        used_ = static_cast<std::size_t>(end - buffer_.get());
        if (used_ > kBufferBytes - kMaxAppendBytes) flush();
    }
    void append(const std::string& text);

    // Writes what is buffered and, for a named file, makes it durable and closes it.
    void finish();
    // finish(), then renames a named file into place.
    void commit();

private:
    void flush();
    void discardTemporary();
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
    int fd_ = 1;
    std::string path_;        // empty for standard output
    std::string temporary_;   // the name written to until commit
    int cleanupSlot_ = -1;
};
