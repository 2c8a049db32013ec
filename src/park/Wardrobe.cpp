/*
 * Builds the wardrobe's objects and ties them to one customizeController, in two steps that must
 * run in order. buildWardrobe makes the controller and a grid of item tiles for each kind in the
 * catalogue; buildWardrobeScreen then makes the widgets, moves those grids into scroll views and
 * stores pointers to the widgets in the controller. From then on a tap runs a button callback that
 * calls the controller, a tile's unlockItem or a colour picker. The callbacks hold references, so
 * the controller has to live as long as the buttons do.
 */
#include "park/Wardrobe.h"
#include "park/WardrobeFraming.h"

#include "customize/WardrobeCatalogue.h"
#include "customize/WardrobeTabs.h"
#include "customize/customizeColorPicker.h"
#include "customize/customizeController.h"
#include "customize/unlockItem.h"
#include "park/screens/ItemIcons.h"
#include "park/screens/UiKit.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/animation/UiClips.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/VectorImage.h"
#include "session/gameController.h"

#include <algorithm>

using namespace tp;
using namespace screens;

namespace {

// Items without colours of their own get one of these by id, so neighbours differ.
constexpr glm::vec4 kPalette[] = {{1.0f, 0.40f, 0.62f, 1.0f},  {0.24f, 0.60f, 1.0f, 1.0f},
                                  {0.32f, 0.80f, 0.33f, 1.0f}, {0.99f, 0.86f, 0.25f, 1.0f},
                                  {0.62f, 0.40f, 0.95f, 1.0f}, {1.0f, 0.58f, 0.18f, 1.0f}};

// The grid: tiles of kTile in rows of kColumns, kStep apart.
constexpr float kTile = 170.0f;
// Measured from centre to centre: 196 less the 170 of a tile leaves a gap of 26 between
// neighbours.
constexpr float kStep = 196.0f;
// Five steps make 980 units; the scroll view is 40 wider, and buildTile's extra 20 in x shares
// that out as an equal margin left and right.
constexpr int kColumns = 5;
// Height of the scroll view and the least height of its content. At 196 a row it shows two full
// rows and part of a third.
constexpr float kGridHeight = 450.0f;
// The screen's free middle, canvas units: the title ends this far below the top, the colour
// row (above the detail panel) this far above the bottom; the gender buttons and the skin row
// keep kDragInset at the sides.
constexpr float kTitleBottom = 230.0f;
// Serves both as the top edge of the colour row and as the lower limit of the preview's space, so
// moving one moves the other. The row is 100 high and ends at 1162, just above the detail panel,
// whose top is at 900 + 250 = 1150.
constexpr float kColourRowTop = 1262.0f;
constexpr float kFreeGap = 20.0f;
// Must clear both side groups: the gender buttons reach 30 + 150 = 180 units in from the left, the
// skin row 40 + 100 = 140 in from the right.
constexpr float kDragInset = 200.0f;
// Colour swatches in the row: the most colours an item may offer.
constexpr int kSwatches = 8;
// Skin swatches and their dots (the skin textures themselves are the character's).
constexpr glm::vec4 kSkinDots[] = {{1.0f, 0.87f, 0.74f, 1.0f},
                                   {0.96f, 0.76f, 0.58f, 1.0f},
                                   {0.76f, 0.53f, 0.36f, 1.0f},
                                   {0.45f, 0.29f, 0.19f, 1.0f}};

// Hair, mustaches and hats have materials of their own; every other kind, such as shirts, pants
// and face paint, is drawn on the character's material.
mat_Type materialOf(item_Type kind) {
    switch (kind) {
    case item_Type::hair:
        return mat_Type::hair;
    case item_Type::mustache:
        return mat_Type::mustache;
    case item_Type::hats:
        return mat_Type::hat;
    default:
        return mat_Type::character;
    }
}

// Gives a new clip on each call, so tracks added for one tile or button never end up in another's
// state.
std::shared_ptr<AnimationClip> clip(const char* name) { return std::make_shared<AnimationClip>(name); }

// The tile's looks: the face colour and the lock and new marks.
void addTileStates(Animator& a) {
    struct Look {
        const char* state;
        glm::vec4 face;
        bool lock, fresh, pop;
    };
    // Each state sets the face colour, both marks and the scale, even where it only repeats the
    // normal value. That way nothing of the previous state is left over, whichever order the
    // states are played in.
    const Look looks[] = {
        {"locked", {0.80f, 0.78f, 0.86f, 1.0f}, true, false, false},
        {"unlocked_new", colour::cream, false, true, false},
        {"unlocked", colour::cream, false, false, false},
        {"selected_equiped", colour::green, false, false, false},
        {"selected", colour::yellow, false, false, true},
    };
    for (const Look& l : looks) {
        auto c = clip(l.state);
        // Paths are relative to the tile, so "face", "face/lock" and "face/new" have to match the
        // child names given in buildTile.
        c->color("face", "color", {{0.0f, l.face}});
        c->active("face/lock", {{0.0f, l.lock}});
        c->active("face/new", {{0.0f, l.fresh}});
        // Only "selected" pops, growing to 1.1 and back within 0.18 seconds. The others pin the
        // scale to 1, so a tile that leaves "selected" in mid-pop does not stay enlarged.
        if (l.pop)
            c->scale("", {{0.0f, glm::vec3(1.0f)}, {0.08f, glm::vec3(1.1f)}, {0.18f, glm::vec3(1.0f)}});
        else
            c->scale("", {{0.0f, glm::vec3(1.0f)}});
        a.addState({l.state, c});
    }
    a.setDefaultState("unlocked");
    // Unscaled time keeps the looks moving even when the game clock is slowed or stopped.
    a.useUnscaledTime = true;
}

// A state per name that colours the button's face (and pops it when asked).
void addFaceStates(Animator& a, std::initializer_list<std::pair<const char*, glm::vec4>> states) {
    for (const auto& [name, face] : states) {
        auto c = clip(name);
        c->color("face", "color", {{0.0f, face}});
        // Every state pops, the default one included: up to 1.08 at 0.08 seconds and back to 1 at
        // 0.18.
        c->scale("", {{0.0f, glm::vec3(1.0f)}, {0.08f, glm::vec3(1.08f)}, {0.18f, glm::vec3(1.0f)}});
        a.addState({name, c});
    }
    // The first pair listed becomes the default, so the order in the call matters and the list
    // must not be empty.
    a.setDefaultState(states.begin()->first);
    a.useUnscaledTime = true;
}

// A little red disc with an optional count, switched off until a badge shows it.
SceneObject& badgeDot(Scene& scene, SceneObject& parent, const RectDef& at, Text** count) {
    SceneObject& o = rect(scene, parent, at).gameObject();
    auto& dot = o.addComponent<VectorImage>();
    dot.shape = VectorImage::Shape::Circle;
    dot.color = colour::red;
    // Lets a tap on the dot go through to the button it sits on.
    dot.raycastTarget = false;
    // The text scales with the dot: a 64 unit badge gets 38.4 unit digits. With a null count no
    // label is made at all.
    if (count) *count = &label(scene, o, {"0", at.size.y * 0.6f}, "count");
    o.setActive(false);
    return o;
}

// The cell comes from the item's id, not from its place in the list. Id 7 gives column 2, row 1,
// so its centre is at x = 98 + 392 + 20 = 510 and y = -98 - 196 = -294 from the top left. Ids
// should therefore run from 0 without gaps or repeats: a gap leaves a hole, and two equal ids land
// on the same cell.
void buildTile(Scene& scene, SceneObject& container, const WardrobeItemDef& d, item_Type kind) {
    const int col = d.id % kColumns, row = d.id / kColumns;
    Button& b = button(scene, container,
                       {{d.name, {0, 1}, {0, 1}, {0.5f, 0.5f},
                         {kStep * 0.5f + kStep * float(col) + 20.0f, -kStep * 0.5f - kStep * float(row)}, {kTile, kTile}},
                        "", colour::cream, 30.0f});
    SceneObject& o = b.gameObject();
    SceneObject& face = *o.findChild("face");
    // Starts with an empty sprite; the picture comes later from paint_icon. The -30 insets the
    // icon by 15 units on each side of the face.
    Image& icon = picture(scene, face, {"icon", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-30, -30}}, Sprite{});
    SceneObject& lock = rect(scene, face, {"lock", {1, 0}, {1, 0}, {1, 0}, {-8, 8}, {56, 56}}).gameObject();
    auto& lockDisc = lock.addComponent<VectorImage>();
    lockDisc.shape = VectorImage::Shape::Circle;
    lockDisc.color = colour::ink;
    lockDisc.raycastTarget = false;
    label(scene, lock, {"?", 34, colour::white, false});
    badgeDot(scene, face, {"new", {1, 1}, {1, 1}, {1, 1}, {-6, -6}, {40, 40}}, nullptr);

