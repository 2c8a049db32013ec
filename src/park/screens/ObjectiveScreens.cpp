// The daily objectives on screen: the three rows of the objectives popup, the in-run completion
// banner and the alert mark on the home screen's objectives button.
#include "park/screens/ScreenContext.h"
#include "park/screens/UiKit.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/VectorImage.h"
#include "progression/objectiveController.h"
#include "progression/progressController.h"

#include <memory>

using namespace tp;
using namespace screens;
using V = glm::vec3;

namespace {

// A row hangs by its top edge from the top of the window. Slot 1 starts at -200, slot 2 at -560
// and slot 3 at -920, so the last row ends at -1250. In a window 1360 high that leaves 110 for the
// "NEW GOALS" line, which takes up 40 to 100 from the bottom.
constexpr float kRowTop = -200.0f, kRowHeight = 330.0f, kRowGap = 30.0f;
// The banner rests under the score, the stars and the sugar meter, and comes from above them.
constexpr float kBannerY = -470.0f, kBannerFromY = 260.0f;

// One slot's row: description and count on top; below, the bar (or the completed look) on the
// left and the reward with its claim button on the right.
objectiveController& objectiveRow(ScreenContext& ctx, SceneObject& popup, int slot) {
    Scene& s = ctx.scene;
    const float y = kRowTop - (kRowHeight + kRowGap) * float(slot - 1);
    SceneObject& row = panel(s, popup, {{"objective_" + std::to_string(slot), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, y},
                                         {880, kRowHeight}},
                                        {0.16f, 0.11f, 0.27f, 0.88f}, 44.0f, false, false});
    // No animator on the row: one would put the alpha back to 1 each time the popup opens.
    auto& group = row.addComponent<CanvasGroup>();
    auto& obj = row.addComponent<objectiveController>();
    // Slots count from 1, here as in the row's position above; a slot of 0 would land one whole
    // step of 360 above the first row.
    obj.objective_id = slot;
    obj.alpha = &group;
    obj.description = &label(s, row, {"description", {0, 1}, {1, 1}, {0.5f, 1}, {0, -20}, {-60, 150}},
                             {"", 48, colour::white, false, Text::Align::Left});

    // The bar and the completed panel below have the same place and size, so just one of them
    // should be on at a time. A new row starts with the bar.
    SceneObject& bar = rect(s, row, {"progress_object", {0, 0}, {0, 0}, {0, 0}, {30, 40}, {520, 80}}).gameObject();
    auto& track = bar.addComponent<VectorImage>();
    track.color = {1.0f, 1.0f, 1.0f, 0.22f};
    track.cornerRadius = 40.0f;
    track.raycastTarget = false;
    // Stretched over the track but 14 smaller each way, which leaves a rim of 7 on every side: 506
    // by 66 inside 520 by 80.
    auto& fill = rect(s, bar, {"progress", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-14, -14}}).gameObject().addComponent<Image>();
    fill.color = colour::orange;
    fill.fillMethod = FillMethod::Horizontal;
    fill.fillAmount = 0.0f;
    fill.raycastTarget = false;
    obj.progress = &fill;
    obj.progress_object = &bar;

    SceneObject& done = panel(s, row, {{"completed_obj", {0, 0}, {0, 0}, {0, 0}, {30, 40}, {520, 80}}, colour::green,
                                       40.0f, false, false});
    label(s, done, {"COMPLETED!", 50});
    obj.completed_obj = &done;
    done.setActive(false);

    SceneObject& prize = rect(s, row, {"reward", {1, 0}, {1, 0}, {1, 0}, {-30, 140}, {290, 80}}).gameObject();
    obj.candy_image = &picture(s, prize, {"candy_image", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {80, 80}}, ctx.candy).gameObject();
    // 90 narrower than the reward and moved 45 to the right, so the text area runs from 90 to 290
    // and stays clear of the candy picture, which ends at 80.
    obj.candy_amount = &label(s, prize, {"candy_amount", {0, 0}, {1, 1}, {0.5f, 0.5f}, {45, 0}, {-90, 0}},
                              {"100", 56, colour::pink});
    obj.unlock_image = &prize;

    Button& claim = button(s, row, {{"claim_button", {1, 0}, {1, 0}, {1, 0}, {-30, 30}, {290, 100}}, "CLAIM",
                                    colour::green, 54});
    // The handler keeps a reference to the row's component, so the button must not outlive the
    // row; it is the row's child for that reason too.
    claim.addOnClick([&obj] { obj.claimCandy(); });
    obj.claim_button = &claim.gameObject();
    claim.gameObject().setActive(false);
    return obj;
}

