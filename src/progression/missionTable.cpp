/*
 * Answers what a mission asks for: which names a kind offers at a wanted level, how many events a
 * name needs there, and how that reads on screen. Names are the keys throughout, so targetCount
 * and description search the constant tables by name, and kindOf finds a name's kind by searching
 * the lists that namesOf returns. Nothing is stored between calls, so the order of calls does not
 * matter.
 */
#include "progression/missionTable.h"

#include <algorithm>

namespace missionTable {

namespace {

// Wanted levels 0, 1, 2, 3, 4, 5 and 6-and-above.
using Counts = std::array<int, 7>;

struct NameCounts {
    std::string_view name;
    Counts counts;
};

// These three rows serve a whole kind, while destroy names have a row each below. Knockdown at
// wanted level 3 needs 3.
constexpr Counts kKnockdown{1, 1, 2, 3, 4, 5, 5};
constexpr Counts kSport{1, 1, 1, 2, 2, 3, 5};
constexpr Counts kCollect{2, 3, 4, 5, 6, 7, 8};

// A destroy name needs a row here: without one, targetCount falls through to its default and gives
// 0. The column is the wanted level, so "tree" at level 3 needs 12.
constexpr std::array<NameCounts, 12> kDestroyCounts{{
    {"tree", {5, 5, 10, 12, 15, 20, 25}},
    {"rock", {3, 3, 5, 8, 10, 15, 25}},
    {"sign", {3, 1, 2, 3, 4, 5, 25}},
    {"table", {2, 1, 2, 3, 4, 5, 25}},
    {"bench", {2, 1, 2, 3, 4, 5, 25}},
    {"chair", {2, 1, 2, 3, 4, 5, 25}},
    {"trashcan", {2, 1, 2, 3, 4, 5, 25}},
    {"car", {1, 1, 1, 1, 2, 2, 25}},
    {"caravan", {1, 1, 1, 1, 2, 2, 25}},
    {"toilet", {1, 1, 1, 1, 1, 1, 25}},
    {"cabin", {1, 1, 1, 1, 1, 1, 25}},
    {"lamp", {3, 3, 4, 5, 6, 7, 25}},
}};

// Names that always need one event, whatever the table gives.
constexpr std::array<std::string_view, 4> kSingle{"goose", "bear", "strike", "powerup"};

struct Wording {
    std::string_view name;
    std::string_view one;    // the text for a count of 1
    std::string_view before; // for more: before + n + after
    std::string_view after;
};

// An empty text steers description(): with no text for one, a count of 1 uses the counted form,
// and with no counted form the single text serves for any count.
constexpr std::array<Wording, 23> kWording{{
    {"tree", "", "Destroy ", " trees!"},
    {"rock", "", "Destroy ", " rocks!"},
    {"car", "Destroy a car!", "Destroy ", " cars!"},
    {"caravan", "Destroy a caravan!", "Destroy ", " caravans!"},
    {"table", "Destroy a table!", "Destroy ", " tables!"},
    {"bench", "Destroy a bench!", "Destroy ", " benches!"},
    {"toilet", "Destroy a toilet!", "Destroy ", " toilets!"},
    {"cabin", "Destroy a cabin!", "Destroy ", " cabins!"},
    {"chair", "Destroy a chair!", "Destroy ", " chairs!"},
    {"lamp", "Destroy a lamp!", "Destroy ", " lamps!"},
    {"sign", "Destroy a sign!", "Destroy ", " signs!"},
    {"trashcan", "Destroy a trashcan!", "Destroy ", " trashcans!"},
    {"police", "Knockdown a guard!", "Knockdown ", " guards!"},
    {"people", "Knockdown someone!", "Knockdown ", " people!"},
    {"swine", "Knockdown a swine", "Knockdown ", " swines"},
    {"goose", "Knockdown a goose!", "", ""},
    {"bear", "Knockdown a bear!", "", ""},
    {"goal", "Score a goal", "Score ", " goals"},
    {"stunt", "Jump through a ring", "Jump through ", " rings!"},
    {"score", "SHOOT A BALL IN THE NET!", "SHOOT ", " BALLS IN THE NET!"},
    {"strike", "Throw a strike!", "", ""},
    {"candy", "", "Collect ", " candy"},
    {"powerup", "Use a powerup!", "", ""},
}};

bool contains(std::span<const std::string_view> list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

} // namespace

std::span<const std::string_view> namesOf(int kind) {
    switch (kind) {
    case destroy:
        return destroyMissions;
    case sport:
        return sportMissions;
    case knockdown:
        return knockdownMissions;
    case collect:
        return collectMissions;
    default:
        return {};
    }
}

// Relies on the kinds being numbered from 0 to kKinds - 1 without gaps.
int kindOf(std::string_view name) {
    for (int k = 0; k < kKinds; ++k)
        if (contains(namesOf(k), name)) return k;
    return -1;
}

// The largest pool of each kind equals the length of its name list and must not exceed it. At
// wanted level 3, destroy offers its first 6 names, "tree" to "car"; levels below 0 count as the
// lowest band.
int poolSize(int kind, int wanted) {
    switch (kind) {
    case destroy:
        return wanted <= 2 ? 3 : wanted == 3 ? 6 : wanted == 4 ? 9 : 12;
    case knockdown:
        return wanted <= 2 ? 1 : wanted == 3 ? 3 : 5;
    case sport:
        return wanted <= 2 ? 1 : 4;
    case collect:
        return 2;
    default:
        return 0;
    }
}

int nextKind(int drawn, int last) {
    // Adding kKinds lifts a negative remainder back into range: -1 becomes 3. If 3 was also the
    // last kind, the next line wraps it to 0. A last of -1 matches no kind and leaves the draw
    // alone.
    int k = ((drawn % kKinds) + kKinds) % kKinds;
    if (k == last) k = (k + 1) % kKinds;
    return k;
}

// The order of the lookups matters: kSingle comes first, so "powerup" at level 6 needs 1 rather
// than the 8 that kCollect would give, as it does for "candy". The clamp keeps the index inside
// the seven columns.
int targetCount(std::string_view name, int wanted) {
    if (contains(kSingle, name)) return 1;
    const size_t w = size_t(std::clamp(wanted, 0, 6));
    for (const NameCounts& d : kDestroyCounts)
        if (d.name == name) return d.counts[w];
    switch (kindOf(name)) {
    case knockdown:
        return kKnockdown[w];
    case sport:
        return kSport[w];
    case collect:
        return kCollect[w];
    default:
        return 0;
    }
}

std::string description(std::string_view name, int count) {
    for (const Wording& w : kWording) {
        if (w.name != name) continue;
        if (count == 1 && !w.one.empty()) return std::string(w.one);
        // "goose" with a count of 5 ends here and still reads "Knockdown a goose!".
        if (w.before.empty()) return std::string(w.one); // a name that always needs one
        return std::string(w.before) + std::to_string(count) + std::string(w.after);
    }
    return {};
}

} // namespace missionTable
