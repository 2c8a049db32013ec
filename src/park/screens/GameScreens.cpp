// The game canvas: the in-run HUD (score, wanted stars, sugar meter, power-up button, pause),
// the on-screen controls, the big titles, the sugar rush, the escape offer, the game-over title
// and screen (GameOverScreens.cpp), and the get-up bar.
#include "park/screens/DigitRow.h"
#include "park/screens/ScreenClips.h"
#include "park/screens/ScreenContext.h"
#include "park/screens/SpriteFactory.h"
#include "park/screens/UiKit.h"
#include "platform/animation/Animator.h"
#include "platform/animation/UiClips.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/VectorImage.h"
#include "player/playerController.h"
#include "session/gameController.h"

using namespace tp;
using namespace screens;

namespace {

// Adds a vector shape for decoration and returns it, so that the caller can set what differs, such
// as a ring's thickness or fill. It takes no taps, so a shape laid over a button leaves the button
// usable.
VectorImage& shape(Scene& s, SceneObject& parent, const RectDef& at, VectorImage::Shape kind, glm::vec4 c) {
    auto& v = rect(s, parent, at).gameObject().addComponent<VectorImage>();
    v.shape = kind;
    v.color = c;
    v.raycastTarget = false;
    return v;
}

// Builds the score, the power-up text and the wanted stars, and stores in the session controller
// both the score's text and its animator: one for the number, the other for the pops.
void scoreDisplay(ScreenContext& ctx, SceneObject& hud) {
    Scene& s = ctx.scene;
    gameController& g = ctx.ggc;
    SceneObject& plate = panel(s, hud, {{"score_plate", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -40}, {520, 160}},
                                        {0.16f, 0.11f, 0.27f, 0.5f}, 70.0f, false, false});
    Text& score = label(s, plate, {"score_txt", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 4}, {0, 0}}, {"0", 124});
    auto& pop = score.gameObject().addComponent<Animator>();
    // Unscaled time keeps the pops at full speed when the game's time is slowed or stopped.
    pop.useUnscaledTime = true;
    pop.addState({"default", UiClips::get("default")});
    pop.addState({"score_pop_1", ScreenClips::scorePop(1)});
    pop.addState({"score_pop_2", ScreenClips::scorePop(2)});
    g.score_txt = &score;
    g.score_anim = &pop;

    Text& powerupText = label(s, hud, {"powerup_text", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -480}, {800, 70}}, {"", 44});
    g.powerup_text = &powerupText;

    SceneObject& stars = rect(s, hud, {"wanted_stars", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -215}, {520, 96}}).gameObject();
    // The list is appended to below, so it is emptied first; otherwise a second build would leave
    // the old animators in front and index i would no longer be star i.
    g.wanted_stars.clear();
    for (int i = 0; i < 5; ++i) {
        // Steps of 104 from -208 give -208, -104, 0, 104 and 208: five stars centred on the row,
        // with 12 units between their 92-unit boxes.
        SceneObject& star = rect(s, stars, {"star_" + std::to_string(i), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                            {-208.0f + 104.0f * float(i), 0}, {92, 92}})
                                .gameObject();
        picture(s, star, {"unlit", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, ctx.starUnlit);
        // Added after the unlit picture, so it covers that one whenever it is visible.
        picture(s, star, {"lit", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, ctx.starLit);
        auto& a = star.addComponent<Animator>();
        a.useUnscaledTime = true;
        ScreenClips::addStarStates(a);
        g.wanted_stars.push_back(&a);
    }
}

void sugarMeter(ScreenContext& ctx, SceneObject& hud) {
    Scene& s = ctx.scene;
    gameController& g = ctx.ggc;
    // The meter sits 50 right of the centre to make room for the ring, which sticks out 85 beyond
    // its left end. Together they span -335 to 350, nearly centred.
    SceneObject& meter = rect(s, hud, {"sugar_meter", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {50, -340}, {600, 66}}).gameObject();
    auto& track = meter.addComponent<VectorImage>();
    track.color = {0.16f, 0.11f, 0.27f, 0.6f};
    track.cornerRadius = 33.0f;
    track.raycastTarget = false;
    // A rim of 7 units of the track shows on each side, and the fill grows from 0 through
    // charge_progress.
    auto& fill = rect(s, meter, {"fill", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-14, -14}}).gameObject().addComponent<Image>();
    fill.color = colour::pink;
    fill.fillMethod = FillMethod::Horizontal;
    fill.fillAmount = 0.0f;
    fill.raycastTarget = false;
    g.charge_progress = &fill;
    label(s, meter, {"caption", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 2}, {0, 0}}, {"SUGAR", 40});

    // The ring around the candy at the meter's left end swells as candy comes in.
    SceneObject& ring = rect(s, meter, {"sugar_ring", {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {-20, 0}, {130, 130}}).gameObject();
    shape(s, ring, {"disc", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-10, -10}}, VectorImage::Shape::Circle, colour::pink);
    auto& band = ring.addComponent<VectorImage>();
    band.shape = VectorImage::Shape::Ring;
    band.thickness = 14.0f;
    band.color = colour::white;
    band.raycastTarget = false;
    picture(s, ring, {"candy", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-46, -46}}, ctx.starLit);
    // The animator is on the ring object itself, so scaling that object carries the disc and the
    // picture inside along.
    auto& anim = ring.addComponent<Animator>();
    anim.useUnscaledTime = true;
    anim.addState({"default", UiClips::get("default")});
    anim.addState({"increase", ScreenClips::ringIncrease()});
    anim.addState({"use", ScreenClips::ringUse()});
    g.sugar_ring = &anim;
}

