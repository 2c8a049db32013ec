/*
 * Works out where saved data lives and reads or replaces files there through POSIX calls. The
 * folder is resolved anew on each request, so a changed override affects later paths but not
 * strings already handed out. Writing does not create folders: the temporary file is opened beside
 * its target, so createFolder must have succeeded first or the write fails.
 */
#include "platform/storage/Files.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tp {
namespace {

// An empty string means that no override is set. The returned reference lets the setter assign to
// the one shared value.
std::string& folderOverride() {
    static std::string folder;
    return folder;
}

// An unset or empty HOME falls through to the user's password entry, then to the current
// directory.
std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    const passwd* pw = getpwuid(getuid());
    if (pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return ".";
}

// "/a/b" gives "/a", "/b" gives "/" and a bare "b" gives ".", so the result can always be opened
// as a folder.
std::string parentOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool isFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// write() may take fewer bytes than asked: if 4 of 10 are taken, the loop goes on with the other
// 6. Empty input succeeds without a write.
bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

bool syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Unique within the process and across processes (pid), so two writers never share a temp file.
std::string tempNameFor(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

} // namespace

std::string Files::dataFolder() {
    if (!folderOverride().empty()) return folderOverride();
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are invalid for XDG_DATA_HOME and must be ignored.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/thumpalong";
    return homeFolder() + "/.local/share/thumpalong";
}

// Trailing slashes are dropped, so "/tmp/x//" becomes "/tmp/x", while "/" alone stays.
void Files::setDataFolderOverride(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    folderOverride() = std::move(folder);
}

std::string Files::inDataFolder(std::string_view name) {
    std::string path = dataFolder();
    path += '/';
    path += name;
    return path;
}

bool Files::createFolder(const std::string& path) {
    if (path.empty()) return false;
    if (isFolder(path)) return true;
    // Makes each prefix in turn: "/a/b" tries "/a", then "/a/b". Starting at 1 keeps a leading
    // slash from giving an empty prefix.
    for (std::size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos != path.size() && path[pos] != '/') continue;
        const std::string part = path.substr(0, pos);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    // EEXIST is also reported for a plain file of that name, so the end result is checked again.
    return isFolder(path);
}

bool Files::writeFileAtomic(const std::string& path, std::string_view bytes) {
    if (path.empty() || path.back() == '/') return false;
    const std::string temp = tempNameFor(path);
    // O_EXCL makes a leftover file of the same name an error instead of writing into it.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    // close() comes first in the expression so the descriptor is released even after a failed
    // write.
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // The rename is only durable once the folder entry is on disk.
    syncFolder(parentOf(path));
    return true;
}

bool Files::readFile(const std::string& path, std::string& out, std::size_t maxBytes) {
    out.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // Folders and devices are refused here, and an oversized file before any of it is read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return false;
    }
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // Checked again per chunk because the file may grow after fstat; exactly maxBytes is still
        // accepted.
        if (n < 0 || out.size() + static_cast<std::size_t>(n) > maxBytes) {
            ::close(fd);
            out.clear();
            return false;
        }
        if (n == 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

bool Files::exists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

} // namespace tp
