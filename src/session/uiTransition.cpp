#include "session/uiTransition.h"

using namespace tp;

void uiTransition::startGame() {}
void uiTransition::showHome() {}
void uiTransition::hideObject() {}
void uiTransition::expose(tp::FieldTable& t) {}