void powerupButton(ScreenContext& ctx, SceneObject& hud) {
    Scene& s = ctx.scene;
    gameController& g = ctx.ggc;
    // Assembled by hand instead of with button(). The disc keeps its default raycastTarget, unlike
    // the timer ring, which comes from shape() and lets taps pass.
    SceneObject& btn =
        rect(s, hud, {"powerup_btn", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-40, 330}, {210, 210}}).gameObject();
    btn.addComponent<CanvasGroup>();
    auto& disc = btn.addComponent<VectorImage>();
    disc.shape = VectorImage::Shape::Circle;
    disc.color = colour::yellow;
    disc.dropShadow = true;
    g.powerup_ui = &disc;
    // The first power-up sprite is just the initial picture, so the list should be filled before
    // this runs; an empty list gives an empty sprite rather than a read out of range.
    auto& icon = picture(s, btn, {"icon", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-36, -36}},
                         g.powerup_sprites.empty() ? Sprite{} : g.powerup_sprites[0]);
    (void)icon;
    // The ring is 24 units larger than the 210-unit button, 12 on each side, so it runs around the
    // disc instead of across it. Its radial fill lets it show a share of the time as an arc.
    auto& timer = shape(s, btn, {"timer", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {24, 24}}, VectorImage::Shape::Ring,
                        colour::red);
    timer.thickness = 16.0f;
    timer.fillMethod = FillMethod::Radial360;
    onClick(btn.addComponent<Button>(), ctx.actions.useActivePowerup);
    auto& anim = btn.addComponent<Animator>(); // game time: a pause stops the power-up's timer
    ScreenClips::addPowerupStates(anim);
    g.powerup_ui_anim = &anim;
    btn.setActive(false);
}

// Puts the whole HUD, the mission panel included, under one layer whose animator fades it. The
// session controller gets that animator rather than the object, so showing and hiding are states
// to play, and the group itself stays active.
void hud(ScreenContext& ctx, SceneObject& screen) {
    Scene& s = ctx.scene;
    SceneObject& group = layer(s, screen, "game_ui");
    Animator& a = animated(group);
    a.addState({"show", ScreenClips::fadeShow()});
    a.addState({"hide", ScreenClips::fadeHide()});
    ctx.ggc.game_ui = &a;
    scoreDisplay(ctx, group);
    sugarMeter(ctx, group);
    powerupButton(ctx, group);
    buildMissionPanel(ctx, group);
    Button& pause = button(s, group, {{"pause_btn", {0, 1}, {0, 1}, {0, 1}, {40, -50}, {130, 130}}, "II", colour::blue, 60, true});
    onClick(pause, ctx.actions.pauseGame);
    onKeys(pause, {Key::Escape});
}

