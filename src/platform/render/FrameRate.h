#pragma once
// The target frame rate the window paces itself to (game setting 30 or 60; 0 = as fast as the
// display allows). Headless runs ignore it and use their fixed frame length.
namespace tp {

class FrameRate {
  public:
    static int target() { return target_; }
    static void setTarget(int fps) { target_ = fps < 0 ? 0 : fps; }

  private:
    static inline int target_ = 60;
};

} // namespace tp
