/*
 * Runs HTTP GET and form POST requests on libcurl's multi interface. start() files a request under
 * a new handle and gives it to curl; poll() moves the transfers along, turns finished ones into
 * results and then runs their callbacks on the caller's thread. Requests that cannot start are
 * queued with an error for the same delivery, so a callback is not run from inside get() or
 * post(). poll() has to be called regularly for transfers to progress, and a cancelled request
 * gets no callback.
 */
#include "platform/http/Http.h"

#include "platform/core/Log.h"

#include <cstdlib>
#include <curl/curl.h>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace tp {
namespace {

const char* kNoNetwork = "no network: HTTP requests are disabled (null backend)";
const char* kNoLibrary = "HTTP is unavailable: libcurl could not be started";

// curl's global state belongs to the process, not to one Http, so it is set up once however many
// are created.
void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

const char* systemCaPath() {
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    return info && info->capath ? info->capath : "/etc/ssl/certs";
}

bool unreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '*';
}

void encodeInto(std::string& out, const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    // Bytes are taken as unsigned, since a negative char would give a negative index into hex.
    // Encoding goes byte by byte: & (0x26) becomes %26, and a two-byte UTF-8 character becomes two
    // escapes.
    for (unsigned char c : text) {
        if (unreserved(c)) {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
}

// A proxy from the environment still applies, but never to this machine's own addresses.
std::string loopbackNoProxy() {
    // Setting CURLOPT_NOPROXY overrides curl's own reading of the environment variable, so the
    // value found there has to be appended here.
    std::string list = "localhost,127.0.0.1,::1";
    const char* env = std::getenv("no_proxy");
    if (!env || !*env) env = std::getenv("NO_PROXY");
    if (env && *env) list += std::string(",") + env;
    return list;
}

} // namespace

struct Http::Impl {
    struct Request {
        Handle handle = 0;
        CURL* easy = nullptr;
        // curl keeps a pointer to this text, not a copy, so it must stay unchanged while the
        // transfer runs.
        std::string postData;
        Callback done;
        HttpResult result;
        std::size_t maxReply = 0;
        bool tooLarge = false;
        bool headersEnded = false; // the blank line after the last (final) header block arrived
        char errorBuffer[CURL_ERROR_SIZE] = {};
    };

    HttpSettings settings;
    std::string noProxy = loopbackNoProxy();
    CURLM* multi = nullptr;
    Handle nextHandle = 1;
    // Held by pointer because curl is given the address of each Request, which must not move when
    // the map grows.
    std::unordered_map<Handle, std::unique_ptr<Request>> requests;
    std::vector<Handle> finished; // ready for their callback, in finishing order
    std::vector<Handle> delivering;

    // Easy handles have to leave the multi handle before it is cleaned up. Requests still open are
    // dropped without a callback.
    ~Impl() {
        for (auto& [h, r] : requests) release(*r);
        if (multi) curl_multi_cleanup(multi);
    }

    void release(Request& r) {
        if (!r.easy) return;
        curl_multi_remove_handle(multi, r.easy);
        curl_easy_cleanup(r.easy);
        r.easy = nullptr;
    }

    static size_t write(char* data, size_t size, size_t count, void* user) {
        auto& r = *static_cast<Request*>(user);
        const size_t n = size * count;
        if (r.result.body.size() + n > r.maxReply) {
            // curl reports the abort only as a write error; the flag lets finish() name the real
            // cause. With a limit of 10 and 8 bytes held, 2 more are accepted and 3 more abort.
            r.tooLarge = true;
            return 0; // aborts the transfer
        }
        r.result.body.append(data, n);
        return n;
    }

    // A reply cut before the blank line that ends its headers is incomplete, whatever its status
    // line said; curl reports some of those cuts as a finished transfer.
    static size_t header(char* data, size_t size, size_t count, void* user) {
        auto& r = *static_cast<Request*>(user);
        const std::string_view line(data, size * count);
        if (line.starts_with("HTTP/"))
            r.headersEnded = false; // a new block: an interim (1xx) reply was followed by another
        else if (line == "\r\n" || line == "\n")
            r.headersEnded = true;
        return size * count;
    }

    Handle start(const std::string& url, const HttpForm* form, Callback done) {
        auto r = std::make_unique<Request>();
        // Handles count up from 1 and are not reused, so an old handle does not reach a newer
        // request.
        r->handle = nextHandle++;
        r->done = std::move(done);
        r->maxReply = settings.maxReplyBytes;
        const Handle h = r->handle;
        Request& req = *r;
        requests.emplace(h, std::move(r));
        if (!settings.network) return failNow(req, kNoNetwork);
        if (!multi) return failNow(req, kNoLibrary);
        req.easy = curl_easy_init();
        if (!req.easy) return failNow(req, "cannot create an HTTP request");
        configure(req, url, form);
        if (curl_multi_add_handle(multi, req.easy) != CURLM_OK)
            return failNow(req, "cannot start the HTTP request");
        return h;
    }

    void configure(Request& req, const std::string& url, const HttpForm* form) {
        CURL* e = req.easy;
        curl_easy_setopt(e, CURLOPT_URL, url.c_str());
        curl_easy_setopt(e, CURLOPT_PRIVATE, &req);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, req.errorBuffer);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::write);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &req);
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Impl::header);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, &req);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // Settings are read as a request starts, so later changes leave running transfers alone.
        // curl takes whole milliseconds: 2.5 seconds become 2500, and a fraction of a millisecond
        // becomes 0, which means no overall limit.
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.timeoutSeconds * 1000));
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(settings.connectTimeoutSeconds * 1000));
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!settings.extraCaFile.empty()) {
            // The file is read as well as the system's certificate folder, not instead of it.
            curl_easy_setopt(e, CURLOPT_CAINFO, settings.extraCaFile.c_str());
            curl_easy_setopt(e, CURLOPT_CAPATH, systemCaPath());
        }
        curl_easy_setopt(e, CURLOPT_USERAGENT, "thumpalong");
        curl_easy_setopt(e, CURLOPT_NOPROXY, noProxy.c_str());
        // A null form means GET; an empty one still sends a POST, with an empty body.
        if (form) {
            req.postData = formEncode(*form);
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.postData.size()));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, req.postData.c_str());
        }
    }

    Handle failNow(Request& req, const char* why) {
        req.result.error = why;
        // Queued like a finished transfer, so the caller has the handle before the callback runs
        // in poll().
        finished.push_back(req.handle);
        return req.handle;
    }

    void collect() {
        if (!multi) return;
        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Request* req = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &req);
            if (!req) continue;
            // The message is no longer valid once finish() removes the easy handle, so the result
            // code is passed by value.
            finish(*req, msg->data.result);
        }
    }

    void finish(Request& req, CURLcode code) {
        HttpResult& res = req.result;
        if (code == CURLE_OK && !req.headersEnded) {
            res.status = 0;
            res.body.clear();
            res.error = "incomplete reply: the connection closed inside the headers";
        } else if (code == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(req.easy, CURLINFO_RESPONSE_CODE, &status);
            // An error status is still a finished reply: a 404 arrives as status 404 with its
            // body. Redirects are not followed, so a 302 is delivered as it came.
            res.status = static_cast<int>(status);
        } else {
            res.status = 0;
            res.body.clear();
            if (req.tooLarge) {
                res.error = "reply larger than " + std::to_string(req.maxReply) + " bytes";
            } else {
                res.error = curl_easy_strerror(code);
                if (req.errorBuffer[0]) res.error += std::string(": ") + req.errorBuffer;
            }
        }
        release(req);
        finished.push_back(req.handle);
    }

    // Callbacks may start or cancel requests; a request cancelled meanwhile is skipped.
    void deliver() {
        // Requests that fail to start inside a callback land in the emptied finished list and wait
        // for the next poll().
        delivering.swap(finished);
        for (Handle h : delivering) {
            auto it = requests.find(h);
            if (it == requests.end()) continue;
            // Taken out of the map before the call, so for its own callback the request is gone:
            // cancel() returns false and pending() does not count it.
            std::unique_ptr<Request> req = std::move(it->second);
            requests.erase(it);
            if (req->done) req->done(req->result);
        }
        delivering.clear();
    }
};

