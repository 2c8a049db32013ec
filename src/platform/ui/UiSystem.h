#pragma once
// Lays out every canvas of the scene, routes touches to buttons, joysticks, scroll views and
// text fields, and draws the UI (plus the immediate overlay) into the render system's overlay.
// Runs in the scene's animate step, after the frame's updates, so a button's callbacks see
// this frame's touches. Without a render system (null renderer, tests) layout and touches work
// the same; only nothing is drawn.
#include "platform/core/SceneObject.h"
#include "platform/core/SceneSystem.h"
#include "platform/render/DrawList2D.h"

#include <glm/mat3x3.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace tp {

class Scene;
class SceneObject;
class RectTransform;
class Button;
class Joystick;
class ScrollRect;
class CanvasGroup;
class InputField;
class RenderSystem;

class UiSystem : public SceneSystem, public OverlaySource {
  public:
    explicit UiSystem(RenderSystem* render = nullptr);
    ~UiSystem() override;

    void beginFrame(Scene& scene) override;
    void animate(Scene& scene, float dt) override;
    void buildOverlay(DrawList2D& out, glm::ivec2 screenPixels) override;

    // Computes every rectangle for the screen size (animate does this each frame).
    void layout(Scene& scene, glm::ivec2 screen);
    // Appends the laid-out UI to a draw list (buildOverlay does this for the renderer).
    void draw(DrawList2D& out);
    size_t elementCount() const { return entries_.size(); }

    // The button at a path of object names from a canvas root ("Canvas/Home/Play" or
    // "Home/Play" under any canvas), or at a console path to a button field ("ggc.play_btn").
    Button* findButton(Scene& scene, std::string_view path);
    // Its centre in screen pixels (origin bottom-left); returns an error text, empty if found.
    std::string buttonCentre(Scene& scene, std::string_view path, float& x, float& y);
    // True when the touch began on a UI element that takes touches (game code may ignore it).
    bool touchOverUi(int touchId) const;

    static UiSystem* current() { return current_; }

  private:
    struct Entry {
        RectTransform* rect;
        SceneObject* object;
        glm::vec4 tint;
        glm::ivec4 clip;
        bool interactable;
        bool blocks;
    };
    // A touch held by a control. The handles tell when a control's object was destroyed
    // while the touch went on (its pointer is then dropped, never used).
    struct Capture {
        int touchId;
        Button* button;
        Joystick* joystick;
        ScrollRect* scroll;
        InputField* field;
        glm::vec2 start;
        glm::vec2 last;
        float canvasScale;
        ObjectHandle buttonObject, joystickObject, scrollObject, fieldObject;
    };
    void dropDestroyed(Scene& scene);
    void visit(SceneObject& o, const glm::mat3& parent, glm::vec2 pMin, glm::vec2 pMax, glm::vec4 tint,
               glm::ivec4 clip, bool interactable, bool blocks, float canvasScale);
    void handleTouches(Scene& scene, float dt);
    // Released keys press the buttons that carry them (KeyShortcut).
    void pressShortcuts();
    Button* handlerButton(const Entry& e) const;
    // The components layout reads on an object, looked up once: objects only ever gain
    // components, and a slot taken by a new object comes with a new generation. Forgotten
    // when the system is handed another scene.
    struct Parts {
        const Scene* scene = nullptr;
        uint32_t generation = 0;
        size_t components = 0;
        RectTransform* rect = nullptr;
        CanvasGroup* group = nullptr;
        Button* button = nullptr;
        ScrollRect* scroll = nullptr;
    };
    Parts partsOf(const SceneObject& o);
    void pointerBegan(int id, glm::vec2 p);
    const Entry* hit(glm::vec2 p) const;
    Capture* captureOf(int id);

    RenderSystem* render_;
    std::vector<Entry> entries_;
    std::vector<Capture> captures_;
    std::vector<int> overUi_;
    std::vector<class Canvas*> roots_;
    std::vector<Parts> parts_; // by the object's slot index
    const Scene* partsScene_ = nullptr;
    uint64_t layoutCount_ = 0;
    InputField* focused_ = nullptr;
    ObjectHandle focusedObject_;
    static inline UiSystem* current_ = nullptr;
};

} // namespace tp
