#pragma once
// printf style into a string.
#include <stdarg.h>

#include <string>

std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string vformatted(const char* format, va_list arguments);
