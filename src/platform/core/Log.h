#pragma once
// Single-line diagnostic log: every line goes to standard error and, once a log file is opened,
// to that file too. Main thread only.
#include <string>
#include <string_view>

namespace tp {

class Log {
  public:
    // Writes one line. Fixed texts are used as given; no level prefix is added.
    static void line(std::string_view text);
    // Same, but reported once per distinct text for the life of the process (set-up faults).
    static void once(std::string_view text);
    // Opens (appends to) the log file; an empty path closes it.
    static void openFile(const std::string& path);
    // Silences standard error (the file still receives lines); for tests and benchmarks.
    static void setQuiet(bool quiet);
    // Receives each line as well (tests capture the log through this); nullptr removes it.
    using Sink = void (*)(std::string_view line, void* user);
    static void setSink(Sink sink, void* user);
};

} // namespace tp
