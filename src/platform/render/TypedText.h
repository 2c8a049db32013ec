#pragma once
// Text typed on the keyboard this frame, for the focused text field: UTF-8 characters plus the
// editing keys. The window fills it; the UI takes it. Main thread only.
#include <string>

namespace tp {

class TypedText {
  public:
    static void append(const std::string& utf8) { text_ += utf8; }
    static void pressBackspace() { ++backspaces_; }
    static void pressSubmit() { submit_ = true; }
    // Takes what was typed since the last call.
    static std::string take(int& backspaces, bool& submit) {
        std::string t;
        t.swap(text_);
        backspaces = backspaces_;
        submit = submit_;
        backspaces_ = 0;
        submit_ = false;
        return t;
    }
    // The window starts and stops the platform's text input with this.
    static inline bool wanted = false;

  private:
    static inline std::string text_;
    static inline int backspaces_ = 0;
    static inline bool submit_ = false;
};

} // namespace tp
