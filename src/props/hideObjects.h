#pragma once
// Hides `parent` when scene data asks (an animation event or a control calls hideParent).
#include "platform/core/Component.h"

class hideObjects : public tp::Component {
    TP_COMPONENT(hideObjects, tp::Component)
    TP_FIELD(tp::SceneObject*, parent, nullptr);

    void hideParent();
    TP_OP(hideParent);
};
