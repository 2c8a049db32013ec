#pragma once
// A bowling lane and its pins. When ten pins are down the lane counts a strike (500, or 1000
// with the bowling-head hat ability, the title "bowling", the mission event "strike") and 10 s
// later stands every pin up again with a pop-in. Pins down short of a strike stay down until
// the next lane reset; the lane resets whenever its object becomes active again, on its first
// frame and at each run start (readyForRun). Main thread only.
#include "platform/core/Component.h"
#include "props/bowlingPin.h"

#include <vector>

class bowlingPin;

class bowlingballController : public tp::Component {
    TP_COMPONENT(bowlingballController, tp::Component)
    static constexpr int kStrikePins = 10;
    static constexpr float kResetSeconds = 10.0f;

    TP_READONLY(std::vector<bowlingPin*>, pins);
    TP_READONLY(std::vector<bool>, pins_active); // at least as long as pins
    TP_FIELD(bool, game_completed, false);

    // Stands all pins up with a pop-in.
    void resetBowling();
    TP_OP(resetBowling);
    void checkPins();
    TP_OP(checkPins);
    // Pins down short of a strike, for the console and tests.
    int pinsDown() const;
    // As resetBowling, with no strike timer left running.
    void readyForRun();

    void start() override;
    void onEnable() override;
    void expose(tp::FieldTable& t) override;

  private:
    tp::Routine resetAfterStrike();
    tp::RoutineHandle reset_;
    bool started_ = false;
};
