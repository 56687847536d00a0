#pragma once

// Where a writer's text goes: an output file, or a string in memory. A writer takes the
// room at cursor(), writes there and says with commitBytes() where it stopped; only when
// the room runs short does the sink do more (an output file hands its buffer to the system,
// a string grows), so a writer's row costs what it costs on a plain buffer.

#include <cstddef>
#include <string>
#include <string_view>

namespace rolldamp::io {

class TextSink {
public:
    // Every append of at most this many bytes fits without a check of its own.
    static constexpr std::size_t kMaxAppendBytes = 4096;

    virtual ~TextSink() = default;
    TextSink(const TextSink&) = delete;
    TextSink& operator=(const TextSink&) = delete;

    // Room for at least kMaxAppendBytes; write there, then call commitBytes.
    char* cursor() { return next_; }
    void commitBytes(char* end) {
        next_ = end;
        if (static_cast<std::size_t>(limit_ - next_) < kMaxAppendBytes) makeRoom();
    }
    void append(std::string_view text);

protected:
    TextSink() = default;
    // Room for at least kMaxAppendBytes again, by moving on what is written before next_.
    virtual void makeRoom() = 0;

    char* next_ = nullptr;   // where the next byte goes
    char* limit_ = nullptr;  // the end of the room
};

// The text kept in memory, as it would be written to a file.
class StringSink final : public TextSink {
public:
    StringSink();
    std::string_view text() const;

private:
    void makeRoom() override;
    std::string buffer_;  // the text, then the room
};

}  // namespace rolldamp::io
