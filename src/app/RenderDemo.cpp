/*
 * Fills one scene with samples of what the renderer and the UI can draw. The world is built first
 * and the canvas after it; place() makes the mesh objects and ui() the rectangles, so much of the
 * rest is layout numbers. Some components go on working after the build: Confetti refills its
 * billboard batch at each update, DeadZoneBox draws an overlay, and the PLAY button counts its
 * clicks in the DemoUiState on the canvas. The layout depends on whether the window is wider than
 * it is high at build time.
 */
#include "app/RenderDemo.h"

#include "platform/core/Automation.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/BillboardBatch.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/render/StaticBatcher.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImmediateOverlay.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/VectorImage.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

namespace tp {
namespace {

std::shared_ptr<Material> colour(const char* name, glm::vec3 c) {
    auto m = std::make_shared<Material>(name);
    m->setColor("_BaseColor", glm::vec4(c, 1.0f));
    return m;
}

// Creates an object with a mesh and material, placed relative to the parent if one is given. Both
// are shared pointers, so a caller can pass the same mesh and material many times, as the grove
// and fence do. The renderer is returned for further settings, such as the body's blend weight.
MeshRenderer& place(Scene& scene, const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat,
                    glm::vec3 at, glm::vec3 euler = glm::vec3(0.0f), SceneObject* parent = nullptr) {
    SceneObject& o = scene.createObject(name, parent);
    o.transform().setPosition(at);
    o.transform().setEulerAngles(euler);
    return o.addComponent<MeshRenderer>(std::move(mesh), std::move(mat));
}

// Layered character textures drawn in code: skin tone, a striped shirt band, pants, shoes.
std::shared_ptr<Texture> band(float from, float to, glm::vec4 fill, bool stripes) {
    // Starts fully transparent and only the rows between from and to are painted, which leaves the
    // rest clear for the other layers.
    auto t = std::make_shared<Texture>(32, 64, glm::vec4(0.0f));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 32; ++x) {
            // v runs from 0 at row 0 to 1 at row 63, so the shirt's 0.45 to 0.8 paints rows 29 to
            // 50.
            const float v = float(y) / 63.0f;
            if (v < from || v > to) continue;
            // Stripes are four rows high: rows 32 to 35 give y / 4 = 8, which is even and so
            // white, while rows 36 to 39 give 9 and take the fill colour.
            const bool light = stripes && (y / 4) % 2 == 0;
            t->setPixel(x, y, light ? glm::vec4(1.0f) : fill);
        }
    return t;
}

// A capsule-ish body whose blend shape widens the belly (the gender blend of the game's body).
std::shared_ptr<Mesh> body() {
    auto m = MeshFactory::capsule(0.45f, 1.6f, 12);
    BlendShape wide{"wide", {}, {}};
    for (size_t i = 0; i < m->positions.size(); ++i) {
        const glm::vec3 p = m->positions[i];
        // The widening is full at y = -0.1 and fades to nothing 0.6 above or below it. At y = 0.2
        // belly is 0.5, so a vertex at x = 0.4 moves outwards by 0.4 * 0.45 * 0.5 = 0.09.
        const float belly = std::max(0.0f, 1.0f - std::abs(p.y + 0.1f) / 0.6f);
        // A delta is stored for every vertex, even a zero one, because deltas are matched to
        // positions by index. The y part stays 0, so the body gets wider but not taller.
        wide.deltaPositions.push_back(glm::vec3(p.x, 0.0f, p.z) * 0.45f * belly);
    }
    // Cylindrical uvs for the layered textures.
    for (size_t i = 0; i < m->positions.size(); ++i) m->uvs[i] = {0.5f, (m->positions[i].y + 0.8f) / 1.6f};
    m->blendShapes.push_back(std::move(wide));
    m->recalculateBounds();
    return m;
}

// Rebuilds the whole batch at each update. Every piece's place follows from its index and the
// time, so no state is kept per piece. batch must be set before the first update, which
// dereferences it.
struct Confetti : Component {
    BillboardBatch* batch = nullptr;
    void update() override {
        batch->clear();
        const float t = float(Time::time());
        const glm::vec4 colours[5] = {
            {1, 0.3f, 0.4f, 1}, {1, 0.85f, 0.2f, 1}, {0.3f, 0.8f, 1, 1}, {0.5f, 1, 0.4f, 1}, {1, 0.5f, 1, 1}};
        for (int i = 0; i < 80; ++i) {
            // Each piece is turned 2.399 radians, about 137 degrees, from the one before, while
            // the radius grows from 0.4 to about 3.2. This spreads the pieces over a disc instead
            // of lining them up in spokes.
            const float a = float(i) * 2.399f, r = 0.4f + 0.035f * float(i);
            // fmod keeps the height between 2.0 and 4.5: a piece rises 0.6 per second and then
            // jumps back to the bottom. Piece 10 at time 0 has 3.7, which wraps to 1.2 and gives a
            // height of 3.2.
            const float h = 2.0f + std::fmod(float(i) * 0.37f + t * 0.6f, 2.5f);
            batch->add({-2.6f + std::cos(a) * r, h, 7.0f + std::sin(a) * r}, 0.22f, colours[i % 5], a + t);
        }
    }
};

// Draws a faint square outline, 80 on a side, around the screen's centre. The screen size is read
// again each time, so the square stays centred when the window changes.
struct DeadZoneBox : Component {
    void lateUpdate() override {
        ImmediateOverlay::setColor({1, 1, 1, 0.25f});
        const glm::vec2 s = Input::instance().screenSize();
        // Rounding down keeps the corner on whole coordinates when a side is odd: a width of 1081
        // gives 540 - 40 = 500.
        ImmediateOverlay::box({std::floor(s.x / 2) - 40, std::floor(s.y / 2) - 40, 80, 80}, 3.0f);
    }
};

// Makes a rectangle whose anchors are fractions of its parent. Where the two anchors are equal,
// size is the element's own size; where they differ, the element stretches with the parent and
// size is added to that span. The top bar's {-80, 330} thus means 80 narrower than the canvas and
// 330 high.
RectTransform& ui(Scene& scene, const char* name, SceneObject& parent, glm::vec2 aMin, glm::vec2 aMax,
                  glm::vec2 pivot, glm::vec2 pos, glm::vec2 size) {
    auto& r = scene.createObject(name, &parent).addComponent<RectTransform>();
    r.setAnchors(aMin, aMax);
    r.pivot = pivot;
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    return r;
}

// The text's rectangle covers its whole parent (anchors 0 to 1, nothing added), so to move or
// resize a label, change the parent.
Text& label(Scene& scene, SceneObject& parent, const char* text, float size, glm::vec4 color, bool outline) {
    auto& r = ui(scene, "Label", parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& t = r.gameObject().addComponent<Text>();
    t.setText(text);
    t.fontSize = size;
    t.color = color;
    t.outline = outline;
    return t;
}

void buildWorld(Scene& scene) {
    SceneObject& cam = scene.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0.0f, 8.5f, -12.5f});
    cam.transform().lookAt({0.0f, 0.0f, 3.5f});
    cam.addComponent<Camera>().fieldOfView = 55.0f;
    SceneObject& sun = scene.createObject("Sun");
    sun.transform().setEulerAngles({50.0f, -35.0f, 0.0f});
    sun.addComponent<DirectionalLight>();
    scene.createObject("PostProcessing").addComponent<PostProcessVolume>();

