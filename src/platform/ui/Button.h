#pragma once
// A touchable UI element: press, release and click callbacks (a click is a release inside the
// button of a touch that began on it and was not taken over by a scroll view). A disabled
// button ignores touches and draws greyed out. The graphics on the button's object and below
// take its tint (pressed, disabled). Buttons are found by a path of object names for the
// console's `press PATH`.
#include "platform/core/Component.h"

#include <functional>
#include <glm/vec4.hpp>
#include <vector>

namespace tp {

class Button : public Component {
  public:
    using Callback = std::function<void()>;

    bool interactable = true;
    glm::vec4 normalTint{1.0f};
    glm::vec4 pressedTint{0.82f, 0.82f, 0.86f, 1.0f};
    glm::vec4 disabledTint{0.55f, 0.55f, 0.58f, 0.7f};

    void addOnClick(Callback cb) { onClick_.push_back(std::move(cb)); }
    void addOnPress(Callback cb) { onPress_.push_back(std::move(cb)); }
    void addOnRelease(Callback cb) { onRelease_.push_back(std::move(cb)); }
    void clearCallbacks();

    bool isPressed() const { return pressed_; }
    glm::vec4 tint() const;
    // Runs the click callbacks as a tap would (no touch needed).
    void click();

    // UI system side.
    void pointerDown();
    void pointerUp(bool inside);
    void pointerCancel();

    Button();
    ~Button() override;
    void onDisable() override;
    void expose(FieldTable& t) override;
    int64_t id() const { return id_; }
    static Button* fromId(int64_t id);

  private:
    static void run(const std::vector<Callback>& list);
    std::vector<Callback> onClick_, onPress_, onRelease_;
    bool pressed_ = false;
    int64_t id_;
};

} // namespace tp
