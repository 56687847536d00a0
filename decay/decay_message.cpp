/*
 * Rewrites each "record N" in an analysis message as the quoted name of the N-th file, and drops a
 * final full stop.
 */
#include "decay/decay_message.h"

#include "io/message_text.h"

std::string decayRefusalText(const rolldamp::DecayMessage& refusal, const std::vector<std::string>& files) {
    // The analysis numbers the records from 1 ("record 2: ..."); the files name them here.
    std::string text = refusal.message;
    const std::string prefix = "record ";
    std::size_t at = 0;
    while ((at = text.find(prefix, at)) != std::string::npos) {
        std::size_t end = at + prefix.size(), number = 0;
        // Digits stop accumulating once the number exceeds the file count, so long runs cannot
        // overflow. With two files, "record 12" reads as 12 and is left unchanged.
        while (end < text.size() && text[end] >= '0' && text[end] <= '9' && number < files.size() + 1)
            number = number * 10 + static_cast<std::size_t>(text[end++] - '0');
        if (end == at + prefix.size() || number < 1 || number > files.size()) {
            at = end;
            continue;
        }
        const std::string name = rolldamp::io::quoteForMessage(files[number - 1]);
        text.replace(at, end - at, name);
        at += name.size();
    }
    if (!text.empty() && text.back() == '.') text.pop_back();  // the tools' messages end without one
    return text;
}
