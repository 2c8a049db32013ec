#include "app/ParticleBridge.h"

#include "platform/particles/ParticleSystems.h"
#include "platform/render/BillboardBatch.h"

namespace tp {

void ParticleBridge::animate(Scene&, float) {
    const auto& quads = particles_.billboards();
    auto& items = batch_.items();
    items.resize(quads.size()); // keeps its capacity: no allocation once warmed up
    for (size_t i = 0; i < quads.size(); ++i) items[i] = {quads[i].position, quads[i].size, quads[i].color, 0.0f};
}

} // namespace tp
