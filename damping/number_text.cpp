/*
 * Writes a double as the shortest decimal text that std::to_chars reads back exactly, into a
 * caller's buffer or a string.
 */
#include "rolldamp/number_text.h"

#include <charconv>

namespace rolldamp {

char* writeShortest(char* first, double value) {
    return std::to_chars(first, first + kShortestTextCapacity, value).ptr;
}

std::string shortestText(double value) {
    char text[kShortestTextCapacity];
    return std::string(text, writeShortest(text, value));
}

}  // namespace rolldamp
