#include "platform/core/Log.h"

#include <cstdio>
#include <set>

namespace tp {
namespace {
FILE* g_file = nullptr;
bool g_quiet = false;
bool g_echo = false;
Log::Sink g_sink = nullptr;
void* g_sinkUser = nullptr;

bool firstTime(std::string_view text) {
    static std::set<std::string, std::less<>> seen;
    if (seen.find(text) != seen.end()) return false;
    seen.emplace(text);
    return true;
}

void writeLine(FILE* f, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fputc('\n', f);
}

void write(std::string_view text, bool forThePlayer) {
    if (!g_quiet && (forThePlayer || g_echo || !g_file)) writeLine(stderr, text);
    if (g_file) {
        writeLine(g_file, text);
        std::fflush(g_file);
    }
    if (g_sink) g_sink(text, g_sinkUser);
}
} // namespace

void Log::line(std::string_view text) {
    write(text, false);
}

void Log::once(std::string_view text) {
    if (firstTime(text)) write(text, false);
}

void Log::notice(std::string_view text) {
    write(text, true);
}

void Log::noticeOnce(std::string_view text) {
    if (firstTime(text)) write(text, true);
}

bool Log::openFile(const std::string& path) {
    if (g_file) std::fclose(g_file);
    g_file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
    return path.empty() || g_file;
}

void Log::setQuiet(bool quiet) {
    g_quiet = quiet;
}

void Log::setEcho(bool echo) {
    g_echo = echo;
}

void Log::setSink(Sink sink, void* user) {
    g_sink = sink;
    g_sinkUser = user;
}

} // namespace tp
