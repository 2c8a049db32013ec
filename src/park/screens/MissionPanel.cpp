// The mission panel of the HUD: the countdown ring on the left, the mission's text and its
// progress in the middle, the skip button on the right. Its scene references go to the
// progression controller; without one the panel is built but bound to nothing.
#include "park/screens/ScreenClips.h"
#include "park/screens/ScreenContext.h"
#include "park/screens/UiKit.h"
#include "platform/animation/Animator.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/VectorImage.h"
#include "progression/progressController.h"
#include "session/powerup_ui_animator.h"

using namespace tp;
using namespace screens;

namespace {

// The progress label's own markup sets a small size ("<SIZE=24>"); the label is scaled up so
// that it reads at the size of the panel.
constexpr float kAmountScale = 2.4f;

} // namespace

void buildMissionPanel(ScreenContext& ctx, SceneObject& hud) {
    Scene& s = ctx.scene;
    SceneObject& plate = panel(s, hud, {{"mission_panel", {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -520}, {1000, 170}},
                                        {0.16f, 0.11f, 0.27f, 0.6f}, 60.0f, false, false});
    plate.addComponent<CanvasGroup>();
    auto& panelAnim = plate.addComponent<Animator>();
    panelAnim.useUnscaledTime = true;
    ScreenClips::addMissionPanelStates(panelAnim);

    // The countdown runs in game time: a pause or a help panel stops it.
    SceneObject& timer = rect(s, plate, {"mission_timer", {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {90, 0}, {120, 120}}).gameObject();
    auto& ring = timer.addComponent<VectorImage>();
    ring.shape = VectorImage::Shape::Ring;
    ring.thickness = 18.0f;
    ring.fillMethod = FillMethod::Radial360;
    ring.color = colour::yellow;
    ring.raycastTarget = false;
    timer.addComponent<powerup_ui_animator>();
    auto& timerAnim = timer.addComponent<Animator>();
    ScreenClips::addMissionTimerStates(timerAnim);

    Text& text = label(s, plate, {"mission_text", {0, 0.42f}, {1, 1}, {0.5f, 0.5f}, {0, -2}, {-300, -10}},
                       {"", 42, colour::white});
    Text& amount = label(s, plate, {"amount_label", {0.5f, 0}, {0.5f, 0.42f}, {0.5f, 0.5f}, {-20, 8}, {260, 0}},
                         {"", 40, colour::white});
    amount.transform().setLocalScale(glm::vec3(kAmountScale));

    Button& skip = button(s, plate, {{"skip_btn", {1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-85, 0}, {120, 120}}, ">>",
                                     colour::orange, 46, true});
    onClick(skip, ctx.actions.skipMissions);

    if (progressController* pgc = ctx.pgc) {
        pgc->mission_text = &text;
        pgc->amount_label = &amount;
        pgc->mission_ui = &panelAnim;
        pgc->mission_timer = &timerAnim;
    }
}
