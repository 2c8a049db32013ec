#pragma once
// Helpers for tests and benchmarks that run real processes on loopback: a temp folder, a free
// port, a child process started without a shell, and a private redis-server.
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <hiredis.h>
#include <netinet/in.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tp::testing {

class TempDir {
  public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tp-test-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// A port that was free a moment ago on 127.0.0.1.
inline int freePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

class ChildProcess {
  public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ~ChildProcess() { stop(SIGKILL); }

    // Starts `argv[0]` (looked up on PATH) with stdout/stderr sent to `logFile` when given.
    bool start(const std::vector<std::string>& argv, const std::string& logFile = {}) {
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!logFile.empty()) {
            posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                             0644);
            posix_spawn_file_actions_adddup2(&actions, 1, 2);
        }
        const int rc = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) pid_ = -1;
        return pid_ > 0;
    }
    bool running() {
        if (pid_ <= 0) return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            status_ = status;
            return false;
        }
        return true;
    }
    // Sends `sig` and waits for the exit; returns the wait status (-1 when not running).
    int stop(int sig = SIGTERM) {
        if (pid_ <= 0) return status_;
        kill(pid_, sig);
        return wait();
    }
    int wait() {
        if (pid_ <= 0) return status_;
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        status_ = status;
        return status;
    }
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
    int status_ = -1;
};

// Runs a program to completion and returns its exit code and output.
inline int runProgram(const std::vector<std::string>& argv, std::string& output, const std::string& logFile) {
    ChildProcess p;
    if (!p.start(argv, logFile)) return -1;
    const int status = p.wait();
    output.clear();
    if (FILE* f = std::fopen(logFile.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) output.append(buf, n);
        std::fclose(f);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A self-signed certificate for 127.0.0.1 made with the openssl tool; 0 on success.
inline int makeSelfSignedCertificate(const std::string& keyFile, const std::string& certFile, std::string& output,
                                     const std::string& logFile) {
    return runProgram({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                       "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", keyFile, "-out",
                       certFile},
                      output, logFile);
}

// A private redis-server on a free loopback port with its files in a temp folder; stopped and
// removed on destruction.
class RedisServer {
  public:
    bool start() {
        for (int attempt = 0; attempt < 5 && !ready(); ++attempt) {
            port_ = freePort();
            proc_.start({"redis-server", "--port", std::to_string(port_), "--bind", "127.0.0.1", "--dir",
                         dir_.path(), "--save", "", "--appendonly", "no", "--protected-mode", "yes"},
                        dir_.file("redis.log"));
            for (int i = 0; i < 200 && proc_.running() && !ready(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (!ready()) proc_.stop(SIGKILL);
        }
        return ready();
    }
    int port() const { return port_; }
    pid_t pid() const { return proc_.pid(); }
    std::string url(int db = 0) const {
        return "redis://127.0.0.1:" + std::to_string(port_) + "/" + std::to_string(db);
    }
    // Empties every database.
    bool flush() { return command("FLUSHALL"); }
    bool command(const char* cmd) {
        redisContext* c = redisConnect("127.0.0.1", port_);
        bool ok = false;
        if (c && !c->err) {
            auto* r = static_cast<redisReply*>(redisCommand(c, cmd));
            ok = r && r->type != REDIS_REPLY_ERROR;
            freeReplyObject(r);
        }
        redisFree(c);
        return ok;
    }

  private:
    bool ready() { return port_ > 0 && proc_.running() && command("PING"); }
    TempDir dir_;
    ChildProcess proc_;
    int port_ = 0;
};

} // namespace tp::testing
