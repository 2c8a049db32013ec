#pragma once
// The analytics service as the desktop build has it: every event is appended as one JSON line
// to "analytics.jsonl" in the saved-data folder (Files::dataFolder), for example
//
//   {"event":"level_complete","level":"World 1","points":1250.0,"death":"stok","time":"2026-12-22T19:50:01Z"}
//
// Events: "initialise", "level_start", "level_complete" (with "points" and "death"),
// "level_quit". Each call opens the file for appending, writes its line in one write and closes
// it, so it never waits on anything but the local file system and never corrupts earlier lines.
// A failure (no folder, no permission) is logged once, until a write succeeds again, and the
// event dropped; the game goes on.
// Main thread only.
#include <string>
#include <string_view>

namespace tp {

class Analytics {
  public:
    static void initialise();
    static void levelStart(std::string_view level);
    static void levelComplete(std::string_view level, float points, std::string_view death);
    static void levelQuit(std::string_view level);

    // The file the events go to.
    static std::string filePath();
};

} // namespace tp
