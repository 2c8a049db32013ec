// The transition overlay (an iris that covers the screen, changes it, and opens again) and the
// pool of floating score banners.
#include "park/screens/ScreenClips.h"
#include "park/screens/ScreenContext.h"
#include "park/screens/UiKit.h"
#include "platform/animation/Animator.h"
#include "platform/core/Scene.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/VectorImage.h"
#include "session/gameController.h"
#include "session/scoreBannerController.h"
#include "session/uiTransition.h"

using namespace tp;
using namespace screens;

// Builds the overlay hidden and switched off, and leaves it in the session controller's transition
// reference for starting it later.
void buildTransition(ScreenContext& ctx, SceneObject& canvas) {
    Scene& s = ctx.scene;
    SceneObject& overlay = layer(s, canvas, "transition");
    overlay.addComponent<CanvasGroup>();
    // Wide enough to cover the widest canvas (a landscape window scaled by height) corner to corner.
    SceneObject& iris = rect(s, overlay, {"iris", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {4200, 4200}}).gameObject();
    auto& disc = iris.addComponent<VectorImage>();
    disc.shape = VectorImage::Shape::Circle;
    disc.color = colour::purple;
    // The iris starts at scale zero. Its rim is a child and so shrinks and grows with it.
    iris.transform().setLocalScale(glm::vec3(0.0f));
    auto& ring = rect(s, iris, {"rim", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}).gameObject().addComponent<VectorImage>();
    ring.shape = VectorImage::Shape::Ring;
    ring.thickness = 90.0f;
    ring.color = colour::yellow;
    SceneObject& logo = title(s, overlay, {"logo", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1000, 260}},
                              "THUMPALONG!", 150, colour::yellow);
    // The logo is transparent until the clip fades it in; title() always adds an Image, so the
    // pointer needs no check.
    logo.getComponent<Image>()->color.w = 0.0f;
    overlay.addComponent<uiTransition>();
    auto& anim = overlay.addComponent<Animator>();
    // Runs on unscaled time so that the transition still plays while game time is stopped.
    anim.useUnscaledTime = true;
    // A single key at time 0 per track repeats the hidden look set by hand above: iris at scale
    // zero, logo at alpha zero.
    auto rest = std::make_shared<AnimationClip>("default");
    rest->scale("iris", {{0.0f, glm::vec3(0.0f)}});
    rest->floatProperty("logo", "alpha", {{0.0f, 0.0f}});
    anim.addState({"default", rest});
    anim.addState({"show", ScreenClips::transitionShow()});
    ctx.ggc.transition = &overlay;
    // Comes last, once the components and states are in place.
    overlay.setActive(false);
}

// Makes count pairs of a label on the canvas and a banner object under "ScoreBanners", with the
// same index in both names; 12 gives banner_0 to banner_11.
void buildScoreBanners(ScreenContext& ctx, SceneObject& canvas, int count) {
    Scene& s = ctx.scene;
    SceneObject& pool = s.createObject("ScoreBanners");
    // Emptied first, so the list ends up with exactly the banners made by this call.
    ctx.ggc.score_banners.clear();
    for (int i = 0; i < count; ++i) {
        Text& text = label(s, canvas, {"banner_" + std::to_string(i), {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {500, 130}},
                           {"+0", 84, colour::yellow});
        text.gameObject().setActive(false);
        SceneObject& banner = s.createObject("score_banner_" + std::to_string(i), &pool, false);
        auto& c = banner.addComponent<scoreBannerController>();
        // The banner only points at its label, which belongs to another object on the canvas, so
        // the label must live as long as the banner uses it.
        c.score_text = &text;
        ctx.ggc.score_banners.push_back(&banner);
    }
}
