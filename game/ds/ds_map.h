// The DGROUP map: every handle of the data headers, with its place and size.
//
// A handle added to a data header is added here too (a test checks that
// every handle declared in game/ds is listed, and that no two overlap but
// the deliberate overlaps it names).
#pragma once

#include <cstdint>

#include "ds/ds_machine.h"
#include "ds/ds_timer.h"
#include "ds/ds_input.h"
#include "ds/ds_video.h"
#include "ds/ds_screen.h"
#include "ds/ds_data.h"
#include "ds/ds_sound.h"
#include "ds/ds_ui.h"
#include "ds/ds_flow.h"
#include "ds/ds_garage.h"
#include "ds/ds_race.h"

// Describes one DGROUP handle for the map: its name, where it starts and how long it is. Together,
// off and bytes mark the span from off up to off + bytes - 1 that the handle claims. Entries are
// plain aggregates, so the whole table is built at compile time.
struct DsMapEntry {
  // The handle's identifier exactly as written in the header, made by the macro's stringizing.
  // Renaming a handle therefore renames its entry too, with no text to keep in step by hand. For
  // example, the first machine entry gets the name "ds_psp_seg".
  const char* name;
  // Copied from the handle's own off member, so it is the same 16-bit DGROUP offset that every
  // access through the handle uses. For example, ds_pointer_x gives 0x472A and ds_psp_seg gives
  // 0x6313.
  uint16_t off;
  // The handle's size as its bytes member reports it, kept in 32 bits. With off it bounds the
  // handle's span. Comparing two entries' spans is how an overlap between neighbouring handles,
  // such as ds_pointer_y at 0x472C and ds_key_dir_x at 0x472E, shows up.
  uint32_t bytes;
};

// Builds an entry from a handle's name alone: #h gives the name text, and h.off and h.bytes are
// read from the handle. Any type passed in must expose both members. The table passes scalar
// variables, arrays, byte blocks and whole records such as ds_player_phys and ds_music_voice
// through the same macro. It is undefined right after the table, so headers that include this one
// do not see it.
#define DS_MAP_ENTRY(h) DsMapEntry{#h, h.off, h.bytes}