    auto& item = o.addComponent<unlockItem>();
    item.name = d.name;
    item.item_id = d.id;
    item.description = d.description;
    item.buy_amount = d.price;
    item.unlocked = d.owned;
    item.hidden_item = d.hidden;
    item.colorable = !d.colors.empty();
    item.colors = d.colors;
    item.category = kind;
    item.mat_type = materialOf(kind);
    item.changeHair = d.changeHair;
    item.no_hair = d.no_hair;
    item.icon_container = &icon;
    auto& looks = o.addComponent<Animator>();
    addTileStates(looks);
    item.icon_status = &looks;
    // An item with colours shows its first one. Otherwise the id picks from the six palette
    // entries: id 7 gives 7 % 6 = 1, the blue.
    const glm::vec4 colour = d.colors.empty() ? kPalette[size_t(d.id) % std::size(kPalette)] : d.colors.front();
    // Captures by value because the painter runs long after this function has returned, when the
    // local colour is gone and the catalogue entry may be too.
    item.paint_icon = [kind, id = d.id, colour] { return ItemIcons::item(kind, id, colour); };
    // The item sits on the same object as its button, so the captured reference lives as long as
    // the button does.
    b.addOnClick([&item] { item.showItem(); });
}

// Makes a white disc with a coloured dot 8 units inside its edge and a ring 7 units outside it.
// The dot gets no colour here; the picker is handed both the colour and the dot. Only the base
// disc is left to catch taps, since the dot and the ring have theirs switched off.
customizeColorPicker& swatch(Scene& scene, SceneObject& parent, customizeController& cc, const RectDef& at,
                             glm::vec4 colour, int id) {
    SceneObject& o = rect(scene, parent, at).gameObject();
    auto& base = o.addComponent<VectorImage>();
    base.shape = VectorImage::Shape::Circle;
    base.color = colour::white;
    base.dropShadow = true;
    SceneObject& dotObject = rect(scene, o, {"dot", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-16, -16}}).gameObject();
    auto& dot = dotObject.addComponent<VectorImage>();
    dot.shape = VectorImage::Shape::Circle;
    dot.raycastTarget = false;
    SceneObject& ringObject = rect(scene, o, {"border", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {14, 14}}).gameObject();
    auto& ring = ringObject.addComponent<VectorImage>();
    ring.shape = VectorImage::Shape::Ring;
    ring.thickness = 8.0f;
    ring.color = colour::ink;
    ring.raycastTarget = false;
    // The ring marks the chosen swatch, so each one starts without it.
    ringObject.setActive(false);
    auto& picker = o.addComponent<customizeColorPicker>();
    picker.color = colour;
    picker.color_id = id;
    picker.color_icon = &dot;
    picker.parent = &cc;
    picker.border = &ringObject;
    // Added without a callback, because the skin row and the item row react differently; the
    // caller attaches the right one.
    o.addComponent<Button>();
    return picker;
}

} // namespace

