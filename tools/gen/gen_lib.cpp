// Pictures, the run-length packer, the picture libraries, RAD_ERED and the
// hall-of-fame file. These are written from the file formats alone, apart
// from the game program's readers.
#include <algorithm>
#include <array>

#include "gen/bytes_le.h"
#include "gen/kxgen.h"

namespace kxgen {

namespace {
// 277 picture slots in all, of which the first 9 belong to LIB1.
constexpr int kSlots = 277, kLib1 = 9;
}  // namespace

Picture picture(uint16_t width, uint16_t height, uint8_t planes) {
  Picture p;
  p.width = width;
  p.height = height;
  p.planes = planes;
  p.pixels.assign(size_t(width) * height, 0);
  return p;
}

Bytes planar_bytes(const Picture& p) {
  // Each row is padded to whole bytes. For example, width 10 and height 2 give row 2 and plane 4:
  // 16 bytes for four planes. Pixel x = 9 lands in byte 1 with bit 0x40.
  size_t row = (p.width + 7) / 8, plane = row * p.height;
  bool single = p.planes & 2;
  Bytes out(single ? plane : 4 * plane, 0);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      uint8_t c = p.at(x, y), bit = uint8_t(0x80 >> (x & 7));
      size_t at = size_t(y) * row + size_t(x / 8);
      if (single) {
        if (c) out[at] |= bit;
        continue;
      }
      // Plane k holds bit k of the colour, and the planes follow one another.
      for (int k = 0; k < 4; ++k)
        if (c & (1 << k)) out[k * plane + at] |= bit;
    }
  return out;
}

const RunTable& sample_run_table() {
  static const RunTable t = {
      {3, 4, 6, 8, 3, 4, 6, 8, 2, 3, 4, 5, 2, 3, 4, 40},
      {0x55, 0x55, 0x55, 0x55, 0xAA, 0xAA, 0xAA, 0xAA, 0x0F, 0x0F, 0xF0, 0xF0, 0x3C, 0x3C, 0xC3, 0x00},
  };
  return t;
}

Packed pack_picture(const Bytes& planar, const RunTable& runs) {
  Packed out{};
  // Codes must be byte values that never occur in the data (and are not the
  // run markers 00 and FF); positions without a free value stay 0.
  std::array<bool, 256> used{};
  for (uint8_t b : planar) used[b] = true;
  std::array<int, 16> code{};
  int v = 1;
  // Each table position gets the next unused value counting up from 1, and each value goes to one
  // position only. Because codes are absent from the data, a literal byte is never read as a code.
  for (int p = 0; p < 16; ++p) {
    while (v < 0xFF && used[v]) ++v;
    code[p] = v < 0xFF ? v++ : 0;
    out.codes[p] = uint8_t(code[p]);
  }
  for (size_t i = 0; i < planar.size();) {
    uint8_t b = planar[i];
    if (b == 0x00 || b == 0xFF) {
      size_t n = 1;
      while (i + n < planar.size() && planar[i + n] == b && n < 256) ++n;
      out.bytes.push_back(b);
      out.bytes.push_back(uint8_t(n - 1));
      i += n;
      continue;
    }
    // Picks the longest table entry whose value matches and whose whole length of equal bytes
    // follows; on a tie the earlier position wins. With the sample table, eight 0x55 bytes match
    // lengths 3, 4, 6 and 8 and become the one code of position 3.
    int best = -1;
    for (int p = 0; p < 16; ++p) {
      size_t len = runs.length[p];
      if (!code[p] || len < 2 || runs.value[p] != b || i + len > planar.size()) continue;
      if (!std::all_of(planar.begin() + long(i), planar.begin() + long(i + len), [&](uint8_t x) { return x == b; }))
        continue;
      if (best < 0 || len > runs.length[best]) best = p;
    }
    if (best >= 0) {
      out.bytes.push_back(uint8_t(code[best]));
      i += runs.length[best];
    } else {
      out.bytes.push_back(b);
      ++i;
    }
  }
  return out;
}

int picture_slot(uint16_t number) {
  if (number >= 1 && number <= kSlots) return number - 1;
  // 1000..1267 map to slots 9..276, the same slots as numbers 10..277.
  if (number >= 1000 && number <= 1000 + kSlots - kLib1 - 1) return number - 991;
  throw PlacementError("no picture number " + std::to_string(number));
}

void Pictures::set(uint16_t number, Picture p) {
  if (p.width == 0 || p.height == 0 || p.pixels.size() != size_t(p.width) * p.height)
    throw PlacementError("picture " + std::to_string(number) + " has no pixels");
  // Replaces any picture already in the slot.
  slots_[picture_slot(number)] = std::move(p);
}

const Picture* Pictures::get(uint16_t number) const {
  // Returns null for an empty slot. An unknown number throws in picture_slot.
  auto it = slots_.find(picture_slot(number));
  return it == slots_.end() ? nullptr : &it->second;
}

Bytes Pictures::library(int which, const RunTable& runs) const {
  // Any value other than 1 selects LIB2.
  int first = which == 1 ? 0 : kLib1, count = which == 1 ? kLib1 : kSlots - kLib1;
  // The directory is a count word, then 30-byte entries: width, height, slot, plane flag, 16 codes
  // at +7, and data offset and size at +24 and +28. Byte +23 stays 0.
  Bytes dir(2 + 30 * size_t(count), 0), data;
  put16(dir, 0, uint16_t(count));
  for (int k = 0; k < count; ++k) {
    auto it = slots_.find(first + k);
    Picture p;
    if (it != slots_.end()) {
      p = it->second;
    } else {  // a small placeholder that tells its slot
      p = picture(16, 4);
      // Only the first of the four rows gets colours, (slot + x) mod 16; the other rows stay 0.
      for (int x = 0; x < 16; ++x) p.pixels[size_t(x)] = uint8_t((first + k + x) % 16);
    }
    Packed packed = pack_picture(planar_bytes(p), runs);
    size_t e = 2 + 30 * size_t(k);
    put16(dir, e + 0, p.width);
    put16(dir, e + 2, p.height);
    put16(dir, e + 4, uint16_t(first + k));
    dir[e + 6] = p.planes;
    std::copy(packed.codes, packed.codes + 16, dir.begin() + long(e + 7));
    // The offset counts from the start of the data area, after the directory, and points at the
    // leading 0xBC marker.
    put32(dir, e + 24, uint32_t(data.size()));
    uint16_t s = uint16_t(packed.bytes.size() + 1);  // the packed bytes and the first marker
    put16(dir, e + 28, s);
    data.push_back(0xBC);
    data.insert(data.end(), packed.bytes.begin(), packed.bytes.end());
    data.push_back(0xBC);
  }
  dir.insert(dir.end(), data.begin(), data.end());
  return dir;
}

Bytes rad_ered_file(const GameImage& img) {
  Bytes out;
  for (const GameImage::Block& b : img.rad_ered_blocks())
    out.insert(out.end(), img.ds_upper().begin() + b.off, img.ds_upper().begin() + b.off + b.len);
  return out;
}

Bytes hall_file(const std::vector<Bytes>& entries) {
  Bytes out(2, 0);
  put16(out, 0, uint16_t(entries.size()));
  for (const Bytes& e : entries) {
    Bytes entry = e;
    // Longer entries are cut to 23 bytes and shorter ones padded with zeros. The padding also gets
    // bit 7 set by the scramble.
    entry.resize(23, 0);
    for (uint8_t& b : entry) b |= HALL_SCRAMBLE;
    out.insert(out.end(), entry.begin(), entry.end());
  }
  return out;
}

}  // namespace kxgen