    place(scene, "Lawn", MeshFactory::plane({400, 400}), colour("lawn", {0.42f, 0.78f, 0.33f}), {0, 0, 10});
    // A sandy path extruded from an outline, lying flat.
    const std::vector<glm::vec2> path = {{-1.2f, -12}, {1.2f, -12}, {1.6f, 0},
                                         {0.8f, 14},   {-0.8f, 14}, {-1.6f, 0}};
    // The turn of 90 degrees about x lays the outline's y axis along the ground. The height of
    // 0.02 keeps the path off the lawn's plane at y = 0, where two surfaces at the same depth
    // would flicker.
    place(scene, "Path", MeshFactory::extrusion(path, 0.05f), colour("path", {0.93f, 0.82f, 0.58f}),
          {0, 0.02f, 4}, {90, 0, 0});

    struct Kind {
        const char* name;
        std::shared_ptr<Mesh> mesh;
        glm::vec3 color;
        glm::vec3 at;
        glm::vec3 euler;
    };
    // Ten points 36 degrees apart, starting straight up, alternate between radius 0.8 and 0.35,
    // which gives five tips and five notches.
    const std::vector<glm::vec2> star = [] {
        std::vector<glm::vec2> s;
        for (int i = 0; i < 10; ++i) {
            const float a = glm::half_pi<float>() + float(i) * glm::pi<float>() / 5.0f,
                        r = i % 2 ? 0.35f : 0.8f;
            s.push_back({std::cos(a) * r, std::sin(a) * r});
        }
        return s;
    }();
    // The heights go with the sizes, since the meshes are centred on their origin: the box is 1.1
    // high and sits at 0.55, the capsule is 1.7 high and sits at 0.85. Change a size and its
    // height has to follow, or the shape floats or sinks.
    const Kind kinds[] = {
        {"Box", MeshFactory::box({1.1f, 1.1f, 1.1f}), {0.95f, 0.3f, 0.3f}, {-2.7f, 0.55f, -1.0f}, {0, 20, 0}},
        {"Sphere", MeshFactory::sphere(0.65f, 14, 10), {1.0f, 0.83f, 0.2f}, {-0.9f, 0.65f, -1.0f}, {}},
        {"Capsule", MeshFactory::capsule(0.42f, 1.7f), {0.3f, 0.55f, 1.0f}, {0.9f, 0.85f, -1.0f}, {}},
        {"Cylinder", MeshFactory::cylinder(0.5f, 1.1f, 14), {1.0f, 0.58f, 0.2f}, {2.7f, 0.55f, -1.0f}, {}},
        {"Cone", MeshFactory::cone(0.6f, 1.4f, 14), {0.7f, 0.4f, 0.95f}, {-2.9f, 0.7f, 2.2f}, {}},
        {"Torus",
         MeshFactory::torus(0.55f, 0.18f, 18, 8),
         {1.0f, 0.45f, 0.7f},
         {-1.0f, 0.75f, 2.2f},
         {70, 0, 0}},
        {"Rock", MeshFactory::rock(0.75f, 3), {0.62f, 0.62f, 0.66f}, {1.0f, 0.45f, 2.2f}, {}},
        {"Star", MeshFactory::extrusion(star, 0.3f), {0.2f, 0.8f, 0.75f}, {2.9f, 0.95f, 2.2f}, {0, 180, 0}},
    };
    for (const Kind& k : kinds) place(scene, k.name, k.mesh, colour(k.name, k.color), k.at, k.euler);

