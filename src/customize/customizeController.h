#pragma once
// The wardrobe controller (`cc`): the six item lists, the detail panel, buying and equipping,
// colours and skin, the tab marker, badges, the found-hat popup and the turning preview.
// Every equipped item and colour is put on two characters at once: the preview in the
// wardrobe (index 0 of `meshes`, the plain arrays) and the in-game character (index 1, the
// *_game arrays). The lists are built on the first frame from the children of `containers`
// (grid order: 0 shirts, 1 pants, 2 face paint, 3 hats, 4 mustaches, 5 hair), child i being
// item i. Every array the scene fills may still be empty or short: an index past its end
// shows nothing. Main thread only.
#include "customize/customizeColorPicker.h"
#include "customize/unlockItem.h"
#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Declare.h"
#include "platform/core/Routine.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <array>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tp {
class SceneObject;
class Transform;
} // namespace tp

class customizeController : public tp::Component {
    TP_COMPONENT(customizeController, tp::Component)
    static inline customizeController* cc = nullptr;

    using Counts = std::array<int, 6>;
    using Badges = std::array<tp::SceneObject*, 7>;
    using Containers = std::array<tp::SceneObject*, 6>;
    using Bodies = std::array<tp::MeshRenderer*, 2>;
    using Objects = std::vector<tp::SceneObject*>;
    using Items = std::vector<unlockItem*>;
    using Colors = std::vector<glm::vec4>;
    using Swatches = std::vector<customizeColorPicker*>;
    using Textures = std::vector<std::shared_ptr<tp::Texture>>;
    using Buttons = std::array<tp::SceneObject*, 2>;

    TP_READONLY(Counts, unlocks, {});
    TP_FIELD(Badges, unlock_icons, {});
    TP_FIELD(tp::Animator*, ui_cam, nullptr);
    TP_FIELD(tp::RectTransform*, handle, nullptr);
    TP_READONLY(std::string, active_tab, "shirts");
    TP_FIELD(Containers, scroll_containers, {});
    TP_FIELD(tp::RoutineHandle, handle_anim);
    TP_READONLY(Containers, containers, {});
    TP_FIELD(tp::SceneObject*, swatches_container, nullptr);
    TP_FIELD(Bodies, meshes, {});
    TP_FIELD(tp::Animator*, gender_btns, nullptr);
    TP_FIELD(Objects, snorren);
    TP_FIELD(Objects, snorren_game);
    TP_READONLY(Items, snor_btns);
    TP_FIELD(Colors, cloth_colors);
    TP_FIELD(Colors, hair_colors);
    TP_FIELD(Colors, paint_colors);
    TP_FIELD(Swatches, swatches);
    TP_FIELD(Textures, shirts);
    TP_READONLY(Items, shirt_btns);
    TP_FIELD(std::shared_ptr<tp::Material>, char_mat);
    TP_FIELD(std::shared_ptr<tp::Material>, hair_mat);
    TP_FIELD(std::shared_ptr<tp::Material>, hats_mat);
    TP_FIELD(std::shared_ptr<tp::Material>, mustache_mat);
    TP_FIELD(Textures, pants);
    TP_FIELD(std::shared_ptr<tp::Texture>, shoeTexture);
    TP_READONLY(Items, pants_btns);
    TP_FIELD(Textures, facepaint);
    TP_READONLY(Items, facepaint_btns);
    TP_FIELD(Textures, skin_textures);
    TP_FIELD(Swatches, skin_colors);
    TP_FIELD(Objects, hats);
    TP_FIELD(Objects, hats_game);
    TP_READONLY(Items, hat_btns);
    TP_FIELD(Objects, hair);
    TP_FIELD(Objects, hair_game);
    TP_READONLY(Items, hair_btns);
    TP_FIELD(tp::Transform*, char_obj, nullptr);
    TP_FIELD(glm::vec3, _rotation, glm::vec3(0.0f));
    TP_FIELD(float, _mouseReference, 0.0f);
    TP_FIELD(float, _sensitivity, 0.1f);
    TP_FIELD(int, current_item, 0);
    TP_FIELD(int, current_price, 0);
    TP_FIELD(tp::Transform*, confetti_target, nullptr);
    TP_FIELD(tp::SceneObject*, unlock_popup, nullptr);
    TP_FIELD(tp::Text*, unlock_popup_text, nullptr);
    TP_FIELD(tp::Image*, unlock_popup_image, nullptr);
    TP_FIELD(tp::Text*, unlock_amount_label, nullptr);
    TP_FIELD(tp::Text*, name_label, nullptr);
    TP_FIELD(tp::Text*, description_label, nullptr);
    TP_FIELD(tp::Text*, price_label, nullptr);
    TP_FIELD(tp::Image*, icon_container, nullptr);
    TP_FIELD(Buttons, btns, {});
    TP_FIELD(tp::Text*, equip_label, nullptr);
    TP_FIELD(Objects, extra_models);
    TP_FIELD(Objects, extra_models_game);
    TP_FIELD(tp::SceneObject*, hair_container, nullptr);
    TP_FIELD(tp::SceneObject*, hair_container_game, nullptr);
    TP_FIELD(tp::SceneObject*, hidden_item_message, nullptr);