// Drops in from the top, holds, and leaves switched off.
std::shared_ptr<AnimationClip> bannerClip() {
    // The banner is placed by its top edge, so at 260 its 200 of height is wholly above the
    // canvas. It falls to -490 by 0.3 s, 20 past its rest, settles at 0.4, holds until 2.4 and is
    // back up at 2.7, the moment the last key switches it off.
    auto c = std::make_shared<AnimationClip>("show_objective_complete");
    c->floatProperty("", "anchoredPosition.y",
                     {{0.0f, kBannerFromY}, {0.3f, kBannerY - 20.0f}, {0.4f, kBannerY}, {2.4f, kBannerY}, {2.7f, kBannerFromY}},
                     Interpolation::Smooth);
    c->floatProperty("", "alpha", {{0.0f, 0.0f}, {0.2f, 1.0f}, {2.5f, 1.0f}, {2.7f, 0.0f}});
    c->scale("", {{0.0f, V(1.0f)}, {0.35f, V(1.08f)}, {0.5f, V(1.0f)}}, Interpolation::Smooth);
    c->active("", {{0.0f, true}, {2.7f, false}});
    return c;
}

} // namespace

void buildObjectivesPopup(ScreenContext& ctx, SceneObject& popup) {
    objectiveController& one = objectiveRow(ctx, popup, 1);
    objectiveController& two = objectiveRow(ctx, popup, 2);
    objectiveController& three = objectiveRow(ctx, popup, 3);
    label(ctx.scene, popup, {"new_every_day", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 40}, {860, 60}},
          {"NEW GOALS EVERY DAY!", 40, colour::ink, false});
    // Without a progression controller the rows still appear in the popup, but no one is handed a
    // pointer to fill them.
    if (progressController* p = ctx.pgc) {
        p->obj_1_stats = &one;
        p->obj_2_stats = &two;
        p->obj_3_stats = &three;
    }
}

void buildObjectiveBanner(ScreenContext& ctx, SceneObject& canvas) {
    Scene& s = ctx.scene;
    SceneObject& banner = panel(s, canvas, {{"objective_banner", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, kBannerY}, {900, 200}},
                                            colour::orange, 50.0f, true, true});
    Animator& a = *banner.getComponent<Animator>();
    // The clip's tracks have an empty path, so they drive the banner itself and the label rides
    // along as its child.
    a.addState({"show_objective_complete", bannerClip()});
    Text& text = label(s, banner, {"objective_banner_label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -30}},
                       {"", 54});
    if (progressController* p = ctx.pgc) {
        p->objective_banner = &banner;
        p->objective_banner_label = &text;
    }
    // Starts in the state the clip ends in: switched off.
    banner.setActive(false);
}

void buildObjectivesAlert(ScreenContext& ctx, SceneObject& button) {
    Scene& s = ctx.scene;
    // Centred 12 in from the button's top right corner, so the disc, 64 wide, sticks out 20 past
    // both edges.
    SceneObject& mark = rect(s, button, {"obj_claim_alert", {1, 1}, {1, 1}, {0.5f, 0.5f}, {-12, -12}, {64, 64}}).gameObject();
    auto& disc = mark.addComponent<VectorImage>();
    disc.shape = VectorImage::Shape::Circle;
    disc.color = colour::red;
    disc.dropShadow = true;
    // Lets a tap on the mark reach the button beneath it.
    disc.raycastTarget = false;
    label(s, mark, {"!", 48});
    if (ctx.pgc) ctx.pgc->obj_claim_alert = &mark;
    mark.setActive(false);
}
