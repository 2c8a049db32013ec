// The help panels (the session controller's tutorial_steps): tutorial steps 0..4, then the
// hints and the pause panel 5..13. Short texts for now; each panel scales in with "show".
#include "park/screens/ScreenContext.h"
#include "park/screens/UiKit.h"
#include "platform/animation/Animator.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/VectorImage.h"
#include "session/gameController.h"

#include <array>
#include <functional>

using namespace tp;
using namespace screens;

namespace {

// Neither pointer may be null: helpPanel reads the first character of body to see whether there is
// any text. Use "" for a panel without a body.
struct HelpText {
    const char* title;
    const char* body;
};

// The step panels go in the order of the steps they open: candy (no charge yet), the charge
// into trees, the power-up box, the police, and the end.
const std::array<HelpText, 14> kHelp{{
    {"STEER!", "Drag the stick to run around.\nCollect 3 candy!"},
    {"CHARGE!", "Candy fills your sugar meter.\nTap CHARGE and head-butt\n5 trees!"},
    {"POWER-UP!", "Smash a box with a marker\nover it and use the\npower-up inside!"},
    {"POLICE!", "Smashing things makes the\npolice come after you.\nDon't get caught!"},
    {"WELL DONE!", "You know it all now.\nTime to smash the park!"},
    {"KNOCKED OUT!", "Tap fast to fill the bar\nand stand up again."},
    {"SPLASH!", "You fell in the water.\nStay on the grass!"},
    {"WARDROBE", "Spend candy on hats and\nclothes. Hats give powers!"},
    {"COLOURS", "Pick colours for\nyour outfit."},
    {"HATS", "Every hat has its own\nspecial ability."},
    {"PAUSED", ""},
    {"HEAD-BUTT!", "Charge into things to\nknock them flying."},
    {"CAPSULE!", "Break the capsule for\na big bonus."},
    {"MISSIONS", "Finish missions during\na run for extra XP."},
}};

// The first rows of kHelp, indexes 0 to 4, are the steps whose button calls continueTutorial;
// index 4 is the last and reads "FINISH!" instead of "GO!". A step added to the table must be
// counted here, and it also shifts the fixed indexes 5 to 13 tested in buildHelpPanels.
constexpr int kStepPanels = 5;

// Builds the common form of a panel: a layer over the canvas, a card in it and a ribbon with the
// title. The index picks the row of kHelp unchecked, so it must lie within the table. The button
// is left to panelButton, which finds the card by its name "card"; rename it in both places.
SceneObject& helpPanel(ScreenContext& ctx, SceneObject& canvas, int index, float height) {
    Scene& s = ctx.scene;
    const HelpText& h = kHelp[size_t(index)];
    SceneObject& root = layer(s, canvas, "help_" + std::to_string(index));
    dismissable(animated(root));
    SceneObject& card = panel(s, root, {{"card", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 260}, {920, height}},
                                        colour::cream, 56.0f, true, false});
    // Centred on the card's top edge, so half of its height of 120 stands above the card and 60
    // covers the card itself.
    SceneObject& ribbon = panel(s, card, {{"ribbon", {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {620, 120}},
                                          colour::orange, 48.0f, true, false});
    label(s, ribbon, {h.title, 70});
    // An empty body gets no label. Otherwise the text area is the card less 80 across and 160
    // down, moved up by 10: on a card 500 high it runs from 90 to 430 above the bottom edge, which
    // clears the 70 taken by the button and the 60 taken by the ribbon.
    if (*h.body)
        label(s, card, {"body", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 10}, {-80, -160}}, {h.body, 52, colour::ink, false});
    return root;
}

// Puts a button on the bottom edge of a panel's card, half of its height of 140 hanging below.
// With the default x two buttons on one card would cover each other.
Button& panelButton(ScreenContext& ctx, SceneObject& panelRoot, const std::string& name, const std::string& text,
                    glm::vec4 colour, float x = 0.0f, float width = 440.0f) {
    // The result is used without a test, so the panel must already have its "card" child.
    SceneObject& card = *panelRoot.findChild("card");
    return button(ctx.scene, card, {{name, {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {x, 0}, {width, 140}}, text, colour, 64});
}

// A tap anywhere over the tutorial set starts it: a full-screen button under a bobbing prompt.
void buildTutorialStart(ScreenContext& ctx, SceneObject& canvas) {
    Scene& s = ctx.scene;
    SceneObject& root = layer(s, canvas, "tutorial_start_btn");
    // Fully transparent, but it gives the button a graphic as large as the layer, so that a tap
    // beside the prompt counts too.
    auto& hit = root.addComponent<VectorImage>();
    hit.color = {0.0f, 0.0f, 0.0f, 0.0f};
    Button& tap = root.addComponent<Button>();
    onClick(tap, ctx.actions.startTutorial);
    onKeys(tap, {Key::Return, Key::Space});
    SceneObject& prompt = panel(s, root, {{"prompt", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -420}, {760, 150}},
                                          colour::orange, 48.0f, true, false});
    // The prompt lies over the button's graphic and would otherwise catch the taps meant for it.
    prompt.getComponent<VectorImage>()->raycastTarget = false;
    label(s, prompt, {"TAP TO START!", 72});
    // Built switched off; the controller gets the pointer through which it can be shown.
    root.setActive(false);
    ctx.ggc.tutorial_start_btn = &root;
}

} // namespace

