#pragma once

// Where a tool's text goes, written as a careful Unix tool writes it:
// - "-" is standard output, and so are /dev/stdout, /dev/fd/N and /proc/self/fd/N (the
//   descriptor itself is written, so `>>` keeps appending);
// - a symbolic link is followed to its target, which is what gets written;
// - a regular file with one link, or no file yet, is replaced atomically: the text goes
//   to a temporary file beside it (same directory, same mode and, where permitted, same
//   owner) that takes its place only on commit(). The file must be writable by the user:
//   a read-only one is refused and left as it is. A run that fails or is ended by a
//   signal leaves the target untouched and no temporary file;
// - anything else (a file with several hard links, a device, a FIFO), and a writable file
//   in a folder the user may not write (no temporary file can go beside it), is written in
//   place: replacing it would break its other links or is not allowed. It is opened at
//   once, so that one that cannot be written is refused before any work, but a regular
//   file is truncated only when its text is first handed to the system; a run that fails
//   before then leaves it as it was, one that fails later leaves it partly written.
//
// After a rename the folder is synced too, so that the replacement survives a crash.
//
// Text is gathered in one large buffer and handed to the system in big chunks. Failures
// to create, write or rename throw OutputError naming the file.

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "rolldamp/io/text_sink.h"

namespace rolldamp::io {

// An output that could not be written: the tools end with status 1.
class OutputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How a path given for an output will be written. A tool that checks its outputs before
// it writes them resolves each path once and writes the target it checked.
struct OutputTarget {
    enum class Kind { Descriptor, Replace, InPlace };
    Kind kind = Kind::Descriptor;
    int descriptor = 1;   // for Descriptor
    std::string path;     // the file written: symbolic links resolved
    bool exists = false;  // the path names an existing file (for Replace and InPlace)
    dev_t device = 0;     // with exists (and for Descriptor): the file's identity
    ino_t inode = 0;
    bool characterDevice = false;  // with exists: /dev/null, a terminal

    std::string given = "-";  // the path as given, which names the output in messages
};

// Resolves the path as OutputFile will write it. Throws OutputError for a loop of
// symbolic links.
OutputTarget resolveOutput(const std::string& path);

// True when the two targets are the same file, where one output would overwrite the
// other: two outputs must not be. A character device (/dev/null, a terminal) takes both,
// unless both are the same descriptor.
bool isSameFile(const OutputTarget& a, const OutputTarget& b);

// True when writing the output would overwrite the regular file open on inputDescriptor
// while it is still being read. A replaced output takes its place only on commit, after the
// input has been read to its end, so it never does.
bool overwritesInput(const OutputTarget& output, int inputDescriptor);

// True when the output is the regular file that inputPath ("-": standard input) reads, by
// whatever name (a symbolic or hard link, /dev/stdin, a shell's redirection): writing it
// would lose what was read, replaced or not. False for an input that cannot be examined,
// which reading it will report.
bool isInputFile(const OutputTarget& output, const std::string& inputPath);

// Installs, once, the handlers that remove the temporary files of this process before a
// signal ends it. Signals ignored or handled at start (by nohup, a sanitizer) are left
// as they are. OutputFile calls it; a tool may call it earlier.
void installCleanupOnSignals();

class OutputFile final : public TextSink {
public:
    static constexpr std::size_t kBufferBytes = std::size_t{1} << 20;

    OutputFile();                                  // standard output
    explicit OutputFile(const std::string& path);  // "-" for standard output
    ~OutputFile() override;                        // discards an uncommitted file
    // The output as resolveOutput found it, for a tool that has checked it before.
    explicit OutputFile(const OutputTarget& target);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Writes what is buffered and, for a named file, makes it durable and closes it.
    void finish();
    // finish(), then moves a replaced file into place and syncs its folder.
    void commit();
    // True until commit for a file written to a temporary one beside it; false for one
    // written in place or a descriptor.
    bool replaces() const;

private:
    void makeRoom() override { flush(); }
    void flush();
    void discardTemporary();
    void syncFolder();
    [[noreturn]] void fail(const char* what);
    std::unique_ptr<char[]> buffer_;  // the sink's room
    int fd_ = 1;
    bool ownsDescriptor_ = false;
    std::string name_;       // for messages
    std::string path_;       // the file replaced on commit, for Replace
    std::string temporary_;  // the name written to until commit
    int cleanupSlot_ = -1;
    bool truncatePending_ = false;  // a regular file written in place, not yet truncated
};

// A text and the output it goes to.
struct OutputText {
    const OutputTarget* target;
    std::string text;
};

// Writes every text to its output, all or none as far as the outputs allow. Every replaced
// file is complete on disk before any output changes, so that a failure in any of them
// leaves every output unchanged. Then the outputs written in place take their text, in
// order, and last the replaced files take their places: an output written in place cannot
// be taken back, so a failure while writing one leaves it and those before it written in
// place changed (the replaced ones not), and the failure of a rename at the very end
// leaves the outputs before it changed.
void writeAllOrNone(const std::vector<OutputText>& outputs);

}  // namespace rolldamp::io
