// The wardrobe screen: the detail panel, equipping and buying, the tabs and their marker, the
// camera framing and the preview turned by dragging.
#include "customize/WardrobeTabs.h"
#include "customize/customizeController.h"
#include "platform/core/Automation.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/storage/Prefs.h"
#include "player/particleController.h"
#include "progression/progressController.h"
#include "session/gameController.h"
#include "session/prefKeys.h"

#include <algorithm>
#include <cctype>
#include <glm/gtc/quaternion.hpp>

using namespace tp;
using wardrobe::kTabs;

namespace {

// Fills the detail panel and runs the wardrobe around it: equipping, buying, switching tabs,
// framing the camera and turning the preview. SetItemStats shows an item and picks the equip
// button, the buy button or the hidden-item message; equipItem and buyItem then act on
// current_item in the active tab. Outfit changes go through the store: the new id is saved first,
// then checkEquipeditems puts it on. update holds the camera framing and feeds the touch to the
// drag methods, which share _mouseReference.
void setActive(SceneObject* o, bool on) {
    if (o) o->setActive(on);
}

void play(SceneObject* o, std::string_view state) {
    if (!o) return;
    if (auto* a = o->getComponent<Animator>()) a->play(state);
}

void setText(Text* t, std::string_view text) {
    if (t) t->setText(text);
}

std::string upper(std::string s) {
    // toupper is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the cast.
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

constexpr float kSlideSeconds = 0.2f;
constexpr float kOpenMarkerX = -350.0f;
// Without a facing of its own in the scene (no preview at the first frame), the preview
// turns back to this one.
const glm::vec3 kPreviewFacing{0.0f, -252.131f, 0.0f};

} // namespace

// Previewing a face paint or hat changes the models at once, but the choice is not saved here.
// Ownership is tested before hidden_item, so a hidden item that has been found gets the equip
// button like any other.
void customizeController::SetItemStats(int item_id, const std::string& name, const std::string& description,
                                       int buy_amount, bool unlocked, Sprite icon, std::shared_ptr<Material> mat,
                                       const std::string& mat_type, bool extra_model, int model_id, int hair_id,
                                       bool hidden_item) {
    shown_item_ = item_id;
    setText(name_label, name);
    setText(description_label, upper(description));
    setText(price_label, std::to_string(buy_amount));
    if (icon_container) icon_container->sprite = icon;

    const int grid = activeGrid();
    if (grid == wardrobe::kFacepaint) {
        // Clears the extra model of the item shown before, which would otherwise stay on beside
        // the new one.
        showFacepaintExtra(nullptr);
        if (extra_model) {
            showFacepaintExtra(itemAt(grid, item_id));
            // Here and for the icon below, cloth_colors[1] tints an owned item and cloth_colors[0]
            // a locked one.
            if (mat) mat->setColor("_BaseColor", clothColor(unlocked ? 1 : 0));
        }
    } else if (grid == wardrobe::kHats) {
        if (mat) hats_mat = mat;
        // The previewed hat decides the hair as it would when worn: one rule for both, the
        // hat's own changeHair (hair_id) and no_hair.
        (void)hair_id;
        applyHairUnder(itemAt(grid, item_id), equipedId(wardrobe::kHair));
    }
    if (mat_type == "hair" && mat) hair_mat = mat;
    if (mat_type == "mustache" && mat) mustache_mat = mat;

    SceneObject* equipBtn = btns[0];
    SceneObject* buyBtn = btns[1];
    if (unlocked) {
        setActive(equipBtn, true);
        setActive(buyBtn, false);
        setActive(hidden_item_message, false);
        // grid is -1 when no tab matches, and must not index kTabs then.
        const bool worn = grid >= 0 && item_id == Prefs::instance().getInt(kTabs[size_t(grid)].equipedKey);
        play(equipBtn, worn ? "pressed" : "spawn");
        setText(equip_label, worn ? "EQUIPED" : "EQUIP");
        if (icon_container) icon_container->color = clothColor(1);
    } else if (!hidden_item) {
        setActive(buyBtn, true);
        setActive(equipBtn, false);
        setActive(hidden_item_message, false);
        current_price = buy_amount;
        if (icon_container) icon_container->color = clothColor(0);
        const progressController* pgc = progressController::pgc;
        // Without a progressController the wallet counts as 0, so any price above 0 shows the
        // disabled button.
        const int wallet = pgc ? pgc->candy_collected_total : 0;
        play(buyBtn, wallet < buy_amount ? "unlock_disabled" : "show_unlock");
    } else {
        setActive(equipBtn, false);
        setActive(buyBtn, false);
        setActive(hidden_item_message, true);
        if (icon_container) icon_container->color = clothColor(0);
    }
}

void customizeController::equipItem() {
    const int grid = activeGrid();
    unlockItem* item = itemAt(grid, current_item);
    // Only an owned item can be worn (the equip button only shows for one).
    if (!item || !item->isOwned()) return;
    play(btns[0], "pressed");
    // Has to be stored before checkEquipeditems, which dresses both characters from the saved ids.
    Prefs::instance().setInt(kTabs[size_t(grid)].equipedKey, current_item);
    checkEquipeditems();
}

void customizeController::buyItem() {
    const int grid = activeGrid();
    unlockItem* item = itemAt(grid, current_item);
    progressController* pgc = progressController::pgc;
    // Nothing to buy: no item, already owned, or only found in the world.
    if (!item || !pgc || item->isOwned() || item->hidden_item) return;
    current_price = item->buy_amount;
    // Keeps the balance from going below zero: with 100 candy and a price of 120 nothing is
    // unlocked or taken.
    if (pgc->candy_collected_total < current_price) return;
    play(btns[1], "unlock_pressed");
    // Unlocking comes before equipItem, which refuses an item that is not owned.
    item->unlock_item();
    equipItem();
    if (gameController* g = gameController::ggc) play(g->ui_character, "juichen");
    if (particleController::pc && confetti_target) particleController::pc->spawnConfetti(confetti_target->position());
    pgc->increaseCandy(-current_price);
    checkEquipeditems();
    checkBadges();
}

void customizeController::moveHandle(int item) {
    if (item < 0 || item >= int(kTabs.size())) return;
    // A slide still running would go on writing the marker's position against the new one.
    if (handle_anim) stopRoutine(handle_anim);
    for (size_t i = 0; i < kTabs.size(); ++i) {
        setActive(containers[i], false);
        setActive(scroll_containers[i], false);
    }
    setActive(containers[size_t(item)], true);
    setActive(scroll_containers[size_t(item)], true);
    const wardrobe::Tab& tab = kTabs[size_t(item)];
    // Set before the setters below: refreshTab does nothing unless its grid is the active one, so
    // the new tab's worn item would not be selected.
    active_tab = std::string(tab.name);
    const int worn = equipedId(item);
    for (unlockItem* b : *list(item))
        if (b) b->checkBtn();
    switch (item) {
    case wardrobe::kShirts:
        setShirt(worn);
        break;
    case wardrobe::kPants:
        setPants(worn);
        break;
    case wardrobe::kFacepaint:
        setFacePaint(worn);
        break;
    case wardrobe::kHats:
        setHat(worn);
        // The hats help belongs to the session; called by name so a session without it goes on.
        if (Prefs::instance().getInt(prefKeys::tutorial_hats) != 1) Automation::call("ggc.showCustomizeHat", {});
        break;
    case wardrobe::kMustache:
        showSnor(worn);
        break;
    case wardrobe::kHair:
        setHair(worn);
        break;
    }
    checkBadges();
    checkEquipeditems();
    handle_anim = startRoutine(moveHandleAnim(tab.markerX));
}

// Slides the marker from wherever it stands, so a tab change in mid-slide does not make it jump.
Routine customizeController::moveHandleAnim(float pos) {
    if (!handle) co_return;
    const float from = handle->anchoredPosition.x;
    for (float t = 0.0f; t < kSlideSeconds; t += Time::unscaledDeltaTime()) {
        // From -350 to 50, after 0.1 of the 0.2 seconds, the marker stands at -350 + 400 * 0.5 =
        // -150.
        handle->anchoredPosition.x = from + (pos - from) * std::clamp(t / kSlideSeconds, 0.0f, 1.0f);
        co_await nextFrame();
    }
    // The loop ends before the fraction is drawn at 1, so the exact end position is set here.
    handle->anchoredPosition.x = pos;
}

// Puts the wardrobe back on the shirts tab, with the marker placed at once instead of sliding.
void customizeController::resetContainers() {
    if (handle_anim) stopRoutine(handle_anim);
    if (handle) handle->anchoredPosition.x = kOpenMarkerX;
    for (size_t i = 0; i < kTabs.size(); ++i) {
        setActive(containers[i], i == 0);
        setActive(scroll_containers[i], i == 0);
    }
    checkEquipeditems();
    active_tab = std::string(kTabs[wardrobe::kShirts].name);
    const int shirt = equipedId(wardrobe::kShirts);
    if (unlockItem* item = itemAt(wardrobe::kShirts, shirt)) item->selectBtn();
    setShirt(shirt);
}

void customizeController::setAspectRatio() {
    const glm::ivec2 screen = Input::instance().screenSize();
    if (!ui_cam || screen.x <= 0) return;
    framedScreen_ = screen;
    const float r = float(screen.y) / float(screen.x);
    // The ratio is height over width: 1125 x 2436 gives 2.17 and plays pos_iphonex, 750 x 1334
    // gives 1.78 and pos_iphone8, 1536 x 2048 gives 1.33 and pos_tablet.
    ui_cam->play(r >= 1.87f ? "pos_iphonex" : r >= 1.74f ? "pos_iphone8" : "pos_tablet");
}

// The menu camera slides to the wardrobe's view of its screen shape while the wardrobe is
// open; a window turned to another shape on the menus is framed for its new shape at once.
void customizeController::frameMenus(bool wardrobeOpen) {
    if (!ui_cam) return;
    ui_cam->setBool(framingParameter, wardrobeOpen);
    const glm::ivec2 screen = Input::instance().screenSize();
    // The bool is set on every call, but a framing state is only replayed after the screen size
    // has changed.
    if (screen == framedScreen_) return;
    framedScreen_ = screen;
    const gameController* g = gameController::ggc;
    if (g && (wardrobeOpen || g->current_menu == "home")) setAspectRatio();
}

namespace {
// Gives 0 without a touch, as when stopDrag runs after the finger has gone. beginDrag takes a
// fresh reference before the next turn, so that 0 never counts as movement.
float pointerX() {
    const Input& in = Input::instance();
    return in.touches().empty() ? 0.0f : in.touch(0).position.x;
}
} // namespace

void customizeController::beginDrag() {
    _mouseReference = pointerX();
    if (char_obj) _rotation = glm::degrees(glm::eulerAngles(char_obj->localRotation()));
}

void customizeController::objectDragHandler() {
    if (!char_obj) {
        Log::line("No object found!");
        return;
    }
    const float x = pointerX();
    const float delta = x - _mouseReference;
    // Moving the reference along makes each call turn only by the movement since the last one.
    _mouseReference = x;
    // With a sensitivity of 0.1, a move of 50 pixels turns the preview 5 degrees. The turn is
    // multiplied on the left, so it goes about the parent's vertical axis even if the character is
    // tilted.
    const glm::quat turn = glm::angleAxis(glm::radians(delta * _sensitivity), glm::vec3(0.0f, -1.0f, 0.0f));
    char_obj->setLocalRotation(glm::normalize(turn * char_obj->localRotation()));
}

void customizeController::stopDrag() {
    _mouseReference = pointerX();
    if (char_obj) _rotation = glm::degrees(glm::eulerAngles(char_obj->localRotation()));
}

Routine customizeController::resetRotation() {
    if (!char_obj) co_return;
    const glm::quat from = char_obj->localRotation();
    const glm::quat to = restFacing_ ? *restFacing_ : glm::quat(glm::radians(kPreviewFacing));
    for (float t = 0.0f; t < kSlideSeconds; t += Time::deltaTime()) {
        if (!char_obj) co_return;
        // A quaternion and its negative are the same rotation; flipping the target when the dot
        // product is negative takes the shorter way round. The blend is not of unit length, hence
        // the normalize.
        char_obj->setLocalRotation(glm::normalize(glm::lerp(from, glm::dot(from, to) < 0.0f ? -to : to,
                                                            std::clamp(t / kSlideSeconds, 0.0f, 1.0f))));
        co_await nextFrame();
    }
    char_obj->setLocalRotation(to);
}

// The preview's drag: a touch that begins inside drag_area (anywhere without one) while the
// wardrobe is open turns the character until it is lifted.
void customizeController::update() {
    const gameController* g = gameController::ggc;
    const Input& in = Input::instance();
    const bool open = g && g->current_menu == "customize";
    frameMenus(open);
    // Also ends a drag when the wardrobe closes under the finger or the touch disappears without
    // an Ended phase.
    if (!open || in.touches().empty()) {
        if (dragging_) stopDrag();
        dragging_ = false;
        return;
    }
    const Touch& t = in.touch(0);
    if (t.phase == TouchPhase::Began) {
        // Decided only when the touch begins: a finger sliding in from outside turns nothing, and
        // one that leaves the area keeps turning.
        dragging_ = !drag_area || drag_area->containsScreenPoint(t.position);
        if (dragging_) beginDrag();
    } else if (dragging_ && (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)) {
        stopDrag();
        dragging_ = false;
    } else if (dragging_ && t.phase == TouchPhase::Moved) {
        objectDragHandler();
    }
}