    // Applies the saved outfit, colours, gender and skin to both characters (on a first start
    // the starting outfit is saved first).
    void checkEquipeditems();
    TP_OP(checkEquipeditems);
    // Put one item of a kind on both characters; while that kind's tab is active, its buttons
    // are refreshed and the item selected.
    void setShirt(int shirt);
    TP_OP(setShirt);
    void setPants(int broek);
    TP_OP(setPants);
    void setFacePaint(int paint);
    TP_OP(setFacePaint);
    void setHat(int hat);
    TP_OP(setHat);
    void setHair(int hat); // the argument is the hair id
    TP_OP(setHair);
    void showSnor(int snor);
    TP_OP(showSnor);
    // "male" or anything else (female).
    void setGender(const std::string& gender);
    TP_OP(setGender);
    void equipItem();
    TP_OP(equipItem);
    void buyItem();
    TP_OP(buyItem);
    void SetItemStats(int item_id, const std::string& name, const std::string& description, int buy_amount,
                      bool unlocked, tp::Sprite icon, std::shared_ptr<tp::Material> mat,
                      const std::string& mat_type, bool extra_model, int model_id, int hair_id, bool hidden_item);
    TP_OP(SetItemStats);
    void moveHandle(int item);
    TP_OP(moveHandle);
    tp::Routine moveHandleAnim(float pos);
    TP_OP(moveHandleAnim);
    void resetContainers();
    TP_OP(resetContainers);
    void setAspectRatio();
    TP_OP(setAspectRatio);
    void beginDrag();
    TP_OP(beginDrag);
    void objectDragHandler();
    TP_OP(objectDragHandler);
    void stopDrag();
    TP_OP(stopDrag);
    tp::Routine resetRotation();
    TP_OP(resetRotation);

    // Colours and skin.
    void setColor(glm::vec4 color);
    TP_OP(setColor);
    void setActiveSwatch(int swatch);
    TP_OP(setActiveSwatch);
    void showColors(int item_id);
    TP_OP(showColors);
    void hideColors();
    TP_OP(hideColors);
    void setSkinColor(int skin);
    TP_OP(setSkinColor);

    // Badges and items found outside the shop.
    void checkBadges();
    TP_OP(checkBadges);
    void checkUnlocks();
    TP_OP(checkUnlocks);
    void unlockHat(int hat_id);
    TP_OP(unlockHat);

    // The button list of a grid (0..5, grid order), nullptr outside.
    std::vector<unlockItem*>* list(int grid);
    // Item id of a list, nullptr when out of range or unset.
    unlockItem* itemAt(int grid, int id);
    // The saved equipped id of a grid, repaired to the starting outfit when it is not an item.
    int equipedId(int grid);
    // The saved colour index of an item, 0 when missing or out of range.
    int colorIndexOf(unlockItem& item);
    // cloth_colors[i], white when the scene gave none.
    glm::vec4 clothColor(size_t i) const;
    // The item the detail panel shows (a swatch tap colours and keys this one), nullptr if none.
    unlockItem* shownItem();
    // The screen rectangle where dragging turns the preview; nullptr turns on any drag.
    tp::RectTransform* drag_area = nullptr;
    // The bool parameter of ui_cam that holds the wardrobe's view of the character while the
    // wardrobe is open (its states per screen shape hold the home screen's view otherwise).
    static constexpr std::string_view framingParameter = "customize";

    // (Re)builds the six lists from the containers' children.
    void buildLists();
    // Paints the items' icons one per frame from the first frame on, so that neither start-up
    // nor a later screen pays for all of them at once.
    tp::Routine paintIcons();

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

  private:
    // Colours one item's slot: its saved colour when colourable (ringing the swatch while its
    // tab is shown), the default colour otherwise. Returns whether the item is colourable.
    bool applyItemColor(int grid, unlockItem* item);
    // The tab's colour material (char_mat or the current hat, hair or mustache material).
    tp::Material* colorMaterial(int grid) const;
    // While the grid's tab is shown: refresh its buttons, select item id.
    void refreshTab(int grid, int id);
    // The one rule for hair under a hat, used by putting on hair and by previewing a hat.
    void applyHairUnder(const unlockItem* hat, int hairId);
    void showFacepaintExtra(const unlockItem* paint);
    int activeGrid() const;
    // Holds ui_cam on the wardrobe's view while it is open; frames again on a new screen shape.
    void frameMenus(bool wardrobeOpen);
    bool dragging_ = false;
    int shown_item_ = -1;
    glm::ivec2 framedScreen_{0};
    // The preview's facing in the scene (towards the menu camera), where resetRotation turns it
    // back to: a fixed angle would leave it side-on in a scene that faces it another way.
    std::optional<glm::quat> restFacing_;
};