// Makes one panel for each row of kHelp and appends them in table order, so tutorial_steps[i] is
// the panel of kHelp[i]. The button's action is chosen by index, and the cases below don't
// overlap, so a card gets one button at most.
void buildHelpPanels(ScreenContext& ctx, SceneObject& canvas) {
    gameController& g = ctx.ggc;
    const ScreenActions& a = ctx.actions;
    // Dropped first, so that building again starts at index 0 and leaves no pointers to earlier
    // panels in the list.
    g.tutorial_steps.clear();
    for (int i = 0; i < int(kHelp.size()); ++i) {
        const bool withButton = i != 10;
        SceneObject* root = nullptr;
        // The pause panel has two buttons and its own layout, so it doesn't go through helpPanel
        // and its title is written out below. Its row in kHelp still holds the place that keeps 11
        // to 13 at their indexes.
        if (i == 10) {
            // The pause panel dims the game behind it.
            root = &layer(ctx.scene, canvas, "help_10");
            dismissable(animated(*root));
            auto& dim = root->addComponent<VectorImage>();
            dim.color = {0.16f, 0.11f, 0.27f, 0.55f};
            // Square corners, so the dimming reaches into the corners of the screen.
            dim.cornerRadius = 0.0f;
            SceneObject& card = panel(ctx.scene, *root, {{"card", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 80}, {820, 640}},
                                                         colour::cream, 56.0f, true, false});
            SceneObject& ribbon = panel(ctx.scene, card, {{"ribbon", {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {560, 130}},
                                                          colour::blue, 48.0f, true, false});
            label(ctx.scene, ribbon, {"PAUSED", 80});
            Button& resume = button(ctx.scene, card, {{"resume_btn", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 60}, {560, 180}},
                                                      "RESUME", colour::green, 88});
            onClick(resume, a.resumeGame);
            // Quitting gets no key of its own below, so a key press here can only resume.
            onKeys(resume, {Key::Escape, Key::Return});
            Button& quit = button(ctx.scene, card, {{"quit_btn", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -170}, {560, 150}},
                                                    "QUIT", colour::red, 72});
            onClick(quit, a.quitGame_pause);
        } else {
            root = &helpPanel(ctx, canvas, i, withButton ? 500.0f : 400.0f);
        }
        // Each card's one button goes on with Return as well.
        auto cardButton = [&](const char* name, const char* text) -> Button& {
            // Reads root through the reference capture, so it must run after root is set and
            // within the same turn of the loop.
            Button& b = panelButton(ctx, *root, name, text, colour::green);
            onKeys(b, {Key::Return});
            return b;
        };
        // Return only: the step panels come up in the middle of play, where Space is the half
        // turn and its release would turn the character as the panel closes.
        if (i < kStepPanels)
            onClick(cardButton("continue_btn", i == kStepPanels - 1 ? "FINISH!" : "GO!"), a.continueTutorial);
        if (i == 5) onClick(cardButton("stand_up_btn", "GOT IT!"), a.hideGetUp);
        // The button is made only when there is a callback for it to call. The lambda keeps its
        // own copy, so a later click doesn't depend on the local reference a.
        if (i == 6 && a.callSession)
            cardButton("retry_btn", "TRY AGAIN").addOnClick([cb = a.callSession] {
                cb("resetTutorial_water");
            });
        if (i == 7 && a.callSession)
            cardButton("ok_btn", "OK!").addOnClick([cb = a.callSession] { cb("hideCustomizeTut"); });
        // The index is captured by value because the click comes long after the loop has ended;
        // panel 12, for example, passes 12 to hideHelpPopup.
        if ((i == 8 || i == 9 || i >= 11) && a.hideHelpPopup)
            cardButton("ok_btn", "OK!").addOnClick([cb = a.hideHelpPopup, i] { cb(i); });
        // Switched off only once its children are in place, so no panel is left showing after the
        // build.
        root->setActive(false);
        g.tutorial_steps.push_back(root);
    }
    buildTutorialStart(ctx, canvas);
}
