#include "rolldamp/io/output_options.h"

#include "rolldamp/io/input_error.h"
#include "rolldamp/io/message_text.h"

namespace rolldamp::io {

namespace {

bool isStandardOutput(const OutputTarget& target) {
    return target.kind == OutputTarget::Kind::Descriptor && target.descriptor == 1;
}

// The output as a record's message names it: "--json 'x'", "--json - (standard output)".
std::string namedForRecord(const OutputOption& option) {
    const OutputTarget& target = **option.target;
    return std::string(option.name) + " " +
           (target.given == "-" ? std::string("- (standard output)")
                                : quoteForMessage(target.given));
}

// The output must not be what the run reads: written in place over the cases file it would
// overwrite rows not read yet; over a record, by any name, it would lose the measurement.
void refuseOverRead(const OutputTarget& target, const std::string& named, const ReadFiles& read) {
    if (read.cases && overwritesInput(target, read.cases->descriptor()))
        throw InputError(quoteForMessage(target.given) +
                         " is the cases file, which would be overwritten while it is read");
    for (const std::string& record : read.records)
        if (isInputFile(target, record))
            throw InputError(
                named + " is the record file " +
                (record == "-" ? std::string("read on standard input") : quoteForMessage(record)) +
                ", which would be lost; write it to another file");
}

}  // namespace

void resolveOutputs(std::span<const OutputOption> outputs, const StandardOutputText* text,
                    const ReadFiles& read) {
    for (const OutputOption& option : outputs)
        if (!option.path.empty()) *option.target = resolveOutput(option.path);
    for (std::size_t i = 0; i < outputs.size(); ++i)
        for (std::size_t j = i + 1; j < outputs.size(); ++j) {
            const std::optional<OutputTarget>& a = *outputs[i].target;
            const std::optional<OutputTarget>& b = *outputs[j].target;
            if (a && b && isSameFile(*a, *b))
                throw InputError(std::string(outputs[i].name) + " and " +
                                 std::string(outputs[j].name) + " name the same file " +
                                 quoteForMessage(outputs[j].path));
        }

    // A text that gives way is left out when an output goes to standard output in its place;
    // an output that is standard output under another name (--json out.json > out.json)
    // would otherwise replace it.
    bool textWritten = text != nullptr;
    if (text && text->remedy.empty())
        for (const OutputOption& option : outputs)
            if (*option.target && isStandardOutput(**option.target)) textWritten = false;
    if (textWritten) {
        *text->target = resolveOutput("-");
        for (const OutputOption& option : outputs) {
            const std::optional<OutputTarget>& file = *option.target;
            if (!file || !isSameFile(**text->target, *file)) continue;
            const std::string name(option.name);
            throw InputError(
                name + " " + quoteForMessage(file->given) + " is standard output, where " +
                std::string(text->what) + " goes; " +
                (text->remedy.empty()
                     ? "give " + name + " - to write it there instead of " + std::string(text->what)
                     : std::string(text->remedy)));
        }
        refuseOverRead(**text->target,
                       "standard output, where " + std::string(text->what) + " goes,", read);
    }
    for (const OutputOption& option : outputs)
        if (*option.target) refuseOverRead(**option.target, namedForRecord(option), read);
}

}  // namespace rolldamp::io