Http::Http(HttpSettings settings) : impl_(std::make_unique<Impl>()) {
    impl_->settings = std::move(settings);
    if (impl_->settings.network) {
        globalInit();
        impl_->multi = curl_multi_init();
        if (!impl_->multi) Log::once(kNoLibrary);
    }
}

// Requests made on this one fail at the next poll() with the kNoNetwork text.
Http Http::null() {
    HttpSettings s;
    s.network = false;
    return Http(s);
}

Http::~Http() = default;
Http::Http(Http&&) noexcept = default;
Http& Http::operator=(Http&&) noexcept = default;

Http::Handle Http::get(const std::string& url, Callback done) {
    return impl_->start(url, nullptr, std::move(done));
}

Http::Handle Http::post(const std::string& url, const HttpForm& form, Callback done) {
    return impl_->start(url, &form, std::move(done));
}

// A finished request can still be cancelled until its callback is due; its handle stays queued and
// deliver() skips it.
bool Http::cancel(Handle h) {
    auto it = impl_->requests.find(h);
    if (it == impl_->requests.end()) return false;
    impl_->release(*it->second);
    impl_->requests.erase(it);
    return true;
}

void Http::poll() {
    if (impl_->requests.empty()) {
        impl_->finished.clear(); // only cancelled ones can be left
        return;
    }
    impl_->collect();
    impl_->deliver();
}

// Counts finished requests whose callback has not run yet as well as open ones.
std::size_t Http::pending() const {
    return impl_->requests.size();
}

void Http::setTimeout(double seconds) {
    impl_->settings.timeoutSeconds = seconds;
}

void Http::setExtraCaFile(std::string path) {
    impl_->settings.extraCaFile = std::move(path);
}

const HttpSettings& Http::settings() const {
    return impl_->settings;
}

// Entries keep the form's order: a with the value 1 2 and b with x&y give a=1+2&b=x%26y.
std::string Http::formEncode(const HttpForm& form) {
    std::string out;
    for (const auto& [name, value] : form) {
        if (!out.empty()) out += '&';
        encodeInto(out, name);
        out += '=';
        encodeInto(out, value);
    }
    return out;
}

} // namespace tp
