#pragma once
// Every key the game keeps in the preference store, in one place. The keys are stored data:
// their spelling (with its mixed capitalisations of the game's name) must never change.
// A missing key reads 0 / "": every "done" flag starts as not 1 and every counter at 0.
#include <string>
#include <string_view>

namespace prefKeys {

// Tutorial and help panels
inline constexpr std::string_view tutorial_completed = "Thumpalong_tutorial_completed"; // int, 1 when done
inline constexpr std::string_view customize_tut = "Thumpalong_customize_tut";           // int
inline constexpr std::string_view tutorial_hats = "tp_tutorial_hats";                   // int
inline constexpr std::string_view tutorial_capsule = "tp_tutorial_capsule";             // int
inline constexpr std::string_view tutorial_missions = "tp_tutorial_missions";           // int

// Settings
inline constexpr std::string_view settings_fps = "thumpalong_settings_fps";               // int 30 / 60
inline constexpr std::string_view settings_resolution = "thumpalong_settings_resolution"; // "low" "medium" "high"
inline constexpr std::string_view settings_quality = "thumpalong_settings_quality";       // "low" "medium" "high"
inline constexpr std::string_view settings_audio = "thumpalong_settings_audio";           // "on" / "off"
inline constexpr std::string_view settings_music = "thumpalong_settings_music";           // "on" / "off"
inline constexpr std::string_view settings_controls = "thumpalong_settings_controls";     // control mode

// Progression. The candy wallet lives under a key that says "volume": it is the balance.
inline constexpr std::string_view candy_wallet = "thumpalong_settings_audio_volume"; // int
inline constexpr std::string_view player_level = "thumpalong_player_level";          // int
inline constexpr std::string_view unlock_index = "thumpalong_unlock_index";          // int 0..4

// Daily objectives. The day stamp is the local date "yyyy/MM/dd": with the year and the day alone
// the 25th of one month would be "today" again on the 25th of the next.
inline constexpr std::string_view daily_objectives_day_pattern = "yyyy/MM/dd";
inline constexpr std::string_view daily_objectives = "tp_daily_objectives";                  // string "yyyy/MM/dd"
inline constexpr std::string_view daily_objectives_firstday = "tp_daily_objectives_firstday"; // int

// Wardrobe: equipped items (note "hat" and "snor" here, "hats" and "mustache" in item keys)
inline constexpr std::string_view equiped_shirt = "tp_equiped_shirt";
inline constexpr std::string_view equiped_pants = "tp_equiped_pants";
inline constexpr std::string_view equiped_facepaint = "tp_equiped_facepaint";
inline constexpr std::string_view equiped_hat = "tp_equiped_hat";
inline constexpr std::string_view equiped_hair = "tp_equiped_hair";
inline constexpr std::string_view equiped_snor = "tp_equiped_snor";
inline constexpr std::string_view char_gender = "char_gender";     // int 0 male, 1 female
inline constexpr std::string_view skin_color_id = "skin_color_id"; // int
inline constexpr std::string_view first_start = "first_start";     // int

// High scores
inline constexpr std::string_view player_highscore = "TP_player_highscore"; // int, best run score
inline constexpr std::string_view player_name = "TP_player_name";           // string
inline constexpr std::string_view daily_claim_date = "thumpalong_game_localized"; // string "dd/MM/yyyy"

// "tp_daily_objective_{n}_{date}" (+ "_progress", "_claimed"); n is 1..3, date "yyyy/MM/dd".
inline std::string dailyObjective(int slot, std::string_view date) {
    return "tp_daily_objective_" + std::to_string(slot) + "_" + std::string(date);
}
inline std::string dailyObjectiveProgress(int slot, std::string_view date) {
    return dailyObjective(slot, date) + "_progress";
}
inline std::string dailyObjectiveClaimed(int slot, std::string_view date) {
    return dailyObjective(slot, date) + "_claimed";
}

// "{kind}_item_{NAME}_{suffix}" with the item name in upper case; kind is the wardrobe kind
// word ("shirt", "pants", "facepaint", "hats", "hair", "mustache").
std::string itemKey(std::string_view kind, std::string_view itemName, std::string_view suffix);
inline std::string itemUnlocked(std::string_view kind, std::string_view name) { return itemKey(kind, name, "unlocked"); }
inline std::string itemNew(std::string_view kind, std::string_view name) { return itemKey(kind, name, "new"); }
inline std::string itemColor(std::string_view kind, std::string_view name) { return itemKey(kind, name, "color"); }

} // namespace prefKeys
