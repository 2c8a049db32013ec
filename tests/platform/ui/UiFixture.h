#pragma once
// A scene with a UI system and one canvas; helpers to add laid-out elements and to tap.
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/VectorImage.h"

#include <gtest/gtest.h>

namespace tp::test {

class UiFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Input::instance().reset();
        Input::instance().setScreenSize({1080, 1920});
        scene.addSystem(&ui);
        canvasObject = &scene.createObject("Canvas");
        canvas = &canvasObject->addComponent<Canvas>();
        canvasObject->addComponent<RectTransform>();
    }
    void TearDown() override {
        scene.removeSystem(&ui);
        Input::instance().reset();
    }

    RectTransform& element(const char* name, SceneObject* parent, glm::vec2 anchorMin, glm::vec2 anchorMax,
                           glm::vec2 pivot, glm::vec2 pos, glm::vec2 sizeDelta) {
        SceneObject& o = scene.createObject(name, parent ? parent : canvasObject);
        auto& r = o.addComponent<RectTransform>();
        r.setAnchors(anchorMin, anchorMax);
        r.pivot = pivot;
        r.anchoredPosition = pos;
        r.sizeDelta = sizeDelta;
        return r;
    }
    // An on-screen stick 200 wide centred on (250, 180), laid out, with its knob.
    Joystick& joystick() {
        auto& base = element("Joystick", nullptr, {0, 0}, {0, 0}, {0.5f, 0.5f}, {250, 180}, {200, 200});
        base.gameObject().addComponent<VectorImage>();
        auto& stick = base.gameObject().addComponent<Joystick>();
        stick.knob =
            &element("Knob", &base.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {80, 80});
        frame();
        return stick;
    }
    void frame() { scene.runFrame(1.0f / 60.0f); }
    // What the console's `press` does: a touch down on one frame, up on the next.
    void tap(glm::vec2 p, int id = 0) {
        Input::instance().queueTouch(id, TouchPhase::Began, p);
        frame();
        Input::instance().queueTouch(id, TouchPhase::Ended, p);
        frame();
    }

    Scene scene;
    UiSystem ui;
    SceneObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

} // namespace tp::test
