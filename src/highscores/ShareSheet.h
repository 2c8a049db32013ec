#pragma once
// The share sheet and the system browser as this desktop build has them: each request is one
// log line saying what would be shared or opened. Nothing leaves the machine.
#include <string>

class ShareSheet {
  public:
    // "Share: <subject> | <text>" plus " | <file>" when a file is attached.
    static void share(const std::string& subject, const std::string& text, const std::string& file = {});
    // "Open link: <address>".
    static void openUrl(const std::string& address);
};
