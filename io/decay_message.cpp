#include "rolldamp/io/decay_message.h"

#include "rolldamp/io/message_text.h"

namespace rolldamp::io {

std::string decayRefusalText(const rolldamp::DecayMessage& refusal, const std::vector<std::string>& files) {
    std::string text = refusal.message;
    if (refusal.record && *refusal.record < files.size()) {
        // The library opens a record's message with its name: that is the part replaced.
        const std::string name = rolldamp::decayRecordName(*refusal.record);
        if (text.starts_with(name)) text.replace(0, name.size(), quoteForMessage(files[*refusal.record]));
    }
    if (!text.empty() && text.back() == '.') text.pop_back();  // the tools' messages end without one
    return text;
}

}  // namespace rolldamp::io
