#pragma once
// The one diagnostic output: a line with its source file and line, sent to stderr and to the
// global log signal. What goes wrong is logged with LOG_MESSAGE; what normal work does (a file
// read, a group set up) with LOG_DEBUG, whose lines reach stderr only when the environment sets
// ZODERUD_DEBUG (to anything but "0"), so that a normal start prints nothing.
#include <string>

#include "app/sigslot.h"

// Every logged line is emitted here as well; receivers get their own copy of the text.
sigslot::signal1<std::string>& globalLogSignal();

// printf-style; the format is always a literal of the caller's, never text from data.
// At most 511 characters of a line survive. Returns 0.
int logMessage(const char* format, const char* sourceFile, int line, ...) __attribute__((format(printf, 1, 4)));

// As logMessage, for a diagnostic of normal work: on the signal always, on stderr only when
// debugLogging() holds.
int logDebug(const char* format, const char* sourceFile, int line, ...) __attribute__((format(printf, 1, 4)));

// Whether debug lines reach stderr: ZODERUD_DEBUG is set and is not "0" (read at each call).
bool debugLogging();

// Path of a source file below "source/", as the log line names it.
constexpr const char* sourceRelativePath(const char* path) {
    const char* found = path;
    for (const char* p = path; *p; ++p) {
        if (p[0] == 's' && p[1] == 'o' && p[2] == 'u' && p[3] == 'r' && p[4] == 'c' && p[5] == 'e' &&
            p[6] == '/' && (p == path || p[-1] == '/')) {
            found = p + 7;
        }
    }
    return found;
}

#define LOG_MESSAGE(format, ...) logMessage(format, sourceRelativePath(__FILE__), __LINE__ __VA_OPT__(, ) __VA_ARGS__)
#define LOG_DEBUG(format, ...) logDebug(format, sourceRelativePath(__FILE__), __LINE__ __VA_OPT__(, ) __VA_ARGS__)
