// Contact sheets of the art as PNG files: every picture, and cars composed
// on the garage floor and in the scenes, at the screen's aspect.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "gen/art.h"
#include "gen/art_draw.h"

namespace kxgen {

namespace {

// The 16 RGB values that every colour number from 0 to 15 is turned into. Colours copies them, and
// the garage slices below index them directly, so those slices show the scene without any paint
// change.
constexpr uint32_t EGA_RGB[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                  0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// An RGB sheet at the game's resolution; scaled to the screen's aspect when written.
struct Sheet {
  int w, h;
  std::vector<uint32_t> px;
  Sheet(int w_, int h_, uint32_t bg = 0x202020) : w(w_), h(h_), px(size_t(w_) * h_, bg) {}
  // Writes outside the sheet are dropped rather than clipped by the caller, so pictures may hang
  // off any edge.
  void set(int x, int y, uint32_t c) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[size_t(y) * w + x] = c;
  }
};

// Colour numbers to RGB, with palette entries 6 and 7 set to a paint pair.
struct Colours {
  // The constructor takes a paint index into paint_pairs, which holds six pairs, so callers keep
  // it in 0..5 with % 6. Colours(2), for example, takes the pair {14, 6}: colour 6 becomes
  // EGA_RGB[14] and colour 7 becomes EGA_RGB[6].
  uint32_t rgb[16];
  explicit Colours(int paint = 0) {
    for (int i = 0; i < 16; ++i) rgb[i] = EGA_RGB[i];
    const PaintPair& pp = paint_pairs()[size_t(paint)];
    rgb[6] = EGA_RGB[pp.light], rgb[7] = EGA_RGB[pp.dark];
  }
};

// Copies a picture pixel by pixel at (x, y). When masked, colour number 0 is skipped, so the sheet
// shows through. Scene backgrounds pass masked = false so their colour 0 is painted too.
void put_picture(Sheet& s, const Picture& p, int x, int y, const Colours& c, bool masked = true) {
  for (int j = 0; j < p.height; ++j)
    for (int i = 0; i < p.width; ++i)
      if (const uint8_t v = p.at(i, j); v || !masked) s.set(x + i, y + j, c.rgb[v]);
}

// Alternates two tones in 4x4 squares by the parity of i / 4 + j / 4. For example, i = 5 and j = 2
// give 1 + 0, which is odd. Drawn under a masked picture, it shows which pixels are transparent.
void checker(Sheet& s, int x, int y, int w, int h) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) s.set(x + i, y + j, ((i / 4 + j / 4) & 1) ? 0x9C7CA8 : 0x7C5C88);
}

void label(Sheet& s, int x, int y, const std::string& text, uint32_t colour = 0xFFFFFF) {
  // Renders the text into a scratch picture one pixel wider than its measured width and 8 rows
  // tall, in colour number 15. Only its nonzero pixels are copied, in the RGB colour given, so
  // labels do not depend on the palette.
  Picture t = picture(uint16_t(draw::text_width(text) + 1), 8, 1);
  draw::text(t, 0, 0, text, 15);
  for (int j = 0; j < t.height; ++j)
    for (int i = 0; i < t.width; ++i)
      if (t.at(i, j)) s.set(x + i, y + j, colour);
}

// A one-pixel outline whose w and h include the border, so a frame of width 1 is a single vertical
// line.
void frame(Sheet& s, int x, int y, int w, int h, uint32_t c) {
  for (int i = x; i < x + w; ++i) s.set(i, y, c), s.set(i, y + h - 1, c);
  for (int j = y; j < y + h; ++j) s.set(x, j, c), s.set(x + w - 1, j, c);
}

