// GameImage: invented contents of the load image, with a map of placed ranges.
#include <cstring>
#include <sstream>

#include "gen/kxgen.h"

namespace kxgen {

namespace {
// Upper-DGROUP placements are keyed at this base plus their DS offset in the one map of placed
// ranges. The base lies above IMAGE_SIZE (0x45590), so those keys never meet load-image positions.
constexpr uint32_t kUpperBase = 0x100000;  // key space of DGROUP's part above the executable

std::string hex(uint32_t v) {
  std::ostringstream o;
  o << "0x" << std::hex << std::uppercase << v;
  return o.str();
}

// Invented filler for the code area: runs between short stretches of varied
// bytes, so that the code area neither looks empty nor defeats the packer.
// It starts with a run: the EXEPACK unpacker works in place, from the end,
// and needs every start of the image to pack smaller than itself.
void fill_code(Bytes& image) {
  // A fixed seed and a linear congruential step, so every build writes the same filler. Each call
  // returns the upper 16 bits of the new state.
  uint32_t state = 0x4B58u;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return state >> 16;
  };
  // The loop stops at DGROUP_LIN, so DGROUP's bytes keep the zeros the constructor gave them. Each
  // inner loop also checks the bound, so the last stretch is cut short at DGROUP_LIN.
  for (uint32_t at = 0; at < DGROUP_LIN;) {
    uint32_t run = 32 + next() % 160;
    // 12 of the 16 remainders give 0x00 and the other 4 give 0x90.
    uint8_t v = next() % 16 < 12 ? 0x00 : 0x90;
    for (uint32_t i = 0; i < run && at < DGROUP_LIN; ++i, ++at) image[at] = v;
    uint32_t varied = 24 + next() % 72;
    for (uint32_t i = 0; i < varied && at < DGROUP_LIN; ++i, ++at) image[at] = uint8_t(next() >> 8);
  }
}
}  // namespace

// ds_upper_ spans all 64 KiB of DGROUP, so an upper DS offset indexes it directly. The text pool
// starts empty at DS_TEXT_POOL.
GameImage::GameImage() : image_(IMAGE_SIZE, 0), ds_upper_(0x10000, 0), pool_next_(DS_TEXT_POOL) {
  fill_code(image_);
  // The tail of the image beyond DS_EXE_END is DGROUP that the DOS start-up clears.
  claim(DGROUP_LIN + DS_EXE_END, IMAGE_SIZE - (DGROUP_LIN + DS_EXE_END), "cleared by the DOS start-up");
}

// No two ranges in the map overlap, so only the two neighbours need checking. The first range
// starting at or after start must begin at or after end, and the one before must end at or before
// start. For example, with [0x100,0x110) placed, claim(0x108, 4) finds that range before it, with
// end 0x110 > 0x108, and throws.
void GameImage::claim(uint32_t start, size_t n, const std::string& what) {
  if (n == 0) throw PlacementError("empty placement: " + what);
  uint32_t end = uint32_t(start + n);
  auto next = placed_.lower_bound(start);
  if (next != placed_.end() && next->second.start < end)
    throw PlacementError(what + " at " + hex(start) + " overlaps " + next->second.what + " at " +
                         hex(next->second.start));
  if (next != placed_.begin()) {
    auto prev = std::prev(next);
    if (prev->second.end > start)
      throw PlacementError(what + " at " + hex(start) + " overlaps " + prev->second.what + " at " +
                           hex(prev->second.start));
  }
  placed_.emplace(start, Range{start, end, what});
}

void GameImage::place(uint32_t lin, const void* data, size_t n, std::string what) {
  // The sum is taken in 64 bits so lin + n cannot wrap. The claim comes before the copy, so a
  // refused placement leaves the image unchanged.
  if (uint64_t(lin) + n > IMAGE_SIZE) throw PlacementError(what + " lies beyond the load image");
  claim(lin, n, what);
  std::memcpy(image_.data() + lin, data, n);
}

void GameImage::far_ptr(uint32_t lin, uint16_t seg, uint16_t off, std::string what) {
  uint8_t b[4] = {uint8_t(off), uint8_t(off >> 8), uint8_t(seg), uint8_t(seg >> 8)};
  place(lin, b, 4, std::move(what));
  // The relocation names the segment word, which lies after the little-endian offset word.
  relocs_.push_back({lin + 2});
}

void GameImage::ds_bytes(uint16_t off, const void* data, size_t n, std::string what) {
  // Below DS_EXE_END the bytes go into the load image and must not cross into the upper part.
  if (off < DS_EXE_END) {
    if (off + n > DS_EXE_END)
      throw PlacementError(what + " straddles the executable's end of DGROUP at DS:" + hex(off));
    place(DGROUP_LIN + off, data, n, std::move(what));
    return;
  }
  if (off + n > 0x10000) throw PlacementError(what + " runs past the end of DGROUP");
  bool inside = false;
  // A range must fit wholly inside one block. One that spans two adjacent blocks is refused.
  for (const Block& b : blocks_) inside = inside || (off >= b.off && off + n <= uint32_t(b.off) + b.len);
  if (!inside) throw PlacementError(what + " at DS:" + hex(off) + " is not inside a RAD_ERED block");
  claim(kUpperBase + off, n, what);
  std::memcpy(ds_upper_.data() + off, data, n);
}