// Builds both ways of steering, the joystick and the arrow pair, under one layer that slides away
// as a whole. The arrows are switched off at the end and the joystick is not, so the joystick is
// what shows until the session controller's containers are switched.
void controls(ScreenContext& ctx, SceneObject& screen) {
    Scene& s = ctx.scene;
    gameController& g = ctx.ggc;
    playerController& p = ctx.player;
    SceneObject& group = layer(s, screen, "controls");
    Animator& shown = animated(group);
    // Both clips run between the resting place (0, 0) and 360 units below it; the two pairs of
    // values have to agree, or the controls would jump when one clip follows the other.
    shown.addState({"show", ScreenClips::slideShow({0, 0}, {0, -360})});
    shown.addState({"hide", ScreenClips::slideHide({0, 0}, {0, -360})});
    p.game_controls = &shown;

    SceneObject& stick = rect(s, group, {"joystick_container", {0, 0}, {0, 0}, {0.5f, 0.5f}, {230, 330}, {320, 320}}).gameObject();
    // The base keeps its default raycastTarget while the rim and the knob give theirs up, so a
    // touch anywhere on the stick reaches the object that carries the Joystick.
    auto& base = stick.addComponent<VectorImage>();
    base.shape = VectorImage::Shape::Circle;
    base.color = {0.16f, 0.11f, 0.27f, 0.35f};
    auto& rim = shape(s, stick, {"rim", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, VectorImage::Shape::Ring, colour::white);
    rim.thickness = 14.0f;
    auto& knobRect = rect(s, stick, {"knob", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {140, 140}});
    auto& knob = knobRect.gameObject().addComponent<VectorImage>();
    knob.shape = VectorImage::Shape::Circle;
    knob.color = colour::white;
    knob.dropShadow = true;
    knob.raycastTarget = false;
    auto& js = stick.addComponent<Joystick>();
    js.knob = &knobRect;
    // W runs, Down backs off, A and D turn: keys the player's own keyboard reading leaves free
    // (S is the slow-motion key).
    js.keys = Joystick::Keys{Key::W, Key::Down, Key::A, Key::D};
    p.js = &js;
    g.joystick_container = &stick;

    SceneObject& arrows = layer(s, group, "arrow_container");
    g.arrow_container = &arrows;
    // One row of the table below, so that both arrows go through the same code. The actions are
    // pointers into ctx and are read during this call; slot is the arrow's index in the player's
    // move_btns.
    struct Arrow {
        const char* name;
        const char* text;
        glm::vec2 anchor;
        float x;
        const ScreenActions::Action* press;
        const ScreenActions::Action* release;
        int slot;
    };
    // The offsets mirror each other: a 300-unit button centred 205 from its edge leaves 55 units
    // free on either side. Right must stay slot 0, since the loop also picks the session
    // controller's field by slot.
    const Arrow pair[] = {{"arrow_right", ">", {1, 0}, -205, &ctx.actions.moveRight, &ctx.actions.stopMoveRight, 0},
                          {"arrow_left", "<", {0, 0}, 205, &ctx.actions.moveLeft, &ctx.actions.stopMoveLeft, 1}};
    for (const Arrow& a : pair) {
        Button& b = button(s, arrows, {{a.name, a.anchor, a.anchor, {0.5f, 0.5f}, {a.x, 300}, {300, 300}}, a.text,
                                       colour::blue, 150, false, true});
        // Press and release are bound separately, instead of one click, so that a move lasts as
        // long as the arrow is held.
        onPress(b, *a.press);
        onRelease(b, *a.release);
        // The animator is the one button() put on the object. There is no null check, so a button
        // definition that yields no animator would fail here; the charge button and the escape
        // offer rely on the same thing.
        Animator& anim = *b.gameObject().getComponent<Animator>();
        ScreenClips::addArrowStates(anim);
        // Assigns by index, so move_btns must already have room for two entries.
        p.move_btns[size_t(a.slot)] = &anim;
        (a.slot == 0 ? g.arrow_right : g.arrow_left) = &b.gameObject();
    }
    arrows.setActive(false);

    Button& charge = button(s, group, {{"charge_btn", {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 200}, {270, 270}}, "CHARGE!",
                                       colour::orange, 50, true, true});
    onClick(charge, ctx.actions.chargePlayerInput);
    // The player gets the animator and the session controller the object, so the button's look and
    // its presence are controlled separately. The first colour matches the one the button was
    // built with.
    Animator& chargeAnim = *charge.gameObject().getComponent<Animator>();
    ScreenClips::addChargeStates(chargeAnim, colour::orange, colour::grey);
    p.charge_btn = &chargeAnim;
    g.charge_btn = &charge.gameObject();

    Button& attack = button(s, group, {{"charge_attack_btn", {1, 0}, {1, 0}, {0.5f, 0.5f}, {-190, 620}, {220, 220}}, "HIT!",
                                       colour::red, 64, true, true});
    // The same action as the charge button: what differs is the place and the label, and that this
    // one starts hidden.
    onClick(attack, ctx.actions.chargePlayerInput);
    g.charge_attack_btn = &attack.gameObject();
    attack.gameObject().setActive(false);
}

void titles(ScreenContext& ctx, SceneObject& screen) {
    Scene& s = ctx.scene;
    gameController& g = ctx.ggc;
    SceneObject& area = rect(s, screen, {"titles", {0.5f, 0.62f}, {0.5f, 0.62f}, {0.5f, 0.5f}, {0, 0}, {1000, 600}}).gameObject();

    SceneObject& title = rect(s, area, {"powerup_title", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {960, 210}}).gameObject();
    Animator& ta = animated(title);
    auto& img = title.addComponent<Image>();
    // The title sprites may differ in width; each is fitted into the 960 x 210 box without being
    // stretched.
    img.preserveAspect = true;
    img.raycastTarget = false;
    if (!g.powerup_titles.empty()) img.sprite = g.powerup_titles[0];
    g.powerup_title = &ta;
    title.setActive(false);

    SceneObject& group = rect(s, area, {"score_pos", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -180}, {900, 170}}).gameObject();
    g.score_pos = &group;
    animated(group).addState({"showOut", ScreenClips::showOutSwitchingOff()});
    // The row component places the digits and sizes the frame again at each update, so the
    // positions of 0 and the frame width of 400 given below do not last. Three active digits make
    // the frame 3 * 84 + 90 = 342 wide, all eight 762, which still fits the group's 900.
    auto& row = group.addComponent<DigitRow>();
    SceneObject& frame = panel(s, group, {{"frame", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 170}},
                                          {0.16f, 0.11f, 0.27f, 0.55f}, 60.0f, false, false});
    row.frame = frame.getComponent<RectTransform>();
    // The frame takes index 0 and the loop starts at 1, so digit_1 is score_sprites[1] and so on
    // up to 8. In row.digits, which has no frame, the same digit is at index 0.
    g.score_sprites = {&frame};
    for (int i = 1; i <= 8; ++i) {
        Image& d = picture(s, group, {"digit_" + std::to_string(i), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {96, 150}},
                           g.score_numbers.empty() ? Sprite{} : g.score_numbers[0]);
        row.digits.push_back(d.gameObject().getComponent<RectTransform>());
        g.score_sprites.push_back(&d.gameObject());
        // A digit counts for the row's layout by its own active flag, so the unused ones must be
        // off, not merely blank.
        d.gameObject().setActive(false);
    }
    group.setActive(false);
}

