#include "app/log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

sigslot::signal1<std::string>& globalLogSignal() {
    // A function-local static is built on its first call, so a line logged while other statics are
    // still being set up still finds the signal.
    static sigslot::signal1<std::string> signal;
    return signal;
}

namespace {

__attribute__((format(printf, 2, 0))) void logLine(bool toStderr, const char* format, const char* sourceFile, int line,
                                                   va_list args) {
    if (!format) format = "";
    char message[512];
    std::vsnprintf(message, sizeof message, format, args);

    std::string text = std::string(sourceFile ? sourceFile : "") + "(" + std::to_string(line) + "): " + message;
    const std::size_t formatLength = std::strlen(format);
    // A newline ends every line unless the format already ends with one; a null or empty format
    // gives the bare prefix plus a newline.
    if (formatLength == 0 || format[formatLength - 1] != '\n') text += '\n';
    // The line is kept to what fits the 512-byte buffer; a cut line loses its newline.
    if (text.size() > 511) text.resize(511);

    globalLogSignal().emit(text);
    if (toStderr) std::fputs(text.c_str(), stderr);
}

} // namespace

bool debugLogging() {
    const char* value = std::getenv("ZODERUD_DEBUG");
    // Unset, empty and "0" keep debug lines off stderr; any other value, "no" included, turns them
    // on.
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

int logMessage(const char* format, const char* sourceFile, int line, ...) {
    va_list args;
    va_start(args, line);
    logLine(true, format, sourceFile, line, args);
    va_end(args);
    return 0;
}

int logDebug(const char* format, const char* sourceFile, int line, ...) {
    va_list args;
    va_start(args, line);
    logLine(debugLogging(), format, sourceFile, line, args);
    va_end(args);
    return 0;
}