// The array's length comes from its initializer, so adding a handle needs only a new DS_MAP_ENTRY
// line, with no count to change. Entries are grouped by header in the order of the includes above,
// not sorted by offset. For example, ds_pointer_x at 0x472A is listed before ds_mouse_motion_x at
// 0x05E2. Anything that checks spans against one another must therefore compare entries pairwise
// or sort them first. Being inline constexpr, the table has one definition however many files
// include this header.
inline constexpr DsMapEntry ds_map[] = {
    // machine
    DS_MAP_ENTRY(ds_psp_seg), DS_MAP_ENTRY(ds_dos_major), DS_MAP_ENTRY(ds_dos_minor),
    DS_MAP_ENTRY(ds_doserrno), DS_MAP_ENTRY(ds_errno), DS_MAP_ENTRY(ds_dos_errno_map),
    DS_MAP_ENTRY(ds_heap_segs), DS_MAP_ENTRY(ds_heap_first), DS_MAP_ENTRY(ds_heap_rover),
    DS_MAP_ENTRY(ds_near_heap_start), DS_MAP_ENTRY(ds_heap_granule), DS_MAP_ENTRY(ds_near_heap_end),
    DS_MAP_ENTRY(ds_dgroup_seg), DS_MAP_ENTRY(ds_arena_base), DS_MAP_ENTRY(ds_arena_low_end),
    DS_MAP_ENTRY(ds_arena_low_depth), DS_MAP_ENTRY(ds_arena_high_start), DS_MAP_ENTRY(ds_arena_high_index),
    DS_MAP_ENTRY(ds_arena_marks), DS_MAP_ENTRY(ds_arena_car_cache), DS_MAP_ENTRY(ds_text_out_of_memory),
    DS_MAP_ENTRY(ds_vram_base), DS_MAP_ENTRY(ds_vram_used), DS_MAP_ENTRY(ds_car_pool_head),
    DS_MAP_ENTRY(ds_car_pool_used), DS_MAP_ENTRY(ds_part_pool_head), DS_MAP_ENTRY(ds_part_pool_used),
    DS_MAP_ENTRY(ds_switch_1), DS_MAP_ENTRY(ds_switch_nomouse), DS_MAP_ENTRY(ds_switch_demo),
    DS_MAP_ENTRY(ds_switch_auto), DS_MAP_ENTRY(ds_switch_nouemem), DS_MAP_ENTRY(ds_startup_5aee),
    DS_MAP_ENTRY(ds_startup_equipment), DS_MAP_ENTRY(ds_startup_5af1), DS_MAP_ENTRY(ds_vga_adapter),
    DS_MAP_ENTRY(ds_startup_0250),
    // timer
    DS_MAP_ENTRY(ds_video_mode_set), DS_MAP_ENTRY(ds_mouse_allowed), DS_MAP_ENTRY(ds_timer_installed),
    DS_MAP_ENTRY(ds_input_installed), DS_MAP_ENTRY(ds_ticks), DS_MAP_ENTRY(ds_slow_ticks),
    DS_MAP_ENTRY(ds_prescaler), DS_MAP_ENTRY(ds_race_tick_phase), DS_MAP_ENTRY(ds_race_timer_060a),
    DS_MAP_ENTRY(ds_demo_mode), DS_MAP_ENTRY(ds_text_demo_end), DS_MAP_ENTRY(ds_demo_pace),
    DS_MAP_ENTRY(ds_demo_target_x), DS_MAP_ENTRY(ds_demo_target_y), DS_MAP_ENTRY(ds_pointer_guard),
    DS_MAP_ENTRY(ds_saved_timer_vector), DS_MAP_ENTRY(ds_anim_call_key), DS_MAP_ENTRY(ds_timer_8ef8),
    DS_MAP_ENTRY(ds_timer_8efa), DS_MAP_ENTRY(ds_timer_8efc), DS_MAP_ENTRY(ds_tq_head),
    DS_MAP_ENTRY(ds_tq_tail), DS_MAP_ENTRY(ds_tq_free), DS_MAP_ENTRY(ds_tq_head_due),
    DS_MAP_ENTRY(ds_tq_inserting), DS_MAP_ENTRY(ds_tq_entries),
    // input
    DS_MAP_ENTRY(ds_pointer_x), DS_MAP_ENTRY(ds_pointer_y), DS_MAP_ENTRY(ds_key_dir_x),
    DS_MAP_ENTRY(ds_key_dir_y), DS_MAP_ENTRY(ds_key_steps), DS_MAP_ENTRY(ds_buttons),
    DS_MAP_ENTRY(ds_pointer_shown), DS_MAP_ENTRY(ds_click), DS_MAP_ENTRY(ds_click2), DS_MAP_ENTRY(ds_click_x),
    DS_MAP_ENTRY(ds_click_y), DS_MAP_ENTRY(ds_click2_pos), DS_MAP_ENTRY(ds_kbd_updating),
    DS_MAP_ENTRY(ds_kbd_47cc), DS_MAP_ENTRY(ds_key_click_race), DS_MAP_ENTRY(ds_sound_on),
    DS_MAP_ENTRY(ds_key_value), DS_MAP_ENTRY(ds_saved_kbd_vector), DS_MAP_ENTRY(ds_key_held),
    DS_MAP_ENTRY(ds_key_click_drive), DS_MAP_ENTRY(ds_screen), DS_MAP_ENTRY(ds_override_screen),
    DS_MAP_ENTRY(ds_override_saved), DS_MAP_ENTRY(ds_override_lists), DS_MAP_ENTRY(ds_override_global),
    DS_MAP_ENTRY(ds_key_table), DS_MAP_ENTRY(ds_mouse_motion_x), DS_MAP_ENTRY(ds_mouse_motion_y),
    DS_MAP_ENTRY(ds_mickeys_x), DS_MAP_ENTRY(ds_mickeys_y), DS_MAP_ENTRY(ds_mickey_shift_x),
    DS_MAP_ENTRY(ds_mickey_shift_y), DS_MAP_ENTRY(ds_mouse_left), DS_MAP_ENTRY(ds_mouse_right),
    DS_MAP_ENTRY(ds_mouse_present), DS_MAP_ENTRY(ds_joy_x), DS_MAP_ENTRY(ds_joy_y),
    DS_MAP_ENTRY(ds_joy_buttons), DS_MAP_ENTRY(ds_joy_enabled), DS_MAP_ENTRY(ds_joy_centre_x),
    DS_MAP_ENTRY(ds_joy_centre_y), DS_MAP_ENTRY(ds_joy_left), DS_MAP_ENTRY(ds_joy_right),
    DS_MAP_ENTRY(ds_joy_up), DS_MAP_ENTRY(ds_joy_down), DS_MAP_ENTRY(ds_pointer_speed),
    DS_MAP_ENTRY(ds_pointer_drawn_x), DS_MAP_ENTRY(ds_pointer_drawn_y), DS_MAP_ENTRY(ds_pointer_moved),
    DS_MAP_ENTRY(ds_click_source), DS_MAP_ENTRY(ds_wait_deadline), DS_MAP_ENTRY(ds_wait_for_input),
    DS_MAP_ENTRY(ds_typed_key), DS_MAP_ENTRY(ds_balloon_up), DS_MAP_ENTRY(ds_demo_ended),
    DS_MAP_ENTRY(ds_cycle_colours), DS_MAP_ENTRY(ds_palette_cycling), DS_MAP_ENTRY(ds_text_wait_16a),
    DS_MAP_ENTRY(ds_text_wait_16b), DS_MAP_ENTRY(ds_text_hint_25a), DS_MAP_ENTRY(ds_text_hint_25b),
    DS_MAP_ENTRY(ds_text_no_hint), DS_MAP_ENTRY(ds_text_no_hint_b), DS_MAP_ENTRY(ds_status_name),
    // video
    DS_MAP_ENTRY(ds_video_mode), DS_MAP_ENTRY(ds_gfx_planes), DS_MAP_ENTRY(ds_gfx_pixel_shift),
    DS_MAP_ENTRY(ds_gfx_unit_pixels), DS_MAP_ENTRY(ds_gfx_align_mask), DS_MAP_ENTRY(ds_shown_page),
    DS_MAP_ENTRY(ds_draw_page), DS_MAP_ENTRY(ds_two_pages), DS_MAP_ENTRY(ds_gfx_8232),
    DS_MAP_ENTRY(ds_page_ptrs), DS_MAP_ENTRY(ds_page2), DS_MAP_ENTRY(ds_page3),
    DS_MAP_ENTRY(ds_saved_draw_page), DS_MAP_ENTRY(ds_saved_shown_page), DS_MAP_ENTRY(ds_screen_mode0),
    DS_MAP_ENTRY(ds_settings_block), DS_MAP_ENTRY(ds_text_fg), DS_MAP_ENTRY(ds_text_bg),
    DS_MAP_ENTRY(ds_fill_colour), DS_MAP_ENTRY(ds_line_colour), DS_MAP_ENTRY(ds_frame_style),
    DS_MAP_ENTRY(ds_palette_start), DS_MAP_ENTRY(ds_palette_dark), DS_MAP_ENTRY(ds_palette_alt),
    DS_MAP_ENTRY(ds_overscan), DS_MAP_ENTRY(ds_palette_normal), DS_MAP_ENTRY(ds_font_ptr),
    DS_MAP_ENTRY(ds_font_seg), DS_MAP_ENTRY(ds_text_end_x), DS_MAP_ENTRY(ds_text_y),
    DS_MAP_ENTRY(ds_drv_vectors), DS_MAP_ENTRY(ds_drv_vector_block), DS_MAP_ENTRY(ds_draw_seg),
    DS_MAP_ENTRY(ds_draw_off), DS_MAP_ENTRY(ds_draw_function), DS_MAP_ENTRY(ds_span_left),
    DS_MAP_ENTRY(ds_span_top), DS_MAP_ENTRY(ds_span_bottom), DS_MAP_ENTRY(ds_span_right),
    DS_MAP_ENTRY(ds_blinds_rows), DS_MAP_ENTRY(ds_pixel_masks), DS_MAP_ENTRY(ds_rect_ring),
    DS_MAP_ENTRY(ds_last_picture), DS_MAP_ENTRY(ds_composite_keep_mask), DS_MAP_ENTRY(ds_slide_overlay),
    DS_MAP_ENTRY(ds_slide_overlay_rect), DS_MAP_ENTRY(ds_hidden_rows), DS_MAP_ENTRY(ds_scene6_spans),
    DS_MAP_ENTRY(ds_view_bitmap), DS_MAP_ENTRY(ds_view_x), DS_MAP_ENTRY(ds_view_y),
    DS_MAP_ENTRY(ds_view_height), DS_MAP_ENTRY(ds_anim_frame), DS_MAP_ENTRY(ds_anim_car_x),
    // screen
    DS_MAP_ENTRY(ds_cursor_state), DS_MAP_ENTRY(ds_cursor_save_header), DS_MAP_ENTRY(ds_cursor_saved_w),
    DS_MAP_ENTRY(ds_cursor_saved_rows), DS_MAP_ENTRY(ds_cursor_saved_x), DS_MAP_ENTRY(ds_cursor_saved_y),
    DS_MAP_ENTRY(ds_cursor_planes), DS_MAP_ENTRY(ds_cursor_mask), DS_MAP_ENTRY(ds_cursor_shape_off),
    DS_MAP_ENTRY(ds_cursor_shape_bytes), DS_MAP_ENTRY(ds_cursor_shape), DS_MAP_ENTRY(ds_cursor_mode),
    DS_MAP_ENTRY(ds_cursor_drawn_x0), DS_MAP_ENTRY(ds_cursor_drawn_y0), DS_MAP_ENTRY(ds_cursor_drawn_x1),
    DS_MAP_ENTRY(ds_cursor_drawn_y1), DS_MAP_ENTRY(ds_picture_x), DS_MAP_ENTRY(ds_picture_y),
    DS_MAP_ENTRY(ds_picture_rows), DS_MAP_ENTRY(ds_status_label_w), DS_MAP_ENTRY(ds_status_text_row),
    DS_MAP_ENTRY(ds_status_field_w), DS_MAP_ENTRY(ds_status_not_empty), DS_MAP_ENTRY(ds_money_x),
    DS_MAP_ENTRY(ds_money_end_x), DS_MAP_ENTRY(ds_money_text),
    // data
    DS_MAP_ENTRY(ds_pic_table_seg), DS_MAP_ENTRY(ds_lib1_count), DS_MAP_ENTRY(ds_lib2_count),
    DS_MAP_ENTRY(ds_lib1_name), DS_MAP_ENTRY(ds_lib2_name), DS_MAP_ENTRY(ds_lib1_handle),
    DS_MAP_ENTRY(ds_lib2_handle), DS_MAP_ENTRY(ds_lib1_names), DS_MAP_ENTRY(ds_lib2_names),
    DS_MAP_ENTRY(ds_text_insert_disk), DS_MAP_ENTRY(ds_text_lib_missing), DS_MAP_ENTRY(ds_text_disk_error),
    DS_MAP_ENTRY(ds_text_hall_write), DS_MAP_ENTRY(ds_drive), DS_MAP_ENTRY(ds_sel_count),
    DS_MAP_ENTRY(ds_sel_handle), DS_MAP_ENTRY(ds_sel_name), DS_MAP_ENTRY(ds_sel_other_handle),
    DS_MAP_ENTRY(ds_run_table), DS_MAP_ENTRY(ds_pic_reinit), DS_MAP_ENTRY(ds_pic_buffer),
    DS_MAP_ENTRY(ds_no_parking), DS_MAP_ENTRY(ds_data_disk), DS_MAP_ENTRY(ds_slow_machine),
    DS_MAP_ENTRY(ds_rad_ered_name), DS_MAP_ENTRY(ds_rad_ered_name_ref), DS_MAP_ENTRY(ds_rad_ered_offsets),
    DS_MAP_ENTRY(ds_rad_ered_lengths), DS_MAP_ENTRY(ds_rad_ered_path), DS_MAP_ENTRY(ds_text_rad_ered_missing),
    DS_MAP_ENTRY(ds_text_rad_ered_short), DS_MAP_ENTRY(ds_hall_count), DS_MAP_ENTRY(ds_hall_table),
    DS_MAP_ENTRY(ds_hall_file_name), DS_MAP_ENTRY(ds_rnd_x), DS_MAP_ENTRY(ds_rnd_y), DS_MAP_ENTRY(ds_rnd_z),
    // sound
    DS_MAP_ENTRY(ds_speaker_gate), DS_MAP_ENTRY(ds_music_on), DS_MAP_ENTRY(ds_current_voice),
    DS_MAP_ENTRY(ds_speaker_owner), DS_MAP_ENTRY(ds_saved_music_on), DS_MAP_ENTRY(ds_music_muted),
    DS_MAP_ENTRY(ds_music_voice), DS_MAP_ENTRY(ds_effect_voice), DS_MAP_ENTRY(ds_music_repeats),
    DS_MAP_ENTRY(ds_loop_repeats), DS_MAP_ENTRY(ds_music_vibrato_list), DS_MAP_ENTRY(ds_effect_vibrato_list),
    DS_MAP_ENTRY(ds_vibrato_records), DS_MAP_ENTRY(ds_vibrato_offsets), DS_MAP_ENTRY(ds_vibrato_on),
    DS_MAP_ENTRY(ds_vibrato_record), DS_MAP_ENTRY(ds_vibrato_wait), DS_MAP_ENTRY(ds_vibrato_depth),
    DS_MAP_ENTRY(ds_vibrato_divisor), DS_MAP_ENTRY(ds_music_menu), DS_MAP_ENTRY(ds_music_texts),
    DS_MAP_ENTRY(ds_music_text_spare), DS_MAP_ENTRY(ds_squeal_on), DS_MAP_ENTRY(ds_siren_on),
    DS_MAP_ENTRY(ds_rough_ground), DS_MAP_ENTRY(ds_siren_phase), DS_MAP_ENTRY(ds_race_sound_toggle),
    DS_MAP_ENTRY(ds_car_anim_engine), DS_MAP_ENTRY(ds_delay_calibration),
    // ui
    DS_MAP_ENTRY(ds_ui_records), DS_MAP_ENTRY(ds_ui_screens), DS_MAP_ENTRY(ds_ui_stack),
    DS_MAP_ENTRY(ds_ui_open), DS_MAP_ENTRY(ds_ui_whole), DS_MAP_ENTRY(ds_ui_drawn_box),
    DS_MAP_ENTRY(ds_ui_depth), DS_MAP_ENTRY(ds_hotspot_left), DS_MAP_ENTRY(ds_hotspot_right),
    DS_MAP_ENTRY(ds_hotspot_top), DS_MAP_ENTRY(ds_hotspot_bottom), DS_MAP_ENTRY(ds_hotspot_record),
    DS_MAP_ENTRY(ds_hotspot_id), DS_MAP_ENTRY(ds_ui_root_text), DS_MAP_ENTRY(ds_ui_no_selection),
    DS_MAP_ENTRY(ds_ui_counted_first), DS_MAP_ENTRY(ds_ui_counted), DS_MAP_ENTRY(ds_ui_edit_line),
    DS_MAP_ENTRY(ds_ui_edit_left), DS_MAP_ENTRY(ds_first_hotspot), DS_MAP_ENTRY(ds_msg_styles),
    DS_MAP_ENTRY(ds_balloon_bg), DS_MAP_ENTRY(ds_balloon_style), DS_MAP_ENTRY(ds_message_text),
    DS_MAP_ENTRY(ds_alarm_text), DS_MAP_ENTRY(ds_alarm_line2), DS_MAP_ENTRY(ds_alarm_line2_source),
    DS_MAP_ENTRY(ds_alarm_prefix), DS_MAP_ENTRY(ds_alarm_palette), DS_MAP_ENTRY(ds_alarm_clear),
    DS_MAP_ENTRY(ds_alarm_near), DS_MAP_ENTRY(ds_list_selected), DS_MAP_ENTRY(ds_list_entries),
    DS_MAP_ENTRY(ds_percent_text), DS_MAP_ENTRY(ds_wear_zero_text), DS_MAP_ENTRY(ds_digits_only),
    DS_MAP_ENTRY(ds_entry_flag_290c), DS_MAP_ENTRY(ds_number_entry), DS_MAP_ENTRY(ds_anim_slots),
    DS_MAP_ENTRY(ds_anim_commands), DS_MAP_ENTRY(ds_anim_starts), DS_MAP_ENTRY(ds_anim_command),
    DS_MAP_ENTRY(ds_anim_slot), DS_MAP_ENTRY(ds_anim_rect), DS_MAP_ENTRY(ds_anim_countdown),
    DS_MAP_ENTRY(ds_debug_entries), DS_MAP_ENTRY(ds_debug_values), DS_MAP_ENTRY(ds_debug_alt_texts),
    DS_MAP_ENTRY(ds_debug_number),
    // flow
    DS_MAP_ENTRY(ds_demo_requested), DS_MAP_ENTRY(ds_scene), DS_MAP_ENTRY(ds_garage_label),
    DS_MAP_ENTRY(ds_player_name), DS_MAP_ENTRY(ds_money), DS_MAP_ENTRY(ds_new_game_ten),
    DS_MAP_ENTRY(ds_current_car), DS_MAP_ENTRY(ds_other_cars), DS_MAP_ENTRY(ds_spare_parts),
    DS_MAP_ENTRY(ds_opponents),
    // garage
    DS_MAP_ENTRY(ds_car_records), DS_MAP_ENTRY(ds_part_records), DS_MAP_ENTRY(ds_car_point4),
    // race
    DS_MAP_ENTRY(ds_auto_drive), DS_MAP_ENTRY(ds_machine_speed), DS_MAP_ENTRY(ds_race_hold),
    DS_MAP_ENTRY(ds_race_running), DS_MAP_ENTRY(ds_race_label), DS_MAP_ENTRY(ds_race_kind),
    DS_MAP_ENTRY(ds_bet_kind), DS_MAP_ENTRY(ds_bet_amount), DS_MAP_ENTRY(ds_bet_answer),
    DS_MAP_ENTRY(ds_player_phys), DS_MAP_ENTRY(ds_opponent_phys),
};

#undef DS_MAP_ENTRY
