// The built game's wardrobe on each screen shape a player has: the whole preview character,
// with any hat, stands in the open middle of the screen, on screen and clear of the title, the
// gender and skin buttons, the colour row, the detail panel, the tabs and the item grid. The
// character's outline is projected through the menu camera and compared with the screen
// rectangles of those elements as the UI laid them out.
#include "customize/customizeController.h"
#include "park/Game.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/core/Automation.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "session/gameController.h"
#include "session/prefKeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace tp;

namespace {

// A box grown point by point. It starts inside out, so the first point sets both ends: adding
// (100, 200) gives min and max (100, 200). A box that never got a point stays inside out and
// overlaps nothing.
struct ScreenBox {
    glm::vec2 min{1e9f}, max{-1e9f};
    void add(glm::vec2 p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    bool overlaps(const ScreenBox& o) const {
        // The comparisons are strict, so boxes that only share an edge do not overlap: one ending
        // at x 300 beside one starting at x 300 gives 300 < 300, which is false.
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
    std::string text() const {
        // Coordinates are cut to whole pixels (99.8 prints as 99). This serves failure messages
        // only; the comparisons use the full values.
        return "(" + std::to_string(int(min.x)) + ", " + std::to_string(int(min.y)) + ")-(" +
               std::to_string(int(max.x)) + ", " + std::to_string(int(max.y)) + ")";
    }
};

// All four corners go through the layout matrix, not just two, so the box still encloses the
// rectangle if the matrix turns or flips it. The third coordinate of 1 lets the matrix's
// translation apply.
ScreenBox screenBox(const RectTransform& r) {
    ScreenBox b;
    for (glm::vec2 c : {r.rectMin, r.rectMax, glm::vec2(r.rectMin.x, r.rectMax.y), glm::vec2(r.rectMax.x, r.rectMin.y)}) {
        const glm::vec3 p = r.toScreen * glm::vec3(c, 1.0f);
        b.add({p.x, p.y});
    }
    return b;
}

// Every box corner of every shown part of the character, through the camera.
ScreenBox characterBox(const SceneObject& character, const Camera& camera) {
    std::vector<MeshRenderer*> parts;
    character.getComponentsInChildren(parts);
    ScreenBox b;
    for (const MeshRenderer* r : parts) {
        // Parts that are switched off, such as a hat not being worn, must not widen the outline.
        if (!r->isActiveAndEnabled()) continue;
        glm::vec3 lo, hi;
        // The corners of a part's bounds enclose the part, so the projected box can be larger than
        // the visible outline but not smaller: the framing check errs on the strict side.
        r->worldBounds(lo, hi);
        for (int i = 0; i < 8; ++i) {
            // The three low bits of i pick the low or high end of each axis, which visits the
            // eight corners once each. For i = 5 (binary 101) the corner is hi.x, lo.y, hi.z.
            const glm::vec3 corner{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
            const glm::vec3 s = camera.worldToScreenPoint(corner);
            b.add({s.x, s.y});
        }
    }
    return b;
}

class WardrobeFramingTest : public ::testing::Test {
  protected:
    WardrobeFramingTest() : physics(scene), navigation(scene) {
        // The process id in the folder name keeps test runs going on at the same time out of each
        // other's preferences.
        folder = std::filesystem::temp_directory_path() / ("tp_framing_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // Opened before the test builds the game, so the game starts from these settings and not
        // from whatever the machine has stored.
        Prefs::instance().openFile((folder / "prefs.db").string());
        // A returning player who has seen the wardrobe's and the hats' help cards.
        Prefs::instance().setInt(prefKeys::tutorial_completed, 1);
        Prefs::instance().setInt(prefKeys::customize_tut, 1);
        Prefs::instance().setInt(prefKeys::tutorial_hats, 1);
        Input::instance().reset();
        scene.addSystem(&physics);
        scene.addSystem(&navigation);
        scene.addSystem(&animation);
        scene.addSystem(&ui);
    }
    ~WardrobeFramingTest() override {
        scene.removeSystem(&ui);
        scene.removeSystem(&animation);
        Automation::clear();
        Input::instance().reset();
        // Time scale, input and preferences are shared by the whole process, so what a test
        // changed is put back for the next one.
        Time::setTimeScale(1.0f);
        // The store is closed before its folder is deleted, so it does not keep a file open that
        // is being removed.
        Prefs::instance().close();
        std::filesystem::remove_all(folder);
    }
    void seconds(float s) {
        // Runs whole frames until the summed time reaches s: half a second is about 30 frames. The
        // sum is a rounded float, so the count can be one off.
        for (float t = 0.0f; t < s; t += 1.0f / 60.0f) scene.runFrame(1.0f / 60.0f);
    }
    void press(const std::string& path) {
        float x = 0, y = 0;
        // An empty string means the button was found and x and y are filled in; otherwise the text
        // tells why not. The assertion leaves only this helper, and the test itself goes on.
        ASSERT_EQ(ui.buttonCentre(scene, path, x, y), "") << path;
        // Touch down and touch up are given a frame each, so the UI sees a press and then a
        // release.
        Input::instance().queueTouch(0, TouchPhase::Began, {x, y});
        scene.runFrame(1.0f / 60.0f);
        Input::instance().queueTouch(0, TouchPhase::Ended, {x, y});
        scene.runFrame(1.0f / 60.0f);
    }
    // The character clear of everything over the screen, inside the screen.
    void expectClear(glm::vec2 screen, const std::string& what) {
        SCOPED_TRACE(what);
        gameController& g = *gameController::ggc;
        const ScreenBox body = characterBox(*g.ui_character, *g.cams[0]);
        // Requires more than 50 pixels of height. An outline with no parts would otherwise pass
        // everything below: its min of 1e9 is not negative, its max of -1e9 is within the screen,
        // and it overlaps nothing.
        ASSERT_LT(body.min.y + 50.0f, body.max.y) << "no character to see: " << body.text();
        EXPECT_GE(body.min.x, 0.0f) << body.text();
        EXPECT_GE(body.min.y, 0.0f) << body.text();
        EXPECT_LE(body.max.x, screen.x) << body.text();
        EXPECT_LE(body.max.y, screen.y) << body.text();
        SceneObject& wardrobe = *g.customize_screen;
        for (const char* name : {"title", "gender_btns", "skin_colors", "swatches", "detail", "tabs", "scroll_shirts",
                                 "scroll_pants", "scroll_facepaint", "scroll_hats", "scroll_mustache", "scroll_hair"}) {
            SceneObject* o = wardrobe.findChild(name);
            // Each element must exist even when it is hidden, so a renamed one fails here instead
            // of quietly dropping out of the check.
            ASSERT_NE(o, nullptr) << name;
            // Hidden elements, such as the item lists of tabs not chosen, cover nothing and are
            // passed over.
            if (!o->activeInHierarchy()) continue;
            const ScreenBox box = screenBox(*o->getComponent<RectTransform>());
            EXPECT_FALSE(body.overlaps(box)) << "the character " << body.text() << " is under " << name << " "
                                             << box.text();
        }
    }

    Scene scene;
    PhysicsWorld physics;
    Navigation navigation;
    AnimationSystem animation;
    UiSystem ui;
    std::filesystem::path folder;
};

TEST_F(WardrobeFramingTest, TheWholeCharacterStandsInTheOpenMiddleOnEveryShapeAndTab) {
    GameOptions options;
    options.parkFile = std::string(TP_ASSETS_DIR) + "/park.json";
    std::string error;
    ASSERT_TRUE(buildGame(scene, options, error)) << error;
    seconds(0.5f);
    customizeController& cc = *customizeController::cc;
    const char* tabs[] = {"shirts", "pants", "facepaint", "hats", "mustache", "hair"};
    struct Shape {
        glm::ivec2 size;
        const char* state;
    };
    // The home screen's button is pressed for the first shape only. The later shapes arrive with
    // the wardrobe already open, so they also check that the framing follows a change of screen.
    bool opened = false;
    for (const Shape& shape : {Shape{{1080, 2340}, "pos_iphonex"}, Shape{{750, 1334}, "pos_iphone8"},
                               Shape{{1536, 2048}, "pos_tablet"}}) {
        SCOPED_TRACE(shape.state);
        Input::instance().setScreenSize(shape.size);
        seconds(0.5f);
        if (!opened) press("MenuCanvas/home_screen/wardrobe_btn");
        opened = true;
        seconds(1.0f);
        ASSERT_EQ(gameController::ggc->current_menu, "customize");
        // The camera's state carries both the shape and the screen, for example
        // "pos_tablet_wardrobe".
        EXPECT_EQ(cc.ui_cam->currentStateName(), std::string(shape.state) + "_wardrobe");
        for (const char* tab : tabs) {
            press(std::string("MenuCanvas/customize_screen/tabs/tab_") + tab);
            seconds(0.5f);
            expectClear(shape.size, tab);
        }
        // Every hat on its head, the tallest included (the hats tab is the one shown).
        for (size_t hat = 1; hat < cc.hat_btns.size(); ++hat) {
            cc.setHat(int(hat));
            cc.setHair(1);
            // One frame lets the scene take up the new hat and hair before the outline is
            // measured.
            scene.runFrame(1.0f / 60.0f);
            expectClear(shape.size, "hat " + std::to_string(hat));
        }
        // Back to index 0, which the loop above leaves out, so the next shape's tabs are measured
        // without the last hat.
        cc.setHat(0);
    }
}

} // namespace
