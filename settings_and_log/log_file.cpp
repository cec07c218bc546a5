#include "settings_and_log/log_file.h"

#include <stdarg.h>
#include <stdio.h>
#include <windows.h>

const char LogFileName[] = "Glide2xLog.txt";

static HANDLE logFile = INVALID_HANDLE_VALUE;

enum : int { MessageBufferLength = 1024 };

bool openLogFile() {
    // Readers may look while the host runs; no second writer may open it.
    logFile = CreateFileA(LogFileName, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                          nullptr);
    return logFile != INVALID_HANDLE_VALUE;
}

int logMessage(const char* format, ...) {
    if (logFile == INVALID_HANDLE_VALUE) return 0;

    char message[MessageBufferLength];
    va_list arguments;
    va_start(arguments, format);
    int length = vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    if (length < 0) return 0;
    if (length > MessageBufferLength - 1) length = MessageBufferLength - 1;

    DWORD written = 0;
    WriteFile(logFile, message, static_cast<DWORD>(length), &written, nullptr);
    // On disk before returning: the first line must survive a host that dies.
    FlushFileBuffers(logFile);
    return length;
}

void closeLogFile() {
    if (logFile != INVALID_HANDLE_VALUE) CloseHandle(logFile);
    logFile = INVALID_HANDLE_VALUE;
}
