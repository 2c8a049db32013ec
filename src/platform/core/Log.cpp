#include "platform/core/Log.h"

#include <cstdio>
#include <set>

namespace tp {
namespace {
FILE* g_file = nullptr;
bool g_quiet = false;
Log::Sink g_sink = nullptr;
void* g_sinkUser = nullptr;
std::set<std::string, std::less<>>& onceSeen() {
    static std::set<std::string, std::less<>> seen;
    return seen;
}
} // namespace

void Log::line(std::string_view text) {
    if (!g_quiet) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (g_file) {
        std::fwrite(text.data(), 1, text.size(), g_file);
        std::fputc('\n', g_file);
        std::fflush(g_file);
    }
    if (g_sink) g_sink(text, g_sinkUser);
}

void Log::once(std::string_view text) {
    auto& seen = onceSeen();
    if (seen.find(text) != seen.end()) return;
    seen.emplace(text);
    line(text);
}

void Log::openFile(const std::string& path) {
    if (g_file) std::fclose(g_file);
    g_file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

void Log::setQuiet(bool quiet) {
    g_quiet = quiet;
}

void Log::setSink(Sink sink, void* user) {
    g_sink = sink;
    g_sinkUser = user;
}

} // namespace tp
