#pragma once
// A transform handed by name to another component's operation: the session controller gives
// the police and the drone their spawn point this way. On the console the value reads as the
// transform's object; an operation declared with a TransformArg parameter receives the
// transform itself:
//
//   t.op("resetAI", [this](TransformArg at) { resetAI(at.transform); });
//
// A console literal is never a TransformArg, so such an operation refuses console calls.
#include "platform/core/FieldTable.h"

#include <memory>

namespace tp {
class Transform;
}

struct TransformArg {
    tp::Transform* transform = nullptr;
};

class TransformArgNode : public tp::Node {
  public:
    explicit TransformArgNode(tp::Transform* t) : transform_(t), object_(tp::makeTransformNode(t)) {}
    tp::Transform* transform() const { return transform_; }
    std::optional<tp::Value> get(std::string_view member) const override {
        return object_ ? object_->get(member) : std::nullopt;
    }
    std::string describe() const override { return object_ ? object_->describe() : "null"; }

  private:
    tp::Transform* transform_;
    std::shared_ptr<tp::Node> object_;
};

namespace tp {
template <> struct ValueCodec<TransformArg> {
    static Value to(TransformArg a) {
        return Value(std::shared_ptr<Node>(std::make_shared<TransformArgNode>(a.transform)));
    }
    static bool from(const Value& v, TransformArg& out) {
        auto* n = dynamic_cast<TransformArgNode*>(v.asNode());
        if (!n) return false;
        out.transform = n->transform();
        return true;
    }
};
} // namespace tp
