/*
 * Accepts any game id and answers each show() with a Failed result before returning.
 */
#include "platform/services/NullAdvertising.h"

namespace tp {

void NullAdvertising::initialise(const std::string&, bool) {
    initialised_ = true;
}

void NullAdvertising::show(const std::string& placement) {
    if (Listener* l = listener()) l->onVideoResult(placement, AdResult::Failed);
}

} // namespace tp
