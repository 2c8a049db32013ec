#include "platform/core/Log.h"

#include <cstdio>
#include <optional>
#include <set>
#include <string>

namespace tp {
namespace {
FILE* g_file = nullptr;
bool g_quiet = false;
bool g_echo = false;
Log::Sink g_sink = nullptr;
void* g_sinkUser = nullptr;

// One-time lines come from set-up faults and from malformed text that may arrive from outside
// (a high-score reply), so what is kept and written is bounded: a line is cut to a length no
// message of ours reaches, and past a count of distinct lines the rest are dropped, once said.
constexpr size_t kOnceLineBytes = 1024;
constexpr size_t kOnceDistinct = 1024;
constexpr std::string_view kCut = "...";

std::string_view boundedOnce(std::string_view text) {
    if (text.size() <= kOnceLineBytes) return text;
    size_t end = kOnceLineBytes - kCut.size();
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end; // whole UTF-8 characters
    return text.substr(0, end);
}

// The text to write the first time text is seen, or nullopt when it was seen (or is dropped).
std::optional<std::string> firstTime(std::string_view text) {
    static std::set<std::string, std::less<>> seen;
    static bool full = false;
    const std::string_view kept = boundedOnce(text);
    std::string line(kept);
    if (kept.size() < text.size()) line += kCut;
    if (seen.find(line) != seen.end()) return std::nullopt;
    if (seen.size() >= kOnceDistinct) {
        if (full) return std::nullopt;
        full = true;
        return std::string("log: too many distinct one-time messages; later ones are not shown");
    }
    seen.insert(line);
    return line;
}

void writeLine(FILE* f, std::string_view text) {
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), f); // an empty view may hold no pointer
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
    if (const auto first = firstTime(text)) write(*first, false);
}

void Log::notice(std::string_view text) {
    write(text, true);
}

void Log::noticeOnce(std::string_view text) {
    if (const auto first = firstTime(text)) write(*first, true);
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
