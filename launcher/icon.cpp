/*
 * Draws the launcher's 16 x 16 icon in code as 0xRRGGBB colours, scales it by nearest neighbour,
 * and encodes it as a PNG without an image library. Png takes the pixels from Scaled, which
 * samples Pixels, and writes them as unfiltered RGB rows. It stores those rows uncompressed in a
 * zlib stream and frames the stream in IHDR, IDAT and IEND chunks.
 */
#include "icon.h"

#include <algorithm>

namespace icon {

std::array<uint32_t, kSize * kSize> Pixels() {
  constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kGrey = 0xAAAAAA, kYellow = 0xFFFF55, kBrown = 0xAA5500,
                     kDarkRed = 0x550000, kLightGreen = 0x55FF55, kGreen = 0x00AA00;
  // The array starts zeroed, so every pixel not set below stays black, as most of the sky in rows
  // 0-4 does.
  std::array<uint32_t, kSize * kSize> p{};
  auto at = [&](int x, int y) -> uint32_t& { return p[size_t(y * kSize + x)]; };
  // The sky, rows 0-4, with its stars.
  at(5, 0) = at(14, 3) = kGrey;
  at(2, 1) = at(12, 1) = kWhite;
  at(7, 3) = kYellow;
  // A fence along the horizon.
  for (int x = 0; x < kSize; ++x) at(x, 5) = x % 4 == 1 ? kDarkRed : kBrown;
  // Grass in stripes, and the road widening towards the viewer.
  for (int y = 6; y < kSize; ++y) {
    bool light = y == 6 || y == 8 || y == 10 || y == 12 || y == 13;
    // The half-width grows from 0 at row 6 to 7 at row 15. Row 6 has its white edges at x 7 and 8
    // with no black between them; row 15 has them at x 0 and 15 with black in between.
    int w = 7 * (y - 6) / 9;
    for (int x = 0; x < kSize; ++x) {
      if (x == 7 - w || x == 8 + w)
        at(x, y) = kWhite;
      else if (x > 7 - w && x < 8 + w)
        at(x, y) = kBlack;
      else
        at(x, y) = light ? kLightGreen : kGreen;
    }
  }
  // The dashed centre line.
  for (int y : {8, 11, 12, 15}) at(7, y) = at(8, y) = kWhite;
  return p;
}

std::vector<uint32_t> Scaled(int size) {
  std::array<uint32_t, kSize* kSize> p = Pixels();
  std::vector<uint32_t> out(size_t(size) * size_t(size));
  // Each pixel reads the source at its coordinate times 16 divided by size, rounded down: at size
  // 24, x 23 reads column 15.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) out[size_t(y) * size + x] = p[size_t(y * kSize / size * kSize + x * kSize / size)];
  return out;
}

namespace {

uint32_t Crc32(const std::string& bytes, size_t from) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = from; i < bytes.size(); ++i) c = table[(c ^ uint8_t(bytes[i])) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void Put32(std::string& s, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) s += char((v >> shift) & 0xFF);
}

void Chunk(std::string& png, const char* type, const std::string& data) {
  Put32(png, uint32_t(data.size()));
  // The CRC covers the type and the data but not the length written before them.
  size_t start = png.size();
  png += type;
  png += data;
  Put32(png, Crc32(png, start));
}

}  // namespace

std::string Png(int size) {
  // The rows, each behind its filter byte (0: none).
  std::string raw;
  std::vector<uint32_t> pixels = Scaled(size);
  for (int y = 0; y < size; ++y) {
    raw += '\0';
    for (int x = 0; x < size; ++x) {
      uint32_t c = pixels[size_t(y) * size + x];
      raw += char(c >> 16);
      raw += char((c >> 8) & 0xFF);
      raw += char(c & 0xFF);
    }
  }
  // A zlib stream of stored deflate blocks: the icons are small, and every
  // reader takes them.
  std::string z = "\x78\x01";
  size_t pos = 0;
  do {
    // A stored block holds at most 0xFFFF bytes, so a 256 pixel icon's 196864 raw bytes take three
    // full blocks and a last block of 259.
    size_t n = std::min<size_t>(raw.size() - pos, 0xFFFF);
    bool last = pos + n == raw.size();
    // Header byte 1 marks the final block. The length and its complement follow low byte first,
    // unlike the big-endian PNG fields.
    z += char(last ? 1 : 0);
    z += char(n & 0xFF);
    z += char(n >> 8);
    z += char(~n & 0xFF);
    z += char((~n >> 8) & 0xFF);
    z.append(raw, pos, n);
    pos += n;
  } while (pos < raw.size());
  uint32_t a = 1, b = 0;
  for (char c : raw) {
    a = (a + uint8_t(c)) % 65521;
    b = (b + a) % 65521;
  }
  Put32(z, b << 16 | a);

  std::string header;
  Put32(header, uint32_t(size));
  Put32(header, uint32_t(size));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter set, no interlace
  std::string png = "\x89PNG\r\n\x1a\n";
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", z);
  Chunk(png, "IEND", "");
  return png;
}

}  // namespace icon
