// Layout and batching of a 300-element UI (what one frame of a busy screen costs on the CPU):
// rectangles, rounded shapes, filled images, text labels and buttons. The draw list is what
// the GL backend uploads; its command count is the UI's draw calls.
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/VectorImage.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace tp {
namespace {

struct BusyScreen {
    Scene scene;
    UiSystem ui;
    DrawList2D list;
    std::vector<Text*> labels;
    int elements = 0;

    RectTransform& add(SceneObject& parent, glm::vec2 pos, glm::vec2 size) {
        auto& r = scene.createObject("e", &parent).addComponent<RectTransform>();
        r.anchoredPosition = pos;
        r.sizeDelta = size;
        ++elements;
        return r;
    }

    BusyScreen() {
        Log::setQuiet(true);
        Input::instance().setScreenSize({1080, 1920});
        SceneObject& root = scene.createObject("Canvas");
        root.addComponent<Canvas>();
        root.addComponent<RectTransform>();
        ++elements;
        // 299 more: 23 rows of a panel with 12 children (bg, icon, fill bar + fill, label,
        // button + its shape and label, badge ring, badge label, timer ring, subtitle).
        for (int row = 0; elements + 13 <= 300; ++row) {
            auto& panel = add(root, {0, 900.0f - float(row) * 80.0f}, {1000, 76});
            panel.gameObject().addComponent<VectorImage>().cornerRadius = 30;
            add(panel.gameObject(), {-440, 0}, {64, 64}).gameObject().addComponent<Image>();
            auto& bar = add(panel.gameObject(), {-150, -20}, {400, 20});
            bar.gameObject().addComponent<VectorImage>().cornerRadius = 10;
            auto& fill = add(bar.gameObject(), {0, 0}, {392, 14}).gameObject().addComponent<Image>();
            fill.fillMethod = FillMethod::Horizontal;
            fill.fillAmount = 0.3f + 0.02f * float(row);
            auto& title = add(panel.gameObject(), {-150, 14}, {400, 40}).gameObject().addComponent<Text>();
            title.setText("MISSION " + std::to_string(row) +
                          " <size=24><color=#FBE967>( 3 / 10 )</color></size>");
            title.fontSize = 30;
            title.outline = true;
            labels.push_back(&title);
            auto& button = add(panel.gameObject(), {300, 0}, {200, 64});
            button.gameObject().addComponent<VectorImage>().dropShadow = true;
            button.gameObject().addComponent<Button>();
            auto& claim = add(button.gameObject(), {0, 0}, {200, 64}).gameObject().addComponent<Text>();
            claim.setText("CLAIM");
            claim.fontSize = 32;
            auto& badge =
                add(panel.gameObject(), {440, 20}, {40, 40}).gameObject().addComponent<VectorImage>();
            badge.shape = VectorImage::Shape::Ring;
            auto& badgeText = add(badge.gameObject(), {0, 0}, {40, 40}).gameObject().addComponent<Text>();
            badgeText.setText("!");
            auto& timer =
                add(panel.gameObject(), {440, -20}, {36, 36}).gameObject().addComponent<VectorImage>();
            timer.shape = VectorImage::Shape::Ring;
            timer.fillMethod = FillMethod::Radial360;
            timer.fillAmount = 0.6f;
            auto& sub = add(panel.gameObject(), {100, -26}, {200, 24}).gameObject().addComponent<Text>();
            sub.setText("+100");
            sub.fontSize = 22;
        }
        while (elements < 300) add(root, {0, -900}, {10, 10}).gameObject().addComponent<Image>();
        frame(); // first layout: rasterise the glyphs
    }

    void frame() {
        ui.layout(scene, {1080, 1920});
        list.clear();
        ui.draw(list);
    }
};

void BM_UiLayoutAndBatch300(benchmark::State& state) {
    BusyScreen s;
    for (auto _ : state) {
        s.frame();
        benchmark::DoNotOptimize(s.list.vertices.data());
    }
    state.counters["elements"] = double(s.ui.elementCount());
    state.counters["draw_calls"] = double(s.list.commands.size());
    state.counters["vertices"] = double(s.list.vertices.size());
}
BENCHMARK(BM_UiLayoutAndBatch300)->Unit(benchmark::kMicrosecond);

// The same with ten labels changing their text every frame (a ticking score, counters).
void BM_UiLayoutAndBatch300WithTextChanges(benchmark::State& state) {
    BusyScreen s;
    int tick = 0;
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i)
            s.labels[size_t(i)]->setText("SCORE " + std::to_string(tick * 10 + i) + " <size=24>pts</size>");
        ++tick;
        s.frame();
        benchmark::DoNotOptimize(s.list.vertices.data());
    }
    state.counters["draw_calls"] = double(s.list.commands.size());
}
BENCHMARK(BM_UiLayoutAndBatch300WithTextChanges)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace tp

BENCHMARK_MAIN();
