#pragma once
// Single-line diagnostic log. Every line goes, exactly as written, to the log file once one is
// open (and to the sink). Standard error is for the person running the game: it shows notices
// (no sound, progress not saved, no window) and, while no log file is open, every line, so
// nothing is lost before set-up or when the file cannot be written; with echo on it shows
// every line as well. Main thread only.
#include <string>
#include <string_view>

namespace tp {

class Log {
  public:
    // Writes one diagnostic line. Fixed texts are used as given; no level prefix is added.
    static void line(std::string_view text);
    // Same, but reported once per distinct text for the life of the process (set-up faults).
    // Bounded: a text over 1 KB is cut (ending "..."), and after 1024 distinct texts one line
    // says so and later new texts are dropped.
    static void once(std::string_view text);
    // A line the person running the game needs to see: on standard error as well as in the file.
    static void notice(std::string_view text);
    static void noticeOnce(std::string_view text);
    // Opens (appends to) the log file; an empty path closes it. False when it cannot be opened:
    // lines then keep going to standard error.
    static bool openFile(const std::string& path);
    // Silences standard error (the file still receives lines); for tests and benchmarks.
    static void setQuiet(bool quiet);
    // Shows every line on standard error, not only notices (--verbose).
    static void setEcho(bool echo);
    // Receives each line as well (tests capture the log through this); nullptr removes it.
    using Sink = void (*)(std::string_view line, void* user);
    static void setSink(Sink sink, void* user);
};

} // namespace tp
