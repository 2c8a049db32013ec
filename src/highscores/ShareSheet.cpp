/*
 * Turns share and link requests into log lines, leaving out the last separator when no file is
 * attached.
 */
#include "highscores/ShareSheet.h"

#include "platform/core/Log.h"

using namespace tp;

void ShareSheet::share(const std::string& subject, const std::string& text, const std::string& file) {
    Log::line("Share: " + subject + " | " + text + (file.empty() ? std::string() : " | " + file));
}

void ShareSheet::openUrl(const std::string& address) {
    Log::line("Open link: " + address);
}
