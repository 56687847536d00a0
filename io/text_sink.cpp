/*
 * Lets a writer put text of any length into a sink: append copies at most kMaxAppendBytes per step
 * to cursor() and passes the new end to commitBytes. StringSink keeps its text in buffer_ between
 * buffer_.data() and next_, with limit_ at the end of the buffer; makeRoom grows the buffer and
 * rebuilds both pointers.
 */
#include "rolldamp/io/text_sink.h"

#include <algorithm>
#include <cstring>

namespace rolldamp::io {

void TextSink::append(std::string_view text) {
    while (!text.empty()) {
        // Each step copies no more than kMaxAppendBytes, so a longer text takes several steps,
        // each committed before the next one is copied.
        const std::size_t chunk = std::min(text.size(), kMaxAppendBytes);
        std::memcpy(cursor(), text.data(), chunk);
        commitBytes(cursor() + chunk);
        text.remove_prefix(chunk);
    }
}

// next_ is still null here, which makeRoom counts as zero bytes used, so the first buffer holds 4
// * kMaxAppendBytes.
StringSink::StringSink() { makeRoom(); }

std::string_view StringSink::text() const {
    return {buffer_.data(), static_cast<std::size_t>(next_ - buffer_.data())};
}

void StringSink::makeRoom() {
    // The count of used bytes is taken before the resize because resize can move the data; next_
    // and limit_ are then rebuilt from the new data().
    const std::size_t used = next_ ? static_cast<std::size_t>(next_ - buffer_.data()) : 0;
    // Doubling: a long text is copied a bounded number of times over.
    buffer_.resize(std::max(2 * buffer_.size(), used + 4 * kMaxAppendBytes));
    next_ = buffer_.data() + used;
    limit_ = buffer_.data() + buffer_.size();
}

}  // namespace rolldamp::io
