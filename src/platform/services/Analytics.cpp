#include "platform/services/Analytics.h"

#include "platform/core/Log.h"
#include "platform/storage/Files.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace tp {
namespace {

constexpr const char* kFileName = "analytics.jsonl";

bool g_failureLogged = false;

std::string utcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

void reportFailure(const std::string& what) {
    if (g_failureLogged) return;
    g_failureLogged = true;
    Log::line("Analytics: events are not recorded (" + what + ")");
}

// Writes the whole line with O_APPEND in one call, so earlier lines are never touched; a short
// write is retried for the rest.
bool appendLine(const std::string& path, const std::string& line) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return reportFailure(path + ": " + std::strerror(errno)), false;
    size_t done = 0;
    bool ok = true;
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            reportFailure(path + ": " + std::strerror(errno));
            ok = false;
            break;
        }
        done += size_t(n);
    }
    ::close(fd);
    return ok;
}

void record(nlohmann::ordered_json event) {
    const std::string folder = Files::dataFolder();
    if (!Files::createFolder(folder)) return reportFailure("cannot create " + folder);
    event["time"] = utcNow();
    // Invalid UTF-8 in a caller's text is replaced rather than thrown on.
    std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    line += '\n';
    // After a recovery the next failure is worth a line again.
    if (appendLine(folder + "/" + kFileName, line)) g_failureLogged = false;
}

} // namespace

std::string Analytics::filePath() {
    return Files::inDataFolder(kFileName);
}

void Analytics::initialise() {
    record({{"event", "initialise"}});
}

void Analytics::levelStart(std::string_view level) {
    record({{"event", "level_start"}, {"level", level}});
}

void Analytics::levelComplete(std::string_view level, float points, std::string_view death) {
    nlohmann::ordered_json e = {{"event", "level_complete"}, {"level", level}};
    // JSON has no infinity or NaN; such a score is recorded as null.
    e["points"] = std::isfinite(points) ? nlohmann::ordered_json(points) : nlohmann::ordered_json(nullptr);
    e["death"] = death;
    record(std::move(e));
}

void Analytics::levelQuit(std::string_view level) {
    record({{"event", "level_quit"}, {"level", level}});
}

} // namespace tp