// ---- PNG: deflate with fixed Huffman codes and greedy matches ------------------
uint32_t crc32(const Bytes& b, size_t from) {
  // The table is built on the first call. Its entry 1 is nonzero once filled, so that entry serves
  // as the filled flag.
  static uint32_t table[256];
  if (!table[1])
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      // The reflected CRC-32 polynomial that PNG chunks use. The register starts as all ones and
      // is inverted at the end.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = from; i < b.size(); ++i) c = table[(c ^ b[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}
// PNG stores lengths, sizes and checksums big-endian, most significant byte first.
void be32(Bytes& b, uint32_t v) {
  for (int k = 3; k >= 0; --k) b.push_back(uint8_t(v >> (8 * k)));
}
void chunk(Bytes& out, const char* type, const Bytes& data) {
  be32(out, uint32_t(data.size()));
  // The CRC covers the four type bytes and the data but not the length, which is why it starts
  // counting at start.
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  be32(out, crc32(out, start));
}

struct BitWriter {
  Bytes& out;
  // acc holds n pending bits, fewer than 8 between calls. The longest single write is 13 extra
  // bits, so acc never needs more than 20 bits.
  uint32_t acc = 0;
  int n = 0;
  void bits(uint32_t v, int count) {  // least significant bit first
    // Bits fill each byte from the least significant end, as deflate packs its stream.
    acc |= v << n;
    n += count;
    while (n >= 8) out.push_back(uint8_t(acc)), acc >>= 8, n -= 8;
  }
  void huff(uint32_t code, int len) {  // Huffman codes go most significant bit first
    uint32_t r = 0;
    // Reverses the code so that bits() emits its top bit first. For example, code 110 of length 3
    // becomes 011.
    for (int i = 0; i < len; ++i) r |= ((code >> i) & 1) << (len - 1 - i);
    bits(r, len);
  }
  void flush() {
    // Pads the last partial byte with zero bits. It must come after the end-of-block code or that
    // code would be cut.
    if (n) out.push_back(uint8_t(acc));
    acc = 0, n = 0;
  }
};

// Fixed Huffman codes for symbols 0-287 in four ranges: 8 bits from 0x30, 9 bits from 0x190, 7
// bits from 0, and 8 bits from 0xC0. For example, byte 65 is sent as the 8-bit code 0x71, and
// symbol 256, end of block, is the 7-bit code 0.
void fixed_literal(BitWriter& w, int v) {
  if (v < 144)
    w.huff(0x30 + v, 8);
  else if (v < 256)
    w.huff(0x190 + v - 144, 9);
  else if (v < 280)
    w.huff(v - 256, 7);
  else
    w.huff(0xC0 + v - 280, 8);
}

void deflate_fixed(const Bytes& in, Bytes& out) {
  // Base lengths for length symbols 257-285 with their extra-bit counts, and base distances for
  // distance codes 0-29 with theirs.
  static const int len_base[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                   31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
  static const int len_extra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                    2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  static const int dist_base[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                    33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
  static const int dist_extra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                     6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
  BitWriter w{out};
  // The first bit marks the final block. The next two bits, value 1, select fixed codes, so the
  // whole image is one block.
  w.bits(1, 1), w.bits(1, 2);  // the last block, fixed codes
  // head maps a 15-bit hash of three bytes to the latest position seen with that hash. Only that
  // one candidate is tried, so matches are greedy and unchained.
  std::vector<int> head(1 << 15, -1);
  auto hash = [&](size_t i) { return ((in[i] << 10) ^ (in[i + 1] << 5) ^ in[i + 2]) & 0x7FFF; };
  for (size_t i = 0; i < in.size();) {
    int best = 0, dist = 0;
    // A hash needs three bytes, so the last two positions are only ever sent as literals.
    if (i + 3 <= in.size()) {
      const int h = hash(i), cand = head[size_t(h)];
      head[size_t(h)] = int(i);
      // A candidate further back than deflate's 32768-byte window cannot be referenced.
      if (cand >= 0 && i - size_t(cand) <= 32768) {
        int l = 0;
        while (l < 258 && i + size_t(l) < in.size() && in[size_t(cand) + size_t(l)] == in[i + size_t(l)]) ++l;
        if (l >= 3) best = l, dist = int(i - size_t(cand));
      }
    }
    if (!best) {
      fixed_literal(w, in[i]);
      ++i;
      continue;
    }
    // Picks the last base not above the length. For example, best = 12 gives c = 8, which is
    // symbol 265 with 1 extra bit of value 1, and 258 stops at c = 28, which is symbol 285 with no
    // extra bits.
    int c = 0;
    while (c < 28 && len_base[c + 1] <= best) ++c;
    fixed_literal(w, 257 + c);
    w.bits(uint32_t(best - len_base[c]), len_extra[c]);
    // Distance codes are 5 bits and reversed like Huffman codes. For example, dist = 300 gives d =
    // 16 (base 257) with 7 extra bits of value 43.
    int d = 0;
    while (d < 29 && dist_base[d + 1] <= dist) ++d;
    w.huff(uint32_t(d), 5);
    w.bits(uint32_t(dist - dist_base[d]), dist_extra[d]);
    // Hashes the positions covered by the match so that later matches can start inside it.
    for (int k = 1; k < best && i + size_t(k) + 3 <= in.size(); ++k) head[size_t(hash(i + size_t(k)))] = int(i) + k;
    i += size_t(best);
  }
  fixed_literal(w, 256);
  w.flush();
}

Bytes png(const Sheet& s, double sx, double sy) {
  // Nearest-neighbour scaling. A 320x200 sheet saved at scale 3 has sx = 3 and sy = 3.6, which
  // gives 960x720.
  const int W = int(std::lround(s.w * sx)), H = int(std::lround(s.h * sy));
  Bytes raw;
  raw.reserve(size_t(H) * (1 + 3 * W));
  for (int y = 0; y < H; ++y) {
    // Each PNG row starts with filter type 0, meaning the bytes follow unfiltered.
    raw.push_back(0);
    // Maps each output row back to a sheet row and clamps it. For example, y = 719 at sy = 3.6
    // gives 199.7, which truncates to 199.
    const int j = std::min(s.h - 1, int(y / sy));
    for (int x = 0; x < W; ++x) {
      const uint32_t c = s.px[size_t(j) * s.w + std::min(s.w - 1, int(x / sx))];
      raw.push_back(uint8_t(c >> 16)), raw.push_back(uint8_t(c >> 8)), raw.push_back(uint8_t(c));
    }
  }
  // The zlib header for deflate with a 32K window and no preset dictionary, followed by the
  // Adler-32 of the uncompressed rows.
  Bytes z{0x78, 0x01};
  deflate_fixed(raw, z);
  uint32_t a = 1, b = 0;
  // Adler-32: a is one plus the running byte sum and b is the running sum of a, both modulo 65521.
  for (uint8_t v : raw) a = (a + v) % 65521, b = (b + a) % 65521;
  be32(z, (b << 16) | a);
  Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes ihdr;
  be32(ihdr, uint32_t(W)), be32(ihdr, uint32_t(H));
  // Bit depth 8, colour type 2 (RGB), then default compression and filter, and no interlace.
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  chunk(out, "IHDR", ihdr);
  chunk(out, "IDAT", z);
  chunk(out, "IEND", {});
  return out;
}

// The screen's pixels are 1.2 times as tall as wide.
bool save(const Sheet& s, const std::string& path, double scale, std::string* why) {
  // Vertical scale is 1.2 times the horizontal, so a square on screen stays square in the file.
  return write_file(path, png(s, scale, scale * 1.2), why);
}

// A car as the drawing places it in a scene: centred, bottom on the row.
void put_car(Sheet& s, const Picture& car, int row, const Colours& c) {
  // top = row - height + 1 puts the car's last row on row. For example, a 30-row car on row 150
  // spans rows 121 to 150.
  put_picture(s, car, car_left(car.width), row - car.height + 1, c);
}

// Indexed by the same b that is cast to Body, so the entries follow the Body numbering.
const char* const BODY_NAMES[BODY_COUNT] = {"coupe", "sedan", "roadster", "pickup", "wagon", "sports", "police"};

}  // namespace

bool write_art_previews(const std::string& dir, std::string* why) {
  std::error_code ec;
  // Any failure to create the directory is returned through why before anything is drawn.
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    if (why) *why = dir + ": " + ec.message();
    return false;
  }
  // Each save is chained with &&. After the first failure the later saves are skipped, and why
  // keeps the first error.
  bool ok = true;
  const Picture garage = garage_art();
  // 1. Bodies: bare on a checker (transparency shows), then composed in three looks on the garage floor.
  {
    // Four columns per body: the bare picture, then three composed looks.
    const int cell_w = 140, cell_h = 56;
    Sheet s(8 + 4 * cell_w, 8 + BODY_COUNT * cell_h);
    for (int b = 0; b < BODY_COUNT; ++b) {
      const int y0 = 8 + b * cell_h;
      const Picture body = body_art(Body(b));
      checker(s, 4, y0 + 10, body.width, body.height);
      put_picture(s, body, 4, y0 + 10, Colours(b % 6));
      label(s, 4, y0, std::to_string(body_picture(Body(b))) + " " + BODY_NAMES[b]);
      const CarLook looks[3] = {{Body(b), 0, 0, 0, 0, 0}, {Body(b), 0, 2, 1, 1, 1}, {Body(b), 15, 1, 0, 2, 2}};
      for (int k = 0; k < 3; ++k) {
        // row = y0 + 50, and the slice reads garage row GARAGE_CAR_ROW - 50 + j, so the car's
        // bottom lands on the sheet row showing GARAGE_CAR_ROW.
        const int x0 = 4 + (k + 1) * cell_w, row = y0 + 50;
        // A slice of the garage around the car's place.
        for (int j = 0; j < cell_h; ++j)
          for (int i = 0; i < cell_w - 4; ++i)
            s.set(x0 + i, y0 + j, EGA_RGB[garage.at(90 + i, GARAGE_CAR_ROW - 50 + j)]);
        const Picture car = compose_car(looks[k]);
        put_picture(s, car, x0 + 4, row - car.height + 1, Colours((b + k) % 6));
      }
    }
    ok = ok && save(s, dir + "/bodies.png", 3, why);
  }
  // 1b. Two cars large, to judge the pixels.
  {
    // A 136x50 piece of the garage is tiled twice across and twice down by the modulo. Each car's
    // last row is at 47 or 97, just above the tile boundary.
    Sheet s(272, 100);
    for (int j = 0; j < s.h; ++j)
      for (int i = 0; i < s.w; ++i) s.set(i, j, EGA_RGB[garage.at(24 + i % 136, GARAGE_CAR_ROW - 44 + j % 50)]);
    const CarLook looks[4] = {{Body::coupe, 9, 0, 0, 0, 0},
                              {Body::sedan, 6, 0, 1, 1, 0},
                              {Body::sports, 15, 0, 0, 2, 0},
                              {Body::pickup, 15, 0, 1, 0, 1}};
    for (int k = 0; k < 4; ++k) {
      const Picture car = compose_car(looks[k]);
      put_picture(s, car, 4 + (k % 2) * 136, 48 + (k / 2) * 50 - car.height, Colours(k));
    }
    ok = ok && save(s, dir + "/zoom.png", 6, why);
  }
  // 2. Options: each picture on a checker, and the car with each option alone.
  {
    // Six bodies, each with two rows: the option pictures alone, then the car composed with that
    // option.
    const int cell_w = 136, cell_h = 52;
    Sheet s(8 + 5 * cell_w, 8 + 2 * 6 * cell_h);
    const char* names[BODY_OPTIONS] = {"roof", "blower", "pipes", "wing"};
    // The option bit for each name. 15 sets all four, which matches the sets used in the large
    // per-body sheets below.
    const unsigned bits[BODY_OPTIONS] = {4, 8, 2, 1};
    for (int b = 0; b < 6; ++b) {
      const int y0 = 8 + 2 * b * cell_h;
      label(s, 4, y0, BODY_NAMES[b]);
      for (int o = 0; o < BODY_OPTIONS; ++o) {
        const Picture op = option_art(Body(b), BodyOption(o));
        const int x0 = 4 + (o + 1) * cell_w;
        label(s, x0, y0, std::to_string(option_picture(Body(b), BodyOption(o))) + " " + names[o]);
        checker(s, x0, y0 + 10, op.width, op.height);
        put_picture(s, op, x0, y0 + 10, Colours(b % 6));
        const Picture car = compose_car({Body(b), bits[o], 0, 0, 1, 0});
        checker(s, x0, y0 + cell_h + 2, car.width, car.height);
        put_picture(s, car, x0, y0 + cell_h + 2, Colours(b % 6));
      }
      // The first column of the second row shows the body with every option set and a different
      // paint.
      const Picture all = compose_car({Body(b), 15, 3, 1, 2, 0});
      checker(s, 4, y0 + cell_h + 2, all.width, all.height);
      put_picture(s, all, 4, y0 + cell_h + 2, Colours((b + 3) % 6));
    }
    ok = ok && save(s, dir + "/options.png", 3, why);
  }
  // 2b. Each body with its options one by one, large.
  for (int b = 0; b < 6; ++b) {
    Sheet s(272, 150);
    // 0 is the stock car and 15 is all four options. The remaining four are the single bits, in
    // the order of names.
    const unsigned sets[6] = {0, 4, 8, 2, 1, 15};
    const char* names[6] = {"stock", "chopped roof", "blower", "side pipes", "rear wing", "all four"};
    for (int k = 0; k < 6; ++k) {
      const int x0 = 4 + (k % 2) * 136, y0 = 2 + (k / 2) * 50;
      for (int j = 0; j < 48; ++j)
        for (int i = 0; i < 132; ++i) s.set(x0 + i, y0 + j, EGA_RGB[garage.at(94 + i, GARAGE_CAR_ROW - 46 + j)]);
      const Picture car = compose_car({Body(b), sets[k], k == 5 ? 5 : 0, k % 2, k % 3, 0});
      put_picture(s, car, x0 + 2, y0 + 46 - car.height, Colours(b));
      label(s, x0 + 2, y0, names[k], 0xFFFF55);
    }
    ok = ok && save(s, dir + "/options_" + BODY_NAMES[b] + ".png", 4, why);
  }
  // 3. Wheels, end piece, hub, filler flap, driver figures, mechanic, stickers.
  {
    Sheet s(320, 200);
    // One row per tyre class and one column per wheel phase, at a 26-pixel pitch.
    for (int c = 0; c < TYRE_CLASSES; ++c)
      for (int k = 0; k < WHEEL_PHASES; ++k) {
        const int x = 4 + k * 26, y = 12 + c * 26;
        checker(s, x, y, WHEEL_W, WHEEL_H);
        put_picture(s, wheel_art(c, k), x, y, Colours());
      }
    label(s, 4, 2, "wheels 1148-1159");
    checker(s, 112, 12, 16, 2);
    put_picture(s, end_piece_art(), 112, 12, Colours());
    checker(s, 112, 20, WHEEL_W, WHEEL_H);
    put_picture(s, wheel_hub_art(), 112, 20, Colours());
    const Picture flap = filler_open_art();
    checker(s, 112, 42, flap.width, flap.height);
    put_picture(s, flap, 112, 42, Colours());
    for (int d = 0; d < DRIVERS; ++d) {
      const Picture f = driver_art(d);
      checker(s, 140 + d * 24, 12, f.width, f.height);
      put_picture(s, f, 140 + d * 24, 12, Colours());
    }
    for (int m = 0; m < 3; ++m) {
      const Picture f = mechanic_art(m);
      checker(s, 200 + m * 40, 12, f.width, f.height);
      put_picture(s, f, 200 + m * 40, 12, Colours());
    }
    // Stickers are numbered from 1, while sticker_places is indexed from 0. Each sticker is drawn
    // on a panel-sized checker at its place, so the sheet shows where it sits within the panel.
    for (int k = 1; k <= STICKERS; ++k) {
      const Picture st = sticker_art(k);
      const int x = 4 + ((k - 1) % 4) * 70, y = 100 + ((k - 1) / 4) * 30;
      checker(s, x, y, PANEL_W, PANEL_H);
      const StickerPlace& sp = sticker_places()[size_t(k - 1)];
      put_picture(s, st, x + sp.x, y + sp.y, Colours());
    }
    ok = ok && save(s, dir + "/parts.png", 4, why);
  }
  // 4. Stickers on every body.
  {
    const int cell_w = 132, cell_h = 44;
    Sheet s(8 + 4 * cell_w, 8 + 2 * 6 * cell_h);
    for (int b = 0; b < 6; ++b)
      for (int k = 1; k <= STICKERS; ++k) {
        // Each body has two rows of four cells. Sticker k goes to row (k - 1) / 4 of the body's
        // pair.
        const int x0 = 4 + ((k - 1) % 4) * cell_w, y0 = 4 + (2 * b + (k - 1) / 4) * cell_h;
        const Picture car = compose_car({Body(b), 0, k, 0, (k + b) % 3, 0});
        checker(s, x0, y0, car.width, car.height);
        put_picture(s, car, x0, y0, Colours((k + b) % 6));
        const BodyLayout& l = body_layout(Body(b));
        // The green frame marks the body's sticker panel, offset from the car's top-left corner by
        // the layout.
        frame(s, x0 + l.panel_x, y0 + l.panel_y, PANEL_W, PANEL_H, 0x00FF00);
      }
    ok = ok && save(s, dir + "/stickers.png", 3, why);
  }
  // 5. Scenes with their cars.
  {
    Sheet s(320, 200);
    put_picture(s, garage, 0, 0, Colours(), false);
    // The bare garage is saved first. The car is then drawn onto the same sheet, so this save must
    // come before put_car.
    ok = ok && save(s, dir + "/garage.png", 3, why);
    const Picture car = compose_car({Body::coupe, 0, 1, -1, 1, 0});
    put_car(s, car, GARAGE_CAR_ROW, Colours(0));
    ok = ok && save(s, dir + "/garage_car.png", 3, why);
    Sheet t(320, 200);
    put_picture(t, garage, 0, 0, Colours(), false);
    for (const GarageObject& o : garage_objects()) {
      frame(t, o.r.x, o.r.y, o.r.w, o.r.h, 0xFFFF00);
      label(t, o.r.x + 1, o.r.y + 1, std::to_string(o.command), 0xFFFF00);
    }
    frame(t, GARAGE_CAR_FLOOR.x, GARAGE_CAR_FLOOR.y, GARAGE_CAR_FLOOR.w, GARAGE_CAR_FLOOR.h, 0xFF00FF);
    const Picture big = compose_car({Body::sedan, 15, 0, -1, 2, 0});
    put_car(t, big, GARAGE_CAR_ROW, Colours(1));
    const BodyLayout& l = body_layout(Body::sedan);
    // The origin put_car uses, so the green place frames line up with the car drawn above. Both
    // have to change together.
    const int cx = car_left(big.width), cy = GARAGE_CAR_ROW - big.height + 1;
    for (const Place& p : l.places) frame(t, cx + p.x, cy + p.y, p.w, p.h, 0x00FF00);
    ok = ok && save(t, dir + "/garage_places.png", 3, why);
  }
  // 6. The drive-in with an arriving car, its driver, and the carhop at the door.
  {
    Sheet s(320, 200);
    const Picture bg = drive_in_art();
    put_picture(s, bg, 0, 0, Colours(), false);
    put_car(s, compose_car({Body::sedan, 8, 5, 0, 1, 0}), DRIVE_IN_CAR_ROW, Colours(3));
    const Picture sheet = carhop_sheet_art(0);
    // Cuts 32x40 cells from the carhop sheet, column 3 of the first row and column 2 of the
    // second. Top = CARHOP_ROW - 39 puts each figure's last row on CARHOP_ROW.
    put_picture(s, draw::crop(sheet, 3 * 32, 0, 32, 40), 200, CARHOP_ROW - 39, Colours());
    put_picture(s, draw::crop(sheet, 2 * 32, 40, 32, 40), 60, CARHOP_ROW - 39, Colours());
    ok = ok && save(s, dir + "/drive_in.png", 3, why);
    // The jail: the same scene behind the bars, a car passing in the spans.
    Sheet j(320, 200);
    put_picture(j, bg, 0, 0, Colours(), false);
    put_picture(j, compose_car({Body::coupe, 9, 1, 1, 2, 0}), 70, DRIVE_IN_CAR_ROW - 33, Colours(0));
    for (const JailBar& b : jail_bars()) {
      // PIC_JAIL_BAR entries use the round bar. The other entries use the plain rail, cropped by
      // each entry's source rectangle and placed at its destination.
      Picture pic = b.picture == PIC_JAIL_BAR ? jail_art(0) : jail_art(1);
      put_picture(j, draw::crop(pic, b.sx, b.sy, b.w, b.h), b.dx, b.dy, Colours());
    }
    // The rail with the lock is 12 rows tall, so at 178 it ends at row 189.
    put_picture(j, jail_art(2), 0, 178, Colours());
    ok = ok && save(j, dir + "/jail.png", 3, why);
  }
  // 7. The gas station: the car behind the pump's strip, the filler open, the hose over it.
  {
    Sheet s(320, 200);
    put_picture(s, gas_station_art(), 0, 0, Colours(), false);
    Picture car = compose_car({Body::coupe, 0, 2, -1, 1, 0});
    const BodyLayout& l = body_layout(Body::coupe);
    // The flap is drawn into the car picture before the car is placed, so it stays in the same
    // place on the car.
    draw::over(car, filler_open_art(), l.filler_x, l.filler_y);
    put_car(s, car, GAS_CAR_ROW, Colours(1));
    // The strip is cut from GAS_CAR_ROW - 69 and placed back at the same row. Drawn after the car,
    // it covers the car where the pump and island stand in front; the hose overlay goes last.
    put_picture(s, gas_strip_art(), 0, GAS_CAR_ROW - 69, Colours());
    put_picture(s, pump_overlay_art(), PUMP_OVERLAY_X, PUMP_OVERLAY_Y, Colours());
    ok = ok && save(s, dir + "/gas_station.png", 3, why);
    Sheet t(320, 200);
    put_picture(t, gas_station_art(), 0, 0, Colours(), false);
    const Picture mid = compose_car({Body::wagon, 0, 0, -1, 0, 2});
    // The arriving car is placed at x = 20 instead of by car_left, so it sits partly behind the
    // strip.
    put_picture(t, mid, 20, GAS_CAR_ROW - mid.height + 1, Colours(4));
    put_picture(t, gas_strip_art(), 0, GAS_CAR_ROW - 69, Colours());
    ok = ok && save(t, dir + "/gas_station_arriving.png", 3, why);
  }
  // 8. People and the sticker sheet, large.
  {
    Sheet s(330, 190);
    for (int d = 0; d < 2; ++d) {
      const Picture sh = carhop_sheet_art(d);
      checker(s, 4, 4 + d * 84, sh.width, sh.height);
      put_picture(s, sh, 4, 4 + d * 84, Colours());
    }
    for (int m = 0; m < 3; ++m) {
      const Picture f = mechanic_art(m);
      checker(s, 170 + m * 30, 4, f.width, f.height);
      put_picture(s, f, 170 + m * 30, 4, Colours());
    }
    for (int d = 0; d < DRIVERS; ++d) {
      const Picture f = driver_art(d);
      checker(s, 170 + d * 20, 50, f.width, f.height);
      put_picture(s, f, 170 + d * 20, 50, Colours());
    }
    const Picture hub = wheel_hub_art();
    checker(s, 220, 50, hub.width, hub.height);
    put_picture(s, hub, 220, 50, Colours());
    ok = ok && save(s, dir + "/people.png", 4, why);
    Sheet t(264, 69);
    put_picture(t, sticker_sheet_art(), 0, 0, Colours(), false);
    ok = ok && save(t, dir + "/sticker_sheet.png", 4, why);
  }
  // 9. The layout data as text.
  {
    // Column headers are padded to line up with the widths in the format string below.
    std::string t =
        "body  picture  w x h    layout (12 bytes)                          points            places (x y w h) x5   "
        "options\n";
    char line[512];
    for (int b = 0; b < BODY_COUNT; ++b) {
      const BodyLayout& l = body_layout(Body(b));
      std::string lay, pts, pl, op;
      for (uint8_t v : l.layout_bytes()) lay += std::to_string(v) + " ";
      for (uint8_t v : l.point_bytes()) pts += std::to_string(v) + " ";
      for (const Place& q : l.places)
        pl += std::to_string(q.x) + "," + std::to_string(q.y) + "," + std::to_string(q.w) + "," + std::to_string(q.h) +
              " ";
      for (uint16_t v : l.option_pictures) op += std::to_string(v) + " ";
      // A line longer than the 512-byte buffer is cut short by snprintf, not overrun.
      std::snprintf(line, sizeof line, "%-9s %u  %3u x %2u  %-42s %-17s %s  %s\n", BODY_NAMES[b], body_picture(Body(b)),
                    l.width, l.height, lay.c_str(), pts.c_str(), pl.c_str(), op.c_str());
      t += line;
    }
    t += "\nstickers (picture x y):";
    for (const StickerPlace& sp : sticker_places())
      t += " " + std::to_string(sp.picture) + "@" + std::to_string(sp.x) + "," + std::to_string(sp.y);
    t += "\ntyre entries:";
    for (int c = 0; c < TYRE_CLASSES; ++c) {
      t += " [";
      for (uint16_t v : tyre_entry(c)) t += " " + std::to_string(v);
      t += " ]";
    }
    t += "\npaint pairs (light dark):";
    for (const PaintPair& pp : paint_pairs()) t += " " + std::to_string(pp.light) + "/" + std::to_string(pp.dark);
    t += "\ngarage objects (command x y w h):";
    for (const GarageObject& o : garage_objects())
      t += "\n  " + std::to_string(o.command) + " " + o.what + ": " + std::to_string(o.r.x) + " " +
           std::to_string(o.r.y) + " " + std::to_string(o.r.w) + " " + std::to_string(o.r.h);
    t += "\njail bars (picture w h sx sy dx dy):";
    for (const JailBar& j : jail_bars())
      t += "\n  " + std::to_string(j.picture) + " " + std::to_string(j.w) + " " + std::to_string(j.h) + " " +
           std::to_string(j.sx) + " " + std::to_string(j.sy) + " " + std::to_string(j.dx) + " " + std::to_string(j.dy);
    t += "\njail spans (x w):";
    for (const Span& sp : jail_spans()) t += " " + std::to_string(sp.x) + "+" + std::to_string(sp.w);
    for (int d = 0; d < 2; ++d) {
      const CarhopSheet sh = carhop_sheet(d);
      t += "\ncarhop " + std::to_string(d) + ": sheet " + std::to_string(sh.picture) + ", columns " +
           std::to_string(sh.columns) + ", frames " + std::to_string(sh.frames) + ", steps";
      for (const Step& st : carhop_steps(d))
        t += " (" + std::to_string(st.count) + "," + std::to_string(st.dx) + "," + std::to_string(st.dy) + ")";
    }
    t += "\ncarhop frames:";
    for (uint8_t f : carhop_frames()) t += " " + std::to_string(f);
    t += "\npictures:";
    for (const ArtPicture& a : art_pictures())
      t += "\n  " + std::to_string(a.number) + " " + a.what + " " + std::to_string(a.picture.width) + "x" +
           std::to_string(a.picture.height) + (a.picture.planes ? " masked" : "");
    t += "\n";
    // The text is written as raw bytes through the same write_file that saves the PNG files.
    ok = ok && write_file(dir + "/layout.txt", Bytes(t.begin(), t.end()), why);
  }
  return ok;
}

}  // namespace kxgen
