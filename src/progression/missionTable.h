#pragma once
// What a mission can be: the kinds, the names of each kind (pools by wanted level are
// prefixes of these lists, so their order matters), the target count and the description of a
// name. The same names are the events of progressController::checkMission and the names of the
// daily objectives, which draw their kinds by the same rule (nextKind). Pure functions over
// constant tables; any thread.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The game's mission kinds (values fixed: they are stored in progressController::mission_type).
enum missie_Type : int32_t { destroy = 0, sport = 1, knockdown = 2, collect = 3 };

namespace missionTable {

inline constexpr int kKinds = 4;

inline constexpr std::array<std::string_view, 12> destroyMissions{
    "tree", "rock", "table", "bench", "chair", "car", "caravan", "lamp", "sign", "trashcan", "toilet", "cabin"};
inline constexpr std::array<std::string_view, 5> knockdownMissions{"people", "police", "swine", "goose", "bear"};
inline constexpr std::array<std::string_view, 4> sportMissions{"goal", "stunt", "score", "strike"};
inline constexpr std::array<std::string_view, 2> collectMissions{"candy", "powerup"};

// The names of a kind, in order; empty for a value that is no kind.
std::span<const std::string_view> namesOf(int kind);
// Which kind a name belongs to; -1 for a name that is no mission.
int kindOf(std::string_view name);
// How many of the kind's first names can be drawn at wanted level w.
int poolSize(int kind, int wanted);
// The drawn kind k, moved on to the next one (wrapping) when it equals the last kind drawn,
// so two draws in a row never share a kind. k outside [0, 4) is taken modulo 4.
int nextKind(int drawn, int last);
// The target count of a name at wanted level w (below 0 counts as 0, above 6 as 6); 0 for a
// name that is no mission.
int targetCount(std::string_view name, int wanted);
// "Destroy 5 trees!", "Knockdown someone!", ... in the game's own wording; "" for an unknown name.
std::string description(std::string_view name, int count);

} // namespace missionTable