// Builds a tinted overlay with a border and, beside it, the title. The title is a child of the
// screen, not of the overlay, so the overlay's fade leaves it alone and the two can be timed
// separately.
void sugarRush(ScreenContext& ctx, SceneObject& screen) {
    Scene& s = ctx.scene;
    gameController& g = ctx.ggc;
    SceneObject& overlay = layer(s, screen, "sugarrush_overlay");
    Animator& oa = animated(overlay);
    oa.addState({"show", ScreenClips::fadeShow()});
    oa.addState({"hide", ScreenClips::fadeHide()});
    auto& tint = overlay.addComponent<VectorImage>();
    tint.color = {1.0f, 0.45f, 0.7f, 0.16f};
    tint.cornerRadius = 0.0f;
    // The overlay covers the whole screen during play; if it took taps, the controls under it
    // would stop answering.
    tint.raycastTarget = false;
    auto& border = shape(s, overlay, {"border", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, VectorImage::Shape::RoundedRect,
                         {1.0f, 0.35f, 0.65f, 0.55f});
    border.outlineOnly = true;
    border.thickness = 60.0f;
    border.cornerRadius = 90.0f;
    g.sugarrush_overlay = &overlay;
    overlay.setActive(false);

    SceneObject& title = rect(s, screen, {"sugarrush_title", {0.5f, 0.7f}, {0.5f, 0.7f}, {0.5f, 0.5f}, {0, 0}, {960, 220}}).gameObject();
    animated(title);
    auto& img = title.addComponent<Image>();
    img.sprite = SpriteFactory::text("SUGAR RUSH!", 140, colour::pink, colour::ink, 12);
    img.preserveAspect = true;
    img.raycastTarget = false;
    g.sugarrush_title = &title;
    title.setActive(false);
}

// The button's own text is left empty because two labels of different size and colour replace it.
// They are moved right by 70 and narrowed by 160 to make room for the timer ring at the left end.
void escapeOffer(ScreenContext& ctx, SceneObject& screen) {
    Scene& s = ctx.scene;
    Button& b = button(s, screen, {{"escape_btn", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -120}, {700, 250}}, "",
                                   colour::purple, 60, false, true});
    SceneObject& o = b.gameObject();
    label(s, o, {"title", {0, 0.45f}, {1, 1}, {0.5f, 0.5f}, {70, 0}, {-160, 0}}, {"ESCAPE!", 92, colour::yellow});
    label(s, o, {"hint", {0, 0}, {1, 0.45f}, {0.5f, 0.5f}, {70, 10}, {-160, 0}}, {"watch a video to get up", 38});
    auto& timer = shape(s, o, {"timer", {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {105, 4}, {150, 150}}, VectorImage::Shape::Ring,
                        colour::yellow);
    timer.thickness = 18.0f;
    timer.fillMethod = FillMethod::Radial360;
    // Works on the animator that button() added, so it has to come after the button is built, as
    // does the extra state on the next line.
    dismissable(*o.getComponent<Animator>());
    o.getComponent<Animator>()->addState({"showEscape", ScreenClips::showEscape()});
    onClick(b, ctx.actions.ShowEscapeVideo);
    onKeys(b, {Key::Return});
    ctx.ggc.escape_btn = &o;
    o.setActive(false);
}

// Its animator is added directly and useUnscaledTime is left at its default, as on the power-up
// button, so the bar follows game time. The player, not the session controller, gets the bar and
// its fill.
void getUpBar(ScreenContext& ctx, SceneObject& screen) {
    Scene& s = ctx.scene;
    SceneObject& bar = rect(s, screen, {"progressbar", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -330}, {720, 210}}).gameObject();
    bar.addComponent<CanvasGroup>();
    auto& anim = bar.addComponent<Animator>();
    ScreenClips::addGetUpStates(anim);
    label(s, bar, {"tap_txt", {0, 0.55f}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, {"TAP TAP TAP!", 76, colour::yellow});
    SceneObject& track = rect(s, bar, {"track", {0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}}).gameObject();
    auto& bg = track.addComponent<VectorImage>();
    bg.color = {0.16f, 0.11f, 0.27f, 0.75f};
    bg.cornerRadius = 50.0f;
    bg.raycastTarget = false;
    auto& fill = rect(s, track, {"fill", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-18, -18}}).gameObject().addComponent<Image>();
    fill.color = colour::yellow;
    fill.fillMethod = FillMethod::Horizontal;
    fill.fillAmount = 0.0f;
    fill.raycastTarget = false;
    ctx.player.progressbar = &bar;
    ctx.player.progressbar_fill = &fill;
    bar.setActive(false);
}

} // namespace

// Fills the canvas in drawing order, later parts lying over earlier ones: the sugar rush tint
// covers the HUD and the controls, and the game-over screens cover the tint. The titles, the
// overlay, the offer, the game-over parts and the get-up bar switch themselves off, so activating
// the canvas brings up the HUD and the controls without them. The sprite lists in the session
// controller are read while building and should be loaded before this call.
void buildGameScreens(ScreenContext& ctx, SceneObject& canvas) {
    ctx.ggc.gameui_screen = &canvas;
    hud(ctx, canvas);
    controls(ctx, canvas);
    titles(ctx, canvas);
    sugarRush(ctx, canvas);
    escapeOffer(ctx, canvas);
    buildGameOver(ctx, canvas);
    getUpBar(ctx, canvas);
    buildObjectiveBanner(ctx, canvas);
    canvas.setActive(false); // the session controller shows it when a run starts
}
