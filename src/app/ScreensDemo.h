#pragma once
// The screens showcase of thumpalong-demo (--screens): a small park behind the game's real
// screens, posed as the game would show them. The buttons move between the poses, so the
// windowed demo can be clicked through; headless runs take one picture per pose.
#include <memory>
#include <string>
#include <vector>

class gameController;
class playerController;

namespace tp {

class Scene;
class SceneObject;

class ScreensDemo {
  public:
    enum class Pose { Home, Run, GameOver, Settings, Paused, Wardrobe };
    static const std::vector<std::pair<Pose, const char*>>& poses();

    explicit ScreensDemo(Scene& scene);
    // Puts every screen in the state the pose shows and starts its "show" animations.
    void pose(Pose p);

  private:
    void hideAll();
    Scene& scene_;
    gameController* ggc_ = nullptr;
    playerController* player_ = nullptr;
};

} // namespace tp
