// The titles, digits, stars and power-up badges, rendered once from the UI font and shapes.
#include "park/screens/ScreenContext.h"
#include "park/screens/SpriteFactory.h"
#include "park/screens/UiKit.h"
#include "session/gameController.h"

#include <array>
#include <string>

using namespace tp;
using namespace screens;

namespace {

// One row of kTitles. Size, ink outline and outline width are the same for the whole table and are
// given in makeGameSprites, so a row holds only what differs.
struct Title {
    const char* text;
    glm::vec4 fill;
};

// Entries 0..8 follow the power-up slots, 9..13 the score titles ("football", "bowling",
// "basketball" (also stunts), "mission", "capsule").
const std::array<Title, 14> kTitles{{
    {"DOUBLE SCORE!", colour::yellow},
    {"CANDY BURST!", colour::pink},
    {"BOMB!", colour::red},
    {"TURBO!", colour::orange},
    {"TRIPLE SCORE!", colour::yellow},
    {"MAGNET!", colour::blue},
    {"MEGA HEAD!", colour::purple},
    {"WHIRLWIND!", colour::teal},
    {"SMASH!", colour::red},
    {"GOAL!", colour::green},
    {"STRIKE!", colour::orange},
    {"GREAT SHOT!", colour::blue},
    {"MISSION COMPLETE!", colour::yellow},
    {"CAPSULE!", colour::purple},
}};

struct Badge {
    const char* text;
    glm::vec4 fill;
};

// Same order as the first nine rows of kTitles: index 1 is "+40" here and "CANDY BURST!" there.
// Move or insert a row in both tables together.
const std::array<Badge, 9> kBadges{{
    {"x2", colour::yellow},
    {"+40", colour::pink},
    {"BOOM", colour::red},
    {"TURBO", colour::orange},
    {"x3", colour::yellow},
    {"MAG", colour::blue},
    {"MEGA", colour::purple},
    {"SPIN", colour::teal},
    {"SMASH", colour::red},
}};

} // namespace

// Each list is emptied before it is filled, so a second call replaces the sprites instead of
// appending, and an index keeps its meaning. The lists go to the controller, the two stars to ctx.
void makeGameSprites(ScreenContext& ctx) {
    gameController& g = ctx.ggc;
    g.powerup_titles.clear();
    for (const Title& t : kTitles) g.powerup_titles.push_back(SpriteFactory::text(t.text, 120, t.fill, colour::ink, 10));
    g.score_numbers.clear();
    // Pushed in ascending order, so a digit's value is its index: '7' lands at 7.
    for (char d = '0'; d <= '9'; ++d)
        g.score_numbers.push_back(SpriteFactory::text(std::string(1, d), 130, colour::white, colour::ink, 10));
    g.powerup_sprites.clear();
    for (const Badge& b : kBadges) g.powerup_sprites.push_back(SpriteFactory::badge(b.text, 160, b.fill, colour::ink));
    ctx.starLit = SpriteFactory::star(96, colour::yellow, colour::ink);
    // Same size as the lit star, so one can stand in for the other without a shift in layout; both
    // colours are partly see-through.
    ctx.starUnlit = SpriteFactory::star(96, {0.35f, 0.32f, 0.45f, 0.75f}, {0.16f, 0.11f, 0.27f, 0.6f});
}
