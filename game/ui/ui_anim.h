// Scripted screen animations: small command lists run from the timer queue.
//
// Five slots of 44 bytes at DS:0x7568 + 44k: the animation's number (-1:
// free), the index of its next command, its pending timer calls, the far
// pointers of its picture and of a second one, and a blit rectangle (width,
// height, source x, y, destination x, y). Commands are 6 bytes at DS:0x58F0 +
// 6k: opcode, mode, argument 1, argument 2. Animation n starts at the
// command whose index is the word DS:0x59F8 + 2n; that command's argument 1
// holds the slot while the animation runs (-1 otherwise).
#pragma once

#include <cstdint>

#include "machine/mem.h"

enum AnimSlotField : uint16_t {
  SLOT_ANIMATION = 0, SLOT_NEXT = 2, SLOT_PENDING = 4, SLOT_PICTURE = 8, SLOT_PICTURE2 = 12, SLOT_RECT = 16,
};
inline constexpr uint16_t ANIM_COMMANDS = 0x58F0, ANIM_COMMAND_SIZE = 6;
inline constexpr DsArray<int16_t, 9> ds_anim_starts{0x59F8};  // animations 0-8
enum AnimCommandField : uint16_t { CMD_OPCODE = 0, CMD_MODE = 1, CMD_ARG1 = 2, CMD_ARG2 = 4 };
enum AnimOpcode : uint8_t {
  OP_BLIT = 2, OP_BLIT_MASKED = 4, OP_COUNTDOWN = 5, OP_STOP = 6, OP_JUMP = 7, OP_PICTURE = 8, OP_PLACE = 9,
  OP_SIZE = 10, OP_WAIT = 11, OP_SHOW = 12, OP_TILE = 13,
};
// The interpreter's registers.
inline constexpr DsVar<uint16_t> ds_anim_command{0x6C38};
inline constexpr DsVar<uint16_t> ds_anim_slot{0x6C3A};
inline constexpr DsVar<uint16_t> ds_anim_rect{0x6C3C};
inline constexpr DsVar<int16_t> ds_anim_countdown{0x6C3E};
// The animation whose countdown ticks with a noise and a blinking mark.
inline constexpr int16_t ANIM_COUNTDOWN = 2;
// Commands one run may execute without waiting before it counts as endless.
inline constexpr int ANIM_RUN_LIMIT = 4096;

// DS offset of slot k.
uint16_t anim_slot(int16_t k);
// Starts animation n in a free slot; returns the slot, or 5 when all are busy.
int16_t anim_start(int16_t n);
// A scheduled call of animation n fell due.
void anim_tick(int16_t n);
void anim_stop(int16_t n);
int16_t anim_active(int16_t n);
// Runs the slot's commands up to its next wait (or its end).
void anim_run(int16_t slot);
