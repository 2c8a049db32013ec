#pragma once
// Asynchronous HTTP for the game: GET, and POST of url-encoded form fields. Nothing blocks the
// caller: transfers advance in poll(), called once per frame, and each request's callback runs
// inside poll() on the caller's thread, exactly once, unless the request was cancelled (then
// never). Certificate validation is always on. One Http per thread; main thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tp {

struct HttpResult {
    int status = 0;    // the reply's HTTP status, 0 when no reply arrived
    std::string body;  // the reply body as received
    std::string error; // empty when a reply arrived (whatever its status), otherwise why not
    bool ok() const { return error.empty() && status >= 200 && status < 300; }
};

// Form fields in the order they are sent.
using HttpForm = std::vector<std::pair<std::string, std::string>>;

struct HttpSettings {
    double timeoutSeconds = 20; // the whole request, connection included
    double connectTimeoutSeconds = 10;
    std::string
        extraCaFile; // PEM certificate(s) trusted besides the system's, e.g. a self-hosted server's CA
    std::size_t maxReplyBytes = 1 << 20; // a longer reply fails the request
    bool network = true;                 // false selects the null backend: every request fails
};

class Http {
  public:
    using Handle = std::uint64_t; // 0 never names a request
    using Callback = std::function<void(const HttpResult&)>;

    explicit Http(HttpSettings settings = {});
    // No network at all: each request fails (in the next poll) with a clear error.
    static Http null();
    ~Http();
    Http(Http&&) noexcept;
    Http& operator=(Http&&) noexcept;

    Handle get(const std::string& url, Callback done);
    // Sends `form` as application/x-www-form-urlencoded.
    Handle post(const std::string& url, const HttpForm& form, Callback done);
    // Drops a pending request; its callback will not run. False when `h` is not pending.
    bool cancel(Handle h);
    // Advances transfers and runs the callbacks of finished requests. Never waits.
    void poll();
    std::size_t pending() const;

    // Settings apply to requests started afterwards.
    void setTimeout(double seconds);
    void setExtraCaFile(std::string path);
    const HttpSettings& settings() const;

    // Standard HTML form encoding: unreserved characters as they are, space as "+", every other
    // byte as %XX; fields joined with "&".
    static std::string formEncode(const HttpForm& form);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tp
