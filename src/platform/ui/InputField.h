#pragma once
// A one-line text field: tapping it focuses it and typed text goes in (backspace deletes, enter
// ends editing); tapping elsewhere also ends editing. Shows its text in textComponent, or the
// placeholder while empty. On a phone the platform keyboard would open here.
#include "platform/core/Component.h"

#include <functional>
#include <string>

namespace tp {

class Text;

class InputField : public Component {
  public:
    Text* textComponent = nullptr;
    std::string placeholder = "";
    int characterLimit = 0; // 0 = no limit, counted in characters (code points)
    std::function<void(const std::string&)> onValueChanged;
    std::function<void(const std::string&)> onEndEdit;

    const std::string& text() const { return text_; }
    void setText(std::string text);
    bool focused() const { return focused_; }
    void focus();
    void endEdit();

    // UI system side: applies typed text to the focused field.
    void takeTyping();

    void start() override { refresh(); }
    void update() override;
    void onDisable() override;
    void expose(FieldTable& t) override;

  private:
    void refresh();
    std::string text_;
    bool focused_ = false;
};

} // namespace tp
