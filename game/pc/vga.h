// The EGA card as the drawing code sees it: its I/O ports (sequencer,
// graphics controller, CRT controller, input status) and CPU byte accesses
// to the video segment A000h, with the card's latches, write modes, logical
// functions, set/reset and bit mask. The data rotate count and the odd/even
// and chain modes are not modelled: the game never uses them.
#pragma once

#include <cstdint>

// A CPU byte write and read of video offset `offset`; a read loads the latches.
void vga_wr(uint16_t offset, uint8_t value);
uint8_t vga_rd(uint16_t offset);

// 8-bit and 16-bit OUT (a 16-bit OUT writes the low byte to port, the high
// byte to port + 1) and 8-bit IN (0xFFFFFFFF for a port the card does not have).
void vga_out(uint16_t port, uint8_t value);
void vga_outw(uint16_t port, uint16_t value);
uint32_t vga_in(uint16_t port);

// The DOS run-time's far block copy; segments A000h-AFFFh are video memory at
// (segment x 16 + offset) mod 65536, reached through vga_rd and vga_wr.
void vmovedata(uint16_t src_seg, uint16_t src_off, uint16_t dst_seg, uint16_t dst_off, uint16_t count);

// BIOS mode 0Dh: clears the planes and loads the mode's register state.
void vga_mode_0d();

// Waits for the start of the next vertical retrace.
void vga_wait_retrace_edge();
void vga_wait_blank_then_retrace();
// Returns at once during a retrace, else waits for the next one to start.
void vga_wait_in_retrace();
