// Video memory. Segments A000h-AFFFh address the card's planes, not the
// image; DOS reads and writes into them (a picture read straight into video
// memory, the far heap's headers there) go through the byte access the card
// installs. Until it does, reads give FFh and writes are lost, as on a PC
// without a card.
#pragma once

#include <cstdint>

struct VideoMemory {
  uint8_t (*read)(uint16_t offset);
  void (*write)(uint16_t offset, uint8_t value);
};
void vmem_install(const VideoMemory& access);
// Offsets into the card's 64 KB window (segment x 16 + offset, mod 65536).
uint8_t vmem_rb(uint16_t offset);
void vmem_wb(uint16_t offset, uint8_t value);
