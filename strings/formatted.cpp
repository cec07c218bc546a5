/*
 * Formats printf style by running vsnprintf twice, first to measure, then to write.
 */
#include "strings/formatted.h"

#include <stdio.h>

std::string vformatted(const char* format, va_list arguments) {
    // Measuring uses up a va_list, so it gets a copy and `arguments` stays fresh for the writing
    // pass.
    va_list again;
    va_copy(again, arguments);
    const int length = vsnprintf(nullptr, 0, format, again);
    va_end(again);
    // Negative means a formatting error.
    if (length <= 0) return "";
    std::string text(static_cast<size_t>(length) + 1, '\0');
    vsnprintf(&text[0], text.size(), format, arguments);
    text.resize(static_cast<size_t>(length));
    return text;
}

std::string formatted(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text = vformatted(format, arguments);
    va_end(arguments);
    return text;
}