void GameImage::ds_u8(uint16_t off, uint8_t v, std::string what) { ds_bytes(off, &v, 1, std::move(what)); }

void GameImage::ds_u16(uint16_t off, uint16_t v, std::string what) {
  uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
  ds_bytes(off, b, 2, std::move(what));
}

void GameImage::ds_u32(uint16_t off, uint32_t v, std::string what) {
  uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  ds_bytes(off, b, 4, std::move(what));
}

void GameImage::ds_text(uint16_t off, std::string_view s, std::string what) {
  Bytes b(s.begin(), s.end());
  b.push_back(0);
  ds_bytes(off, b, std::move(what));
}

void GameImage::ds_far_ptr(uint16_t off, uint16_t seg, uint16_t ptr_off, std::string what) {
  // Relocations address the load image, which holds DGROUP only up to DS_EXE_END.
  if (off >= DS_EXE_END) throw PlacementError(what + ": far pointers need the executable's relocation");
  far_ptr(DGROUP_LIN + off, seg, ptr_off, std::move(what));
}

void GameImage::ds_seg_word(uint16_t off, uint16_t seg, std::string what) {
  ds_u16(off, seg, std::move(what));
  // The relocation names the word itself, since the word is the segment.
  relocs_.push_back({DGROUP_LIN + off});
}

uint16_t GameImage::ds_pool_text(std::string_view s, std::string what) {
  // The pool is a bump allocator: the text and its NUL must end by DS_TEXT_POOL_END. pool_next_
  // advances only after ds_text succeeds, so a refused text uses no room. For example, "AB" at
  // 0x64B0 returns 0x64B0 and leaves 0x64B3 next.
  if (pool_next_ + s.size() + 1 > DS_TEXT_POOL_END) throw PlacementError("the text pool is full: " + what);
  uint16_t at = pool_next_;
  ds_text(at, s, std::move(what));
  pool_next_ = uint16_t(at + s.size() + 1);
  return at;
}

void GameImage::rad_ered_block(uint16_t off, uint16_t len, std::string what) {
  if (off < DS_EXE_END || len == 0 || off + uint32_t(len) > 0x10000)
    throw PlacementError(what + ": a RAD_ERED block lies in DGROUP above the executable's part");
  if (blocks_.size() == RAD_ERED_BLOCKS) throw PlacementError(what + ": RAD_ERED has room for 13 blocks");
  // Half-open overlap test. Blocks stay in registration order, which is the order rad_ered_file
  // writes them.
  for (const Block& b : blocks_)
    if (off < b.off + b.len && b.off < off + len) throw PlacementError(what + " overlaps another RAD_ERED block");
  blocks_.push_back({off, len});
}

void GameImage::ds_zero(uint16_t off, size_t n, std::string what) {
  Bytes z(n, 0);
  ds_bytes(off, z, std::move(what));
}

void GameImage::patch(uint32_t lin, const void* data, size_t n) {
  // upper_bound finds the first range starting after lin. Only the range before it can contain
  // lin, and the patch must end by that range's end. The map is not changed.
  auto it = placed_.upper_bound(lin);
  if (it == placed_.begin() || std::prev(it)->second.end < lin + n)
    throw PlacementError("patch at " + hex(lin) + " is not inside one placement");
  std::memcpy(image_.data() + lin, data, n);
}

void GameImage::ds_patch(uint16_t off, const void* data, size_t n) {
  if (off < DS_EXE_END) {
    patch(DGROUP_LIN + off, data, n);
    return;
  }
  auto it = placed_.upper_bound(kUpperBase + off);
  if (it == placed_.begin() || std::prev(it)->second.end < kUpperBase + off + n)
    throw PlacementError("patch at DS:" + hex(off) + " is not inside one placement");
  std::memcpy(ds_upper_.data() + off, data, n);
}

bool GameImage::is_free(uint32_t lin, size_t n) const {
  // The same neighbour test as claim, answering instead of throwing.
  auto next = placed_.lower_bound(lin);
  if (next != placed_.end() && next->second.start < lin + n) return false;
  return next == placed_.begin() || std::prev(next)->second.end <= lin;
}

std::vector<GameImage::Range> GameImage::ranges() const {
  std::vector<Range> out;
  // Map order is by start, so upper-DGROUP ranges come after all load-image ones.
  for (const auto& [start, r] : placed_) out.push_back(r);
  return out;
}

}  // namespace kxgen
