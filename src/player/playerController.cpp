#include "player/playerController.h"

using namespace tp;

void playerController::moveRight() {}
void playerController::moveLeft() {}
void playerController::stopMoveRight() {}
void playerController::stopMoveLeft() {}
void playerController::turnPlayerInput() {}
tp::Routine playerController::turn180() { co_return; }
tp::Routine playerController::turn180_trigger() { co_return; }
tp::Routine playerController::turnTowardsTarget(tp::Transform* target_rot) { co_return; }
void playerController::setIdle() {}
tp::Routine playerController::resetFallCountdown() { co_return; }
void playerController::resetChar(tp::Transform* start_point) {}
tp::Routine playerController::startRoutine() { co_return; }
tp::Routine playerController::hideGetUp() { co_return; }
tp::Routine playerController::escapeGetUp() { co_return; }
void playerController::chargePlayerInput() {}
void playerController::ChargeGetUp() {}
void playerController::awake() {}
void playerController::start() {}
void playerController::update() {}
void playerController::fixedUpdate() {}
void playerController::onCollisionEnter(const tp::Collision& c) {}
void playerController::onCollisionExit(const tp::Collision& c) {}
void playerController::onTriggerEnter(tp::Collider& other) {}
void playerController::expose(tp::FieldTable& t) {}
void playerController::readKeyboard() {}
void playerController::readTouch() {}
void playerController::steer(float step) {}
void playerController::moveForward(float step) {}
void playerController::setPressBtn(int index, bool pressed) {}