    // An instanced grove: 24 trees sharing two meshes and two materials.
    auto trunk = MeshFactory::cylinder(0.15f, 1.0f, 8);
    auto crown = MeshFactory::cone(0.9f, 2.0f, 9);
    auto bark = colour("bark", {0.55f, 0.36f, 0.2f}), leaves = colour("leaves", {0.2f, 0.62f, 0.28f});
    for (int i = 0; i < 24; ++i) {
        // Even trees go left and odd ones right, and i / 2 gives each pair its own row. Tree 5
        // stands on the right at x = 5 + 2 * 1.6 = 8.2 and z = -2 + 2 * 2.2 = 2.4.
        const float side = i % 2 ? 1.0f : -1.0f;
        const glm::vec3 at(side * (5.0f + float(i % 3) * 1.6f), 0.0f, -2.0f + float(i / 2) * 2.2f);
        // The trunk is 1.0 high, so it reaches from the ground to 1.0. The crown, 2.0 high around
        // 1.9, starts at 0.9, and the overlap of 0.1 hides the joint.
        place(scene, "Trunk", trunk, bark, at + glm::vec3(0, 0.5f, 0));
        place(scene, "Crown", crown, leaves, at + glm::vec3(0, 1.9f, 0));
    }
    // A fence merged into one static batch.
    SceneObject& fence = scene.createObject("Fence");
    fence.transform().setPosition({0, 0, 0});
    auto post = MeshFactory::box({0.15f, 0.9f, 0.15f}), rail = MeshFactory::box({12.0f, 0.12f, 0.08f});
    auto white = colour("fence", {0.97f, 0.97f, 0.95f});
    // Thirteen posts one unit apart run from x = -6 to 6, the length of the 12-unit rails.
    for (int i = 0; i < 13; ++i) place(scene, "Post", post, white, {-6.0f + float(i), 0.45f, 9}, {}, &fence);
    place(scene, "Rail", rail, white, {0, 0.6f, 9}, {}, &fence);
    place(scene, "Rail", rail, white, {0, 0.3f, 9}, {}, &fence);
    // Comes after the posts and rails are in place, since it merges what is under the fence at
    // this moment.
    StaticBatcher::combine(fence);

