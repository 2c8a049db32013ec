/*
 * These guards change process or disk state when built and undo it when destroyed. None can be
 * copied, so each undoing runs once. The environment guard puts back the earlier value, but the
 * log guard resets the sink to null and quiet to false whatever they were before, so keep one log
 * capture alive at a time.
 */
#pragma once
// A fresh folder per test, removed afterwards, and a capture of the log lines written meanwhile.
#include "platform/core/Log.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tp::test {

// Sets or unsets an environment variable for the life of the object.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        // Copied before the change, since setenv may invalidate the pointer getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~EnvVar() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    // The pointer is kept, not the text, so the name must outlive the object; a literal does.
    const char* name_;
    std::optional<std::string> old_;
};

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tp_storage_XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in pattern. On failure path_ stays empty,
        // and the destructor then removes nothing.
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // Names of the entries directly in the folder.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        std::error_code ignored;
        // With an error code a folder that can't be opened gives an empty list instead of
        // throwing. The order of entries is unspecified, so sort before comparing several.
        for (const auto& entry : std::filesystem::directory_iterator(path_, ignored))
            names.push_back(entry.path().filename().string());
        return names;
    }

private:
    std::string path_;
};

class LogCapture {
public:
    LogCapture() {
        Log::setQuiet(true);
        Log::setSink(&LogCapture::receive, this);
    }
    ~LogCapture() {
        Log::setSink(nullptr, nullptr);
        Log::setQuiet(false);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    void clear() { lines_.clear(); }

private:
    static void receive(std::string_view line, void* user) {
        static_cast<LogCapture*>(user)->lines_.emplace_back(line);
    }
    std::vector<std::string> lines_;
};

} // namespace tp::test
