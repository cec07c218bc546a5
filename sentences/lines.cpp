#include "sentences/lines.h"

#include <stdarg.h>

#include "strings/formatted.h"
#include "texts/translated_text.h"

void addLine(std::vector<std::string>& lines, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string text = vformatted(format, arguments);
    va_end(arguments);
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            return;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::string listedNames(const std::vector<std::string>& names) {
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i == 0) {
            text = names[i];
        } else {
            text = translated(i + 1 == names.size() ? IDS_FIND_LIST_PAIR : IDS_FIND_LIST_MORE, {text, names[i]});
        }
    }
    return text;
}

std::string listedNames(const std::vector<const char*>& names) {
    return listedNames(std::vector<std::string>(names.begin(), names.end()));
}