    // A body with layered textures and its blend shape half on.
    auto skin = std::make_shared<Material>("character", Material::Shader::Character);
    skin->setTexture("skin", Texture::solid({1.0f, 0.82f, 0.68f, 1.0f}));
    // The body's v is 0 at its lowest point and 1 at its highest, so the layers stack from the
    // bottom: shoes up to 0.12, pants up to 0.45, shirt up to 0.8, and bare skin above.
    skin->setTexture("shirt", band(0.45f, 0.8f, {0.3f, 0.3f, 0.3f, 1}, true));
    skin->setTexture("pants", band(0.12f, 0.45f, {1, 1, 1, 1}, false));
    skin->setTexture("schoenen", band(0.0f, 0.12f, {0.25f, 0.15f, 0.1f, 1}, false));
    skin->setColor("shirt_color", {0.95f, 0.25f, 0.3f, 1});
    skin->setColor("pants_color", {0.25f, 0.4f, 0.85f, 1});
    auto& b = place(scene, "Body", body(), skin, {0.0f, 0.8f, 5.2f});
    // Index 0 is the "wide" shape that body() adds.
    b.setBlendShapeWeight(0, 60.0f);
    place(scene, "Head", MeshFactory::sphere(0.6f, 14, 10), colour("head", {1.0f, 0.82f, 0.68f}),
          {0.0f, 2.15f, 5.2f});

    auto& batch = scene.createObject("Confetti").addComponent<BillboardBatch>();
    scene.createObject("ConfettiDriver").addComponent<Confetti>().batch = &batch;
}

