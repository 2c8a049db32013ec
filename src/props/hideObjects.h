#pragma once
// Hides `parent` when scene data asks (an animation event or a control calls hideParent).
#include "platform/core/Component.h"

class hideObjects : public tp::Component {
public:
    tp::SceneObject* parent = nullptr;

    void hideParent();
    void expose(tp::FieldTable& t) override;
};
