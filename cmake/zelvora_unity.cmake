# The sources that a unity build compiles on their own (zelvora_unity_apart in cmake/zelvora.cmake): each has a helper
# in its anonymous namespace, of the same name and signature as one in a file it would otherwise share a unit with.
# Renaming the helper instead lets the file join again.
if(NOT ZELVORA_UNITY_BUILD)
    return()
endif()

zelvora_unity_apart(zelvora_admin_data data/admin_subject_catalog_repository.cpp data/admin_users_repository.cpp
                    data/question_sources_admin_repository.cpp)
zelvora_unity_apart(zelvora_admin_presentation presentation/moderators/moderator_editor_dialog.cpp
                    presentation/question_sources/question_source_dialog.cpp)
zelvora_unity_apart(zelvora_core_user_settings user_question_io_settings_store.cpp user_sound_settings_store.cpp)
zelvora_unity_apart(zelvora_games_data data/honeycomb_game_settings_store.cpp
                    data/honeycomb_question_source_service.cpp)
zelvora_unity_apart(zelvora_games_presentation presentation/honeycomb/honeycomb_round_panel.cpp
                    presentation/honeycomb/overlays/honeycomb_individual_result_overlay.cpp
                    presentation/honeycomb/overlays/honeycomb_victory_overlay.cpp
                    presentation/honeycomb/projector/honeycomb_projector_page.cpp
                    presentation/honeycomb/setup/honeycomb_game_settings_page.cpp)
zelvora_unity_apart(zelvora_notifications_data data/user_notifications_repository.cpp)
zelvora_unity_apart(zelvora_question_cards_presentation presentation/add_letter_question_card_page_state.cpp
                    presentation/question_card_review_page.cpp)
zelvora_unity_apart(zelvora_questions_presentation presentation/questions_page_workbook.cpp)
zelvora_unity_apart(zelvora_source_bank_presentation presentation/source_question_widgets.cpp)

# The honeycomb's and the card games' twin pieces name their helpers and constants alike: the games' screens are
# compiled eight files to a unit, in their folders' order.
set_target_properties(zelvora_games_presentation PROPERTIES UNITY_BUILD_BATCH_SIZE 8)
