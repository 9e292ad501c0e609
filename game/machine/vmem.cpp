// The card's byte access to video memory.
#include "machine/vmem.h"

namespace {
// Routes video-memory byte access through a replaceable pair of functions. vmem_install checks
// each member separately, so a null one falls back to its no-card default.
uint8_t no_card_read(uint16_t) { return 0xFF; }
void no_card_write(uint16_t, uint8_t) {}
VideoMemory card{no_card_read, no_card_write};
}  // namespace

void vmem_install(const VideoMemory& access) {
  card.read = access.read ? access.read : no_card_read;
  card.write = access.write ? access.write : no_card_write;
}
uint8_t vmem_rb(uint16_t offset) { return card.read(offset); }
void vmem_wb(uint16_t offset, uint8_t value) { card.write(offset, value); }