void buildUi(Scene& scene) {
    SceneObject& canvasObj = scene.createObject("Canvas");
    canvasObj.addComponent<Canvas>();
    canvasObj.addComponent<RectTransform>();
    // Must be on the canvas before PLAY is wired up below, because the click handler gets its
    // pointer from getComponent.
    canvasObj.addComponent<DemoUiState>();
    canvasObj.addComponent<DeadZoneBox>();
    const glm::vec4 white(1), yellow(0xFB / 255.0f, 0xE9 / 255.0f, 0x67 / 255.0f, 1),
        ink(0.16f, 0.12f, 0.28f, 1);

    // Top bar: the score, a mission line and a daily-objective line.
    auto& top = ui(scene, "TopBar", canvasObj, {0, 1}, {1, 1}, {0.5f, 1}, {0, -40}, {-80, 330});
    auto& topBg = top.gameObject().addComponent<VectorImage>();
    topBg.color = {0.16f, 0.12f, 0.28f, 0.72f};
    topBg.cornerRadius = 48;
    auto& score = ui(scene, "Score", top.gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-40, 130});
    label(scene, score.gameObject(), "<size=110>12345</size>", 60, white, true);
    auto& mission = ui(scene, "Mission", top.gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -140}, {-40, 70});
    label(scene, mission.gameObject(), "DESTROY 5 TREES! <SIZE=44> <color=\"#A4A4A4\">2</color> / 5</SIZE>",
          44, white, true);
    auto& daily = ui(scene, "Daily", top.gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -220}, {-40, 80});
    label(scene, daily.gameObject(),
          "COLLECT CANDY<size=36><color=#FBE967>  ( 3 / 10 )</color></size>\n<size=26>HATS UNLOCKED!</size>",
          40, white, true);

    // Sugar meter: a rounded track with a horizontal fill.
    auto& meter = ui(scene, "SugarMeter", canvasObj, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -420}, {760, 70});
    auto& track = meter.gameObject().addComponent<VectorImage>();
    track.color = {1, 1, 1, 0.85f};
    track.cornerRadius = 35;
    // Stretches with the track but is 16 smaller each way, which leaves a margin of 8 on every
    // side: 744 by 54 inside 760 by 70.
    auto& fillRect = ui(scene, "Fill", meter.gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-16, -16});
    auto& fill = fillRect.gameObject().addComponent<Image>();
    fill.color = {1.0f, 0.42f, 0.62f, 1};
    fill.fillMethod = FillMethod::Horizontal;
    fill.fillAmount = 0.65f;

    // Power-up button with its timer ring (a ring filled radially).
    auto& power = ui(scene, "PowerUp", canvasObj, {1, 1}, {1, 1}, {1, 1}, {-60, -520}, {200, 200});
    auto& disc = power.gameObject().addComponent<VectorImage>();
    disc.shape = VectorImage::Shape::Circle;
    disc.color = {1.0f, 0.82f, 0.2f, 1};
    disc.dropShadow = true;
    power.gameObject().addComponent<Button>();
    // Here the added size is positive, so the ring is 230 across and stands out 15 on each side of
    // the 200-wide disc.
    auto& ringRect = ui(scene, "Timer", power.gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {30, 30});
    auto& ring = ringRect.gameObject().addComponent<VectorImage>();
    ring.shape = VectorImage::Shape::Ring;
    ring.thickness = 16;
    ring.color = {1.0f, 0.35f, 0.45f, 1};
    ring.fillMethod = FillMethod::Radial360;
    ring.fillAmount = 0.7f;
    label(scene, power.gameObject(), "x2", 70, white, true);

    // PLAY (works) and SHOP (disabled) buttons: chunky, rounded, with a drop shadow.
    auto makeButton = [&](const char* name, const char* text, glm::vec2 pos, glm::vec4 colour) -> Button& {
        auto& r = ui(scene, name, canvasObj, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, pos, {460, 170});
        auto& bg = r.gameObject().addComponent<VectorImage>();
        bg.color = colour;
        bg.cornerRadius = 60;
        bg.dropShadow = true;
        label(scene, r.gameObject(), text, 80, white, true);
        return r.gameObject().addComponent<Button>();
    };
    // Landscape windows have little height: the buttons move to the right-hand side.
    const glm::vec2 screen = Input::instance().screenSize();
    // Decided once, while the UI is built: resizing the window later doesn't move the buttons or
    // the legend.
    const bool landscape = screen.x > screen.y;
    Button& play = makeButton("PlayButton", "PLAY", {0, 560}, {0.3f, 0.78f, 0.35f, 1});
    DemoUiState* state = canvasObj.getComponent<DemoUiState>();
    // The handler holds a plain pointer, so the DemoUiState must live as long as the button can be
    // clicked. Both belong to the canvas.
    play.addOnClick([state] { ++state->clicks; });
    Button& shop = makeButton("ShopButton", "SHOP", {0, 360}, {0.25f, 0.6f, 1.0f, 1});
    shop.interactable = false;
    if (landscape) {
        for (Button* b : {&play, &shop}) {
            auto* r = b->gameObject().getComponent<RectTransform>();
            // With anchor and pivot both in the bottom-right corner, positions count from there.
            // The buttons are 170 high, so SHOP covers 100 to 270 and PLAY 300 to 470, with the
            // same gap of 30 as in portrait.
            r->setAnchors({1, 0}, {1, 0});
            r->pivot = {1, 0};
            r->anchoredPosition = {-60, b == &play ? 300.0f : 100.0f};
        }
    }

    // Joystick bottom-left: a ring base and a knob.
    auto& stick = ui(scene, "Joystick", canvasObj, {0, 0}, {0, 0}, {0.5f, 0.5f}, {250, 250}, {300, 300});
    auto& base = stick.gameObject().addComponent<VectorImage>();
    base.shape = VectorImage::Shape::Ring;
    base.thickness = 14;
    base.color = {1, 1, 1, 0.8f};
    // The knob starts off centre, 40 to the right and 30 up, which is 50 units from the middle of
    // the ring.
    auto& knobRect =
        ui(scene, "Knob", stick.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {40, 30}, {130, 130});
    auto& knob = knobRect.gameObject().addComponent<VectorImage>();
    knob.shape = VectorImage::Shape::Circle;
    knob.color = {1, 1, 1, 0.9f};
    knob.dropShadow = true;
    stick.gameObject().addComponent<Joystick>().knob = &knobRect;

    // A small legend in plain sizes and colours.
    auto& legend = ui(scene, "Legend", canvasObj, {1, 0}, {1, 0}, {1, 0}, {-40, 60}, {420, 180});
    auto& legendText = label(scene, legend.gameObject(),
                             "<size=24>size 24</size> <size=32><color=#FF6B8B>pink 32</color></size>\n"
                             "<size=40><color=#5AD1FF>blue 40</color></size>",
                             30, ink, false);
    legendText.alignment = Text::Align::BottomRight;
    // In landscape the buttons take the bottom-right corner, so the legend moves to the bottom
    // centre and its text is aligned to match.
    if (landscape) {
        legend.setAnchors({0.5f, 0}, {0.5f, 0});
        legend.pivot = {0.5f, 0};
        legend.anchoredPosition = {0, 40};
        legendText.alignment = Text::Align::Bottom;
    }
}

} // namespace

void DemoUiState::awake() {
    Automation::registerComponent("demoui", this);
}

void buildRenderDemo(Scene& scene) {
    buildWorld(scene);
    buildUi(scene);
}

} // namespace tp
