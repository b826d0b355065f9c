/*
 * Lists the field names of the projector state's map form, of its board, and of each cell, in the
 * fixed order the launch encoder writes them. The encoder writes every listed key, null when the
 * map lacks it, and drops any key not listed. A new state field therefore reaches the launch
 * argument only once it is added here and the array size is raised.
 */
#pragma once

#include <QStringView>

#include <array>

// The keys of the state's map form, in the order the launch argument writes them.
namespace HoneycombProjectorKeys {

inline constexpr std::array<QStringView, 31> state{
    u"board",
    u"selected_cell_index",
    u"owners",
    u"highlighted_path",
    u"revealed_golden_cell_indexes",
    u"revealed_number_cell_indexes",
    u"disabled_cell_indexes",
    u"shielded_cell_indexes",
    u"golden_target_cell_indexes",
    u"shield_pulse_cell_index",
    u"shield_break_cell_index",
    u"golden_transit_cell_index",
    u"play_mode",
    u"active_team",
    u"round_label",
    u"remaining_seconds",
    u"timer_running",
    u"team_one_round_wins",
    u"team_two_round_wins",
    u"show_golden_reward_overlay",
    u"golden_can_remove_opponent",
    u"golden_can_shield_own_cell",
    u"show_question",
    u"show_options",
    u"option_texts",
    u"question_text",
    u"question_category",
    u"cell_label",
    u"required_letter",
    u"theme_id",
    u"theme_color_hex",
};

inline constexpr std::array<QStringView, 3> board{u"size", u"reserve_letters", u"cells"};

inline constexpr std::array<QStringView, 7> cell{
    u"index", u"row", u"column", u"label", u"is_number_cell", u"hidden_letter", u"is_golden",
};

} // namespace HoneycombProjectorKeys