customizeController& buildWardrobe(Scene& scene, SceneObject& parent, const WardrobeCatalogue& catalogue) {
    SceneObject& root = scene.createObject("Wardrobe", &parent);
    auto& cc = root.addComponent<customizeController>();
    // The index g links the grid kinds, the catalogue's grids and the controller's containers.
    // buildWardrobeScreen later pairs the same index with wardrobe::kTabs, so all of these have to
    // keep one order.
    for (size_t g = 0; g < WardrobeCatalogue::kGridKinds.size(); ++g) {
        const item_Type kind = WardrobeCatalogue::kGridKinds[g];
        // Rounds up to whole rows: 11 items give (11 + 4) / 5 = 3 rows and a height of 3 * 196 +
        // 20 = 608. Ten items need only 412, so the content keeps the minimum of 450, as does an
        // empty grid.
        const int rows = (int(catalogue.grids[g].size()) + kColumns - 1) / kColumns;
        RectTransform& grid = rect(scene, root,
                                   {std::string(itemTypeName(kind)), {0, 1}, {1, 1}, {0.5f, 1},
                                    {0, 0}, {0, std::max(kGridHeight, kStep * float(rows) + 20.0f)}});
        cc.containers[g] = &grid.gameObject();
        for (const WardrobeItemDef& d : catalogue.grids[g]) buildTile(scene, grid.gameObject(), d, kind);
    }
    // Default colours: [0] tints what is locked, [1] is what owned and uncoloured items wear.
    cc.cloth_colors = {{0.25f, 0.22f, 0.32f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
    // Comes last, once the containers, their tiles and the default colours are all in place; a
    // tile added later would miss this call.
    cc.buildLists();
    return cc;
}

void buildWardrobeScreen(Scene& s, gameController& ggc, customizeController& cc) {
    SceneObject* screenObject = ggc.customize_screen;
    // Without a customize screen nothing is built, and the controller's widget pointers stay as
    // they were.
    if (!screenObject) return;
    SceneObject& screen = *screenObject;

    // The preview stands in the open middle of the screen, between the title and the colour
    // row (the highest of what sits over the detail panel); a drag there turns it.
    const WardrobeFreeBand band{kTitleBottom + kFreeGap, kColourRowTop + kFreeGap};
    // The rectangle stretches with the screen, so the band turns into an offset and a size
    // reduction. With limits of 250 from the top and 1282 from the bottom, the centre moves up by
    // (1282 - 250) / 2 = 516 and the height shrinks by 1532. On a canvas 1920 high that leaves 388
    // units, from 1282 up to 1670.
    cc.drag_area = &rect(s, screen, {"preview_drag", {0, 0}, {1, 1}, {0.5f, 0.5f},
                                     {0, (band.aboveBottom - band.belowTop) * 0.5f},
                                     {-2.0f * kDragInset, -(band.aboveBottom + band.belowTop)}});
    // Keeps a preview character that was set earlier and only fills the gap from the session's
    // one.
    if (!cc.char_obj && ggc.ui_character) cc.char_obj = &ggc.ui_character->transform();
    // The framing gets the same band as the drag area, so the preview stands where a drag turns
    // it. The two ui_cam fields differ: the controller's points at the framing, the session's at
    // the camera's object.
    if (!ggc.cams.empty() && ggc.cams[0]) {
        cc.ui_cam = &addWardrobeFraming({ggc.cams[0], ggc.ui_character, band});
        ggc.ui_cam = &ggc.cams[0]->gameObject();
    }

    // Gender buttons on the left.
    SceneObject& gender = rect(s, screen, {"gender_btns", {0, 1}, {0, 1}, {0, 1}, {30, -270}, {150, 290}}).gameObject();
    Button& male = button(s, gender, {{"male_btn", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {140, 120}}, "BOY", colour::blue, 40});
    Button& female = button(s, gender, {{"female_btn", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 0}, {140, 120}}, "GIRL", colour::pink, 40});
    male.addOnClick([&cc] { cc.setGender("male"); });
    female.addOnClick([&cc] { cc.setGender("female"); });
    auto& genderLooks = gender.addComponent<Animator>();
    {
        // Both clips set the scale and colour of both buttons, so each fully undoes the other. The
        // chosen button pops to 1.15 and rests at 1.05 in its own colour, while the other shrinks
        // to 0.85 and turns grey.
        auto showMale = clip("showMale");
        showMale->scale("male_btn", {{0.0f, glm::vec3(1.0f)}, {0.1f, glm::vec3(1.15f)}, {0.2f, glm::vec3(1.05f)}});
        showMale->scale("female_btn", {{0.0f, glm::vec3(0.85f)}});
        showMale->color("female_btn/face", "color", {{0.0f, colour::grey}});
        showMale->color("male_btn/face", "color", {{0.0f, colour::blue}});
        auto showFemale = clip("showFemale");
        showFemale->scale("female_btn", {{0.0f, glm::vec3(1.0f)}, {0.1f, glm::vec3(1.15f)}, {0.2f, glm::vec3(1.05f)}});
        showFemale->scale("male_btn", {{0.0f, glm::vec3(0.85f)}});
        showFemale->color("male_btn/face", "color", {{0.0f, colour::grey}});
        showFemale->color("female_btn/face", "color", {{0.0f, colour::pink}});
        genderLooks.addState({"showMale", showMale});
        genderLooks.addState({"showFemale", showFemale});
        genderLooks.setDefaultState("showMale");
        genderLooks.useUnscaledTime = true;
        // Without this, hiding the screen could bring back the default showMale look while the
        // girl is chosen.
        genderLooks.keepStateOnDisable = true;
    }
    cc.gender_btns = &genderLooks;

    // The skin row on the right.
    SceneObject& skins = rect(s, screen, {"skin_colors", {1, 1}, {1, 1}, {1, 1}, {-40, -260}, {100, 400}}).gameObject();
    cc.skin_colors.clear();
    // The loop index is at once the picker's id, its place in skin_colors and the number passed to
    // setSkinColor. Four swatches of 84 at steps of 100 end at 384, within the row's height of
    // 400.
    for (int i = 0; i < int(std::size(kSkinDots)); ++i) {
        customizeColorPicker& p = swatch(s, skins, cc, {"skin_" + std::to_string(i), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -100.0f * float(i)}, {84, 84}},
                                         kSkinDots[i], i);
        p.gameObject().getComponent<Button>()->addOnClick([&cc, i] { cc.setSkinColor(i); });
        cc.skin_colors.push_back(&p);
    }

    // The item colour row, above the detail panel.
    SceneObject& row = rect(s, screen, {"swatches", {0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {0, kColourRowTop}, {8 * 112.0f, 100}}).gameObject();
    cc.swatches_container = &row;
    cc.swatches.clear();
    // Centres run from 56 to 840 in steps of 112, which fills the row's width of 8 * 112. That 8
    // is written out in the row's rectangle, so it has to change along with kSwatches.
    for (int i = 0; i < kSwatches; ++i) {
        customizeColorPicker& p = swatch(s, row, cc, {"swatch_" + std::to_string(i), {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {56.0f + 112.0f * float(i), 0}, {88, 88}},
                                         colour::white, i);
        // p is itself a reference, so the capture refers to the picker component and stays valid
        // after this pass of the loop. Unlike the skin swatches, the tap goes through the picker.
        p.gameObject().getComponent<Button>()->addOnClick([&p] { p.setColor(); });
        cc.swatches.push_back(&p);
    }
    row.setActive(false);

    // The detail panel.
    SceneObject& panelObject = panel(s, screen, {{"detail", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 900}, {1020, 250}}, colour::cream, 48.0f, true, false});
    SceneObject& iconBack = panel(s, panelObject, {{"icon_back", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {20, 0}, {210, 210}}, {0.93f, 0.9f, 0.98f, 1.0f}, 40.0f, false, false});
    cc.icon_container = &picture(s, iconBack, {"icon", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-30, -30}}, Sprite{});
    // Both labels start at 275, right of the icon, which ends at 230. They are 1020 - 580 = 440
    // wide and so end at 715, just before the equip and buy buttons, which begin at 1020 - 24 -
    // 270 = 726.
    cc.name_label = &label(s, panelObject, {"name_label", {0, 1}, {1, 1}, {0, 1}, {275, -22}, {-580, 80}}, {"", 58, colour::yellow, true, Text::Align::Left});
    cc.description_label = &label(s, panelObject, {"description_label", {0, 0}, {1, 1}, {0, 0.5f}, {275, -20}, {-580, -120}}, {"", 32, colour::ink, false, Text::Align::Left});
    Button& equip = button(s, panelObject, {{"equip_btn", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-24, 0}, {270, 140}}, "EQUIP", colour::green, 46});
    addFaceStates(equip.gameObject().addComponent<Animator>(), {{"spawn", colour::green}, {"pressed", colour::teal}});
    equip.addOnClick([&cc] { cc.equipItem(); });
    cc.equip_label = equip.gameObject().getComponentInChildren<Text>(true);
    // Has no caption of its own, because its face carries two labels instead: the word BUY above
    // and the price below.
    Button& buy = button(s, panelObject, {{"buy_btn", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-24, 0}, {270, 140}}, "", colour::pink, 46});
    addFaceStates(buy.gameObject().addComponent<Animator>(),
                  {{"show_unlock", colour::pink}, {"unlock_disabled", colour::grey}, {"unlock_pressed", colour::orange}});
    buy.addOnClick([&cc] { cc.buyItem(); });
    SceneObject& buyFace = *buy.gameObject().findChild("face");
    label(s, buyFace, {"buy", {0, 0.55f}, {1, 1}, {0.5f, 0.5f}, {0, -4}, {0, 0}}, {"BUY", 34});
    cc.price_label = &label(s, buyFace, {"price_label", {0, 0}, {1, 0.6f}, {0.5f, 0.5f}, {0, 4}, {0, 0}}, {"100", 50, colour::yellow});
    // The order counts for whoever indexes this list: equip is 0, buy is 1.
    cc.btns = {&equip.gameObject(), &buy.gameObject()};
    SceneObject& hidden = rect(s, panelObject, {"hidden_item_message", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-24, 0}, {300, 170}}).gameObject();
    label(s, hidden, {"FIND IT\nIN THE PARK!", 40, colour::purple, false});
    cc.hidden_item_message = &hidden;
    // Equip, buy and the hidden-item message share one spot at the panel's right edge, so they all
    // start off and should be shown one at a time.
    equip.gameObject().setActive(false);
    buy.gameObject().setActive(false);
    hidden.setActive(false);

    // The tabs with their marker and badges, in the marker's order from left to right.
    SceneObject& tabs = rect(s, screen, {"tabs", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 755}, {1080, 135}}).gameObject();
    // Has the same anchor and pivot as the tab buttons, so a tab's markerX puts the marker right
    // under that tab. It is 14 high and the buttons begin at 26, so they never touch.
    RectTransform& marker = rect(s, tabs, {"handle", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {-350, 0}, {128, 14}});
    auto& bar = marker.gameObject().addComponent<VectorImage>();
    bar.color = colour::yellow;
    bar.cornerRadius = 7.0f;
    bar.raycastTarget = false;
    cc.handle = &marker;
    // Words and colours are matched to wardrobe::kTabs by position; a new or moved tab needs the
    // same change in both arrays.
    const char* tabWords[] = {"SHIRT", "PANTS", "PAINT", "HATS", "TACHE", "HAIR"};
    const glm::vec4 tabColours[] = {colour::blue, colour::teal, colour::pink, colour::purple, colour::orange, colour::green};
    for (int g = 0; g < int(wardrobe::kTabs.size()); ++g) {
        const wardrobe::Tab& tab = wardrobe::kTabs[size_t(g)];
        Button& b = button(s, tabs, {{"tab_" + std::string(tab.name), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {tab.markerX, 26}, {136, 100}},
                                     tabWords[g], tabColours[g], 30});
        b.addOnClick([&cc, g] { cc.moveHandle(g); });
        // The badge slot is looked up from the tab's kind, not from its position, so use badgeOf
        // wherever unlock_icons is indexed for a tab.
        const int badge = wardrobe::badgeOf(tab.kind);
        cc.unlock_icons[size_t(badge)] = &badgeDot(s, b.gameObject(), {"badge", {1, 1}, {1, 1}, {0.5f, 0.5f}, {-12, -8}, {40, 40}}, nullptr);
    }

    // The grids, each in its own scroll view; the containers (built with the controller)
    // become the scroll contents.
    for (size_t g = 0; g < wardrobe::kTabs.size(); ++g) {
        // Spans 295 to 745 above the bottom, ending 10 units below the tabs at 755.
        SceneObject& view = rect(s, screen, {"scroll_" + std::string(wardrobe::kTabs[g].name), {0.5f, 0}, {0.5f, 0}, {0.5f, 0},
                                             {0, 295}, {kStep * kColumns + 40.0f, kGridHeight}})
                                .gameObject();
        auto& back = view.addComponent<VectorImage>();
        back.color = {0.16f, 0.11f, 0.27f, 0.35f};
        back.cornerRadius = 40.0f;
        auto& scroll = view.addComponent<ScrollRect>();
        if (SceneObject* grid = cc.containers[g]) {
            // With false the grid keeps its local layout instead of its place in the world, so its
            // stretched top anchors fit it to the view's width. Pointers to the grid and its tiles
            // stay valid, as only the parent changes.
            grid->setParent(&view, false);
            scroll.content = grid->getComponent<RectTransform>();
        }
        cc.scroll_containers[g] = &view;
        // Only the first grid starts visible; the other views wait, switched off, for their tab.
        view.setActive(g == 0);
    }

    // The popup for a hat found in the park: over everything (it comes up during a run), it
    // shows, holds and floats away by itself, catching no taps.
    SceneObject* overlay = ggc.quit_btn ? ggc.quit_btn->parent() : nullptr;
    // The layer holding the quit button is preferred, as the customize screen would hide the popup
    // while it is itself switched off. That screen is only the fallback when there is no such
    // layer.
    SceneObject& popupParent = overlay ? *overlay : screen;
    SceneObject& popup = panel(s, popupParent, {{"unlock_popup", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 250}, {640, 480}}, colour::cream, 56.0f, true, true});
    // The panel is the popup's large surface, so it must let taps through to the run below; the
    // text has its own switched off further down.
    if (auto* back = popup.getComponent<VectorImage>()) back->raycastTarget = false;
    Animator& popupLooks = animated(popup);
    // Plays the "showOut" clip under the state name "show_unlock". The buy button has a state of
    // that name too, but on its own animator, so the two do not affect each other.
    popupLooks.addState({"show_unlock", UiClips::get("showOut")});
    cc.unlock_popup_image = &picture(s, popup, {"image", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -30}, {260, 260}}, Sprite{});
    cc.unlock_popup_text = &label(s, popup, {"text", {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {-60, 160}}, {"", 64, colour::yellow});
    cc.unlock_popup_text->raycastTarget = false;
    cc.unlock_popup = &popup;
    popup.setActive(false);

    // The overall badge on the home screen's wardrobe button.
    if (SceneObject* home = ggc.home_screen)
        if (SceneObject* wardrobeButton = home->findChild("wardrobe_btn"))
            cc.unlock_icons[wardrobe::kTotalBadge] =
                &badgeDot(s, wardrobeButton->findChild("face") ? *wardrobeButton->findChild("face") : *wardrobeButton,
                          {"badge", {1, 1}, {1, 1}, {0.5f, 0.5f}, {-10, -10}, {64, 64}}, &cc.unlock_amount_label);
}
