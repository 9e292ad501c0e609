// The enhanced view's parallel rasterizer.
#include "enhanced/enh_raster.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <semaphore>
#include <system_error>
#include <thread>
#include <vector>

#include "enhanced/enh_sprite.h"
#include "platform/host.h"
#include "pc/ega.h"

namespace {

// ---- Commands --------------------------------------------------------------------
// One fixed list of commands: adding one never allocates. Coordinates are
// buffer pixels (integers) or buffer units (doubles): classic x becomes x x s,
// classic y becomes (y - 18) x s, and a pixel p is sampled at p + 0.5.

enum CmdKind : int32_t { CMD_CLIP = 0, CMD_SKY = 1, CMD_ROWS = 2, CMD_RECT = 3, CMD_POLY = 4, CMD_IMAGE = 5 };

struct ClipCmd {
  int32_t x0, y0, x1, y1;  // clamped to the buffer
};
struct SkyCmd {
  uint8_t town;
  double horizon;  // classic y
  double scroll;   // classic x
};
struct RowsCmd {
  int32_t y0, y1;
  uint8_t colour;
};
struct RectCmd {
  int32_t x0, x1, y0, y1;  // x0 < x1, y0 < y1
  uint8_t colour;
};
struct PolyCmd {
  int32_t n;  // 3..8
  uint8_t colour;
  int32_t first, last;  // rows [first, last) whose centres lie inside
  double x[8], y[8];
};
struct ImageCmd {
  int32_t width, height;
  const uint8_t* pixels;
  uint8_t mirror;
  double x0, x1, y0, y1;
  double xscale, yscale;  // image pixels per buffer pixel
  int32_t row0, row1, col0, col1;
};
struct Cmd {
  int32_t kind;
  union {
    ClipCmd clip;
    SkyCmd sky;
    RowsCmd rows;
    RectCmd rect;
    PolyCmd poly;
    ImageCmd image;
  };
};
static_assert(sizeof(Cmd) == 152);

Cmd cmd_list[ENH_MAX_COMMANDS];
int cmd_count = 0;
bool cmd_dropped = false;    // a command of this scene found the list full
bool full_reported = false;  // the message goes out once per run

// ---- Settings, buffer, sky source, colour tables ------------------------------------

constexpr int SKY_W = 320;
constexpr int SKY_ROWS = 184;
constexpr int SKY_FIRST = 102;  // rows 102..183 come from the planes
constexpr int SKY_LAST = 183;
constexpr uint16_t SKY_SOURCE_OFFSET = 0x2FF0;  // row 102 of the page at 0x2000

struct Raster {
  int res_scale = 1;
  int aa = 2;
  int s = 0;  // samples per classic pixel of the buffer; 0: no buffer
  uint8_t* buf = nullptr;
  int bw = 0, bh = 0;
  uint8_t src_rows[SKY_ROWS][SKY_W]{};
  uint8_t src_first[SKY_ROWS]{};  // the first of the rows above it with the same pixels
  bool tables = false;
  float to_lin[256]{};
  uint8_t to_srgb[4096]{};
};
Raster rs;

void build_tables() {
  if (rs.tables) return;
  for (int i = 0; i < 256; ++i) {
    const double v = i / 255.0;
    rs.to_lin[i] = float(v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
  }
  for (int j = 0; j < 4096; ++j) {
    const double v = j / 4095.0;
    const double t = v <= 0.0031308 ? v * 12.92 * 255 + 0.5 : (1.055 * std::pow(v, 1 / 2.4) - 0.055) * 255 + 0.5;
    rs.to_srgb[j] = uint8_t(std::clamp(std::trunc(t), 0.0, 255.0));
  }
  rs.tables = true;
}

// ---- Worker pool -------------------------------------------------------------------

struct Pool {
  int num_workers = 1;  // workers in all, the game thread (worker 0) counted
  std::atomic<bool> workers_running{false};
  std::thread worker_threads[ENH_MAX_WORKERS];
  std::unique_ptr<std::binary_semaphore> sem_start[ENH_MAX_WORKERS];
  std::unique_ptr<std::binary_semaphore> sem_done[ENH_MAX_WORKERS];
  bool started_once = false;
  // Workers still running when the process ends are stopped and joined.
  ~Pool() { enh_raster_shutdown(); }
};
Pool pool;

// Buffer columns that take their pixels from a source row, in runs that
// follow each other without gaps: run i covers the columns start[i] up to
// start[i + 1] - 1, all with the source pixel src[i].
struct Runs {
  std::vector<int32_t> start, src;
  int n = 0;
  void size(size_t w) {
    start.assign(w + 1, 0);
    src.assign(w, 0);
    n = 0;
  }
  void clear() { n = 0; }
  void add_run(int x, int end, int k) {
    start[size_t(n)] = x;
    src[size_t(n)] = k;
    start[size_t(++n)] = end;
  }
  // Column x takes source pixel k; columns come in increasing order.
  void add(int x, int k) {
    if (n > 0 && src[size_t(n) - 1] == k && start[size_t(n)] == x) {
      start[size_t(n)] = x + 1;
      return;
    }
    start[size_t(n)] = x;
    src[size_t(n)] = k;
    start[size_t(++n)] = x + 1;
  }
};

// Per worker: the runs of the image or sky being drawn, a row spread from
// its source, and the blocks of the output row being resolved.
struct Scratch {
  Runs image;
  std::vector<int32_t> cols;  // the image column of every buffer column
  Runs sky[3];
  bool sky_valid[3] = {false, false, false};
  std::vector<uint8_t> line;    // columns of the buffer, 8 bytes to spare
  std::vector<uint8_t> blocks;  // per output pixel: its one colour index, or MIXED
  size_t width = 0;             // the buffer width the vectors were made for
};
Scratch scratch[ENH_MAX_WORKERS];

// What a dispatch hands to the workers.
using v4f = float __attribute__((vector_size(16)));
using v4i = int32_t __attribute__((vector_size(16)));
// Byte vectors of 16 lanes (SSE2, NEON), loaded and stored unaligned.
using u8x16 = uint8_t __attribute__((vector_size(16)));
using u8x8 = uint8_t __attribute__((vector_size(8)));
using u8x4 = uint8_t __attribute__((vector_size(4)));
using u16x8 = uint16_t __attribute__((vector_size(16)));
using u32x4 = uint32_t __attribute__((vector_size(16)));
template <typename V>
inline V load(const uint8_t* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <typename V>
inline void store(uint8_t* p, V v) {
  std::memcpy(p, &v, sizeof v);
}

struct FrameCtx {
  uint32_t* frame = nullptr;
  uint16_t page_start = 0;
  int rows = 0;  // classic row limit of the resolve
  int workers = 1;
  bool draw = true, resolve = true;
  v4f lin[256];        // linear red, green, blue of each colour index (0 beyond the colours given)
  uint32_t flat[256];  // the frame pixel of a block of samples all of one colour index
  float level;         // 4095 / (aa x aa)
};
FrameCtx frame_ctx;

void worker_body(int w);

void worker_main(int i) {
  for (;;) {
    pool.sem_start[i]->acquire();
    if (!pool.workers_running.load(std::memory_order_acquire)) return;
    worker_body(i);
    pool.sem_done[i]->release();
  }
}

void start_pool(int n) {
  n = std::clamp(n, 1, ENH_MAX_WORKERS);
  pool.workers_running.store(true, std::memory_order_release);
  pool.num_workers = 1;
  for (int i = 1; i < n; ++i) {
    pool.sem_start[i] = std::make_unique<std::binary_semaphore>(0);
    pool.sem_done[i] = std::make_unique<std::binary_semaphore>(0);
    try {
      pool.worker_threads[i] = std::thread(worker_main, i);
    } catch (const std::system_error& e) {
      std::fprintf(stderr, "enhanced view: worker thread %d failed: %s\n", i, e.what());
      pool.sem_start[i].reset();
      pool.sem_done[i].reset();
      break;
    }
    pool.num_workers = i + 1;
  }
}

// ---- Conversions ---------------------------------------------------------------------
// Every double becomes an integer only through these: NaN and anything out
// of range are clamped first.

constexpr int COORD_LIMIT = 1 << 30;

inline int to_int(double v, int lo, int hi) {
  if (!(v >= lo)) return lo;  // also NaN
  if (v >= hi) return hi;
  return int(v);
}
inline int buf_x(double x) { return to_int(std::ceil(x * rs.s - 0.5), -COORD_LIMIT, COORD_LIMIT); }
inline int buf_y(double y) { return to_int(std::ceil((y - ENH_BAND_TOP) * rs.s - 0.5), -COORD_LIMIT, COORD_LIMIT); }
inline int pixel_of(double v) { return to_int(std::ceil(v - 0.5), -COORD_LIMIT, COORD_LIMIT); }

inline bool finite(double a) { return std::isfinite(a); }
template <typename... T>
inline bool finite(double a, T... rest) {
  return std::isfinite(a) && finite(rest...);
}

Cmd* add(int32_t kind) {
  if (cmd_count >= ENH_MAX_COMMANDS) {
    cmd_dropped = true;
    return nullptr;
  }
  Cmd* c = &cmd_list[cmd_count++];
  c->kind = kind;
  return c;
}

void add_clip(int x0, int y0, int x1, int y1) {
  if (Cmd* c = add(CMD_CLIP)) {
    c->clip =
        ClipCmd{std::clamp(x0, 0, rs.bw), std::clamp(y0, 0, rs.bh), std::clamp(x1, 0, rs.bw), std::clamp(y1, 0, rs.bh)};
  }
}

// ---- Drawing one stripe --------------------------------------------------------------

struct Clip {
  int x0, y0, x1, y1;  // already cut to the stripe's rows
};

inline uint8_t* row_ptr(int y) { return rs.buf + size_t(y) * size_t(rs.bw); }

void fill_span(int y0, int y1, int x0, int x1, uint8_t colour) {
  if (x0 >= x1) return;
  for (int y = y0; y < y1; ++y) std::memset(row_ptr(y) + x0, colour, size_t(x1 - x0));
}

void draw_poly(const PolyCmd& p, const Clip& c) {
  const int y0 = std::max(p.first, c.y0), y1 = std::min(p.last, c.y1);
  const int n = p.n;
  for (int row = y0; row < y1; ++row) {
    const double yc = row + 0.5;
    double m = INFINITY, M = -INFINITY;
    for (int k = 0; k < n; ++k) {
      const int k1 = k + 1 == n ? 0 : k + 1;
      const double ya = p.y[k], yb = p.y[k1];
      if ((ya > yc) == (yb > yc)) continue;
      const double x = p.x[k] + (p.x[k1] - p.x[k]) * (yc - ya) / (yb - ya);
      if (x < m) m = x;
      if (x > M) M = x;
    }
    if (!(m <= M)) continue;
    const int xa = std::max(pixel_of(m), c.x0), xb = std::min(pixel_of(M), c.x1);
    if (xa < xb) std::memset(row_ptr(row) + xa, p.colour, size_t(xb - xa));
  }
}

// dst := src wherever src is not transparent.
// Laying the same bytes over twice changes nothing, so the last vector may
// overlap the one before it.
template <typename V>
inline void blend(uint8_t* dst, const uint8_t* src) {
  const V v = load<V>(src), d = load<V>(dst);
  store(dst, V(v == ENH_TRANSPARENT ? d : v));
}
void blend_row(uint8_t* dst, const uint8_t* src, int n) {
  if (n >= 16) {
    for (int x = 0; x + 16 < n; x += 16) blend<u8x16>(dst + x, src + x);
    blend<u8x16>(dst + n - 16, src + n - 16);
  } else if (n >= 8) {
    blend<u8x8>(dst, src);
    blend<u8x8>(dst + n - 8, src + n - 8);
  } else {
    for (int x = 0; x < n; ++x)
      if (src[x] != ENH_TRANSPARENT) dst[x] = src[x];
  }
}

// The first x in [lo, hi) with f(x) > v, or hi, for a non-decreasing f; a
// guess g that is right costs two evaluations of f.
template <typename F>
int first_above(const F& f, int64_t v, int lo, int hi, int g) {
  g = std::clamp(g, lo, hi);
  if (g < hi && f(g) <= v) {
    lo = g + 1;
    if (lo < hi && f(lo) > v) return lo;
  } else {
    if (g == lo || f(g - 1) <= v) return g;
    hi = g - 1;
  }
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (f(mid) > v)
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

// Calls emit(x, end, v) for each stretch [x, end) of [x0, x1) on which the
// non-decreasing f has the value v; guess(v) estimates where f passes v.
template <typename F, typename G, typename E>
void step_runs(int x0, int x1, const F& f, const G& guess, const E& emit) {
  // The value where one stretch ends is where the next begins: keep the
  // last two evaluations.
  int seen[2] = {x0 - 1, x0 - 1};
  int64_t value[2] = {0, 0};
  int last = 0;
  auto fm = [&](int x) -> int64_t {
    if (x == seen[0]) return value[0];
    if (x == seen[1]) return value[1];
    last ^= 1;
    seen[last] = x;
    return value[last] = f(x);
  };
  for (int x = x0; x < x1;) {
    const int64_t v = fm(x);
    const int end = first_above(fm, v, x + 1, x1, guess(v));
    emit(x, end, v);
    x = end;
  }
}

// line[x] := the run's source pixel for every column of the runs, 8 bytes
// at a time wherever that stays inside the runs (a run's last store may
// reach into the next run, which is written after it).
void spread(uint8_t* line, const Runs& runs, const uint8_t* src) {
  const int end_all = runs.start[size_t(runs.n)];
  for (int i = 0; i < runs.n; ++i) {
    const uint8_t c = src[runs.src[size_t(i)]];
    const uint64_t pattern = c * 0x0101010101010101ull;
    int x = runs.start[size_t(i)];
    const int end = runs.start[size_t(i) + 1];
    for (; x < end && x + 8 <= end_all; x += 8) std::memcpy(line + x, &pattern, 8);
    for (; x < end; ++x) line[x] = c;
  }
}

// line[x] := src[u[x]] for x in [x0, x1), eight bytes to a store.
void gather(uint8_t* line, const uint8_t* src, const int32_t* u, int x0, int x1) {
  int x = x0;
  for (; x + 8 <= x1; x += 8) {
    uint64_t v = 0;
    for (int k = 7; k >= 0; --k) v = v << 8 | src[u[x + k]];
    std::memcpy(line + x, &v, 8);
  }
  for (; x < x1; ++x) line[x] = src[u[x]];
}

void draw_image(const ImageCmd& im, const Clip& c, Scratch& sc) {
  const int y0 = std::max(im.row0, c.y0), y1 = std::min(im.row1, c.y1);
  const int xa = std::max(im.col0, c.x0), xb = std::min(im.col1, c.x1);
  if (y0 >= y1 || xa >= xb) return;
  // The image column of every buffer column, once per command. It grows
  // with x, so the columns inside the image form one stretch [first, last).
  const double w = im.width;
  auto column = [&](int x) -> int64_t {  // -1 left of the image, its width right of it
    const double v = (x + 0.5 - im.x0) * im.xscale;
    return v < 0 ? -1 : v >= w ? im.width : int64_t(v);
  };
  auto guess = [&](int64_t v) { return to_int(std::ceil((double(v) + 1) / im.xscale + im.x0 - 0.5), xa, xb); };
  const int first = first_above(column, -1, xa, xb, guess(-1));
  const int last = first_above(column, im.width - 1, first, xb, guess(im.width - 1));
  if (first >= last) return;
  auto image_column = [&](int64_t u) { return int(im.mirror ? im.width - 1 - u : u); };
  // Enlarged images take whole runs of columns per image pixel; others
  // look every column up.
  const bool runs_of_columns = im.xscale <= 0.25;
  if (runs_of_columns) {
    sc.image.clear();
    step_runs(first, last, column, guess,
              [&](int x, int end, int64_t u) { sc.image.add_run(x, end, image_column(u)); });
  } else {
    int32_t* u = sc.cols.data();
    for (int x = first; x < last; ++x) u[x] = image_column(int64_t((x + 0.5 - im.x0) * im.xscale));
  }
  // Each image row is spread over the buffer's columns once and then laid
  // over every buffer row that samples it.
  uint8_t* line = sc.line.data();
  int spread_row = -1;
  for (int y = y0; y < y1; ++y) {
    const double v = (y + 0.5 - im.y0) * im.yscale;
    if (!(v >= 0 && v < im.height)) continue;
    const int iv = int(v);
    if (iv != spread_row) {
      const uint8_t* src = im.pixels + size_t(iv) * size_t(im.width);
      if (runs_of_columns) {
        spread(line, sc.image, src);
      } else {
        gather(line, src, sc.cols.data(), first, last);
      }
      spread_row = iv;
    }
    blend_row(row_ptr(y) + first, line + first, last - first);
  }
}

// The runs of source columns of a sky layer: each buffer column takes the
// floor of its sample's classic x less the layer's shift, wrapped into 0..319.
void sky_runs(Scratch& sc, int layer, double shift, int x0, int x1) {
  if (sc.sky_valid[layer]) return;
  sc.sky_valid[layer] = true;
  Runs& runs = sc.sky[layer];
  runs.clear();
  const double s = rs.s;
  auto column = [&](int x) { return std::floor((x + 0.5) / s - shift); };
  if (std::fabs(column(x0)) < 1e15 && std::fabs(column(x1 - 1)) < 1e15) {
    // Source column v starts at the first x whose column reaches v, near
    // (v + shift) s - 0.5: each guess is checked against its neighbour, and
    // the guesses do not wait for one another.
    auto f = [&](int x) { return int64_t(column(x)); };
    const int64_t last = f(x1 - 1);
    int start = x0;
    int64_t val = f(x0);
    for (int64_t v = val + 1; v <= last; ++v) {
      if (val >= v) continue;  // a step of more than one column
      int b = to_int(std::ceil((double(v) + shift) * s - 0.5), start + 1, x1 - 1);
      int64_t fb = f(b);
      if (!(fb >= v && f(b - 1) < v)) {
        b = first_above(f, v - 1, start + 1, x1 - 1, b);
        fb = f(b);
      }
      runs.add_run(start, b, int((val % SKY_W + SKY_W) % SKY_W));
      start = b;
      val = fb;
    }
    runs.add_run(start, x1, int((val % SKY_W + SKY_W) % SKY_W));
    return;
  }
  for (int x = x0; x < x1; ++x) {  // a scroll beyond any real one
    const double c = column(x);
    const double t = std::isfinite(c) ? std::fmod(c, double(SKY_W)) : 0.0;
    runs.add(x, int((int64_t(t) + SKY_W) % SKY_W));
  }
}

void draw_sky(const SkyCmd& sky, const Clip& c, Scratch& sc) {
  if (c.x0 >= c.x1) return;
  for (bool& v : sc.sky_valid) v = false;
  const double s = rs.s, h = sky.horizon;
  const size_t span = size_t(c.x1 - c.x0);
  int prev_src = -1, prev_layer = -1;
  for (int y = c.y0; y < c.y1; ++y) {
    const double v = (y + 0.5) / s + ENH_BAND_TOP;
    int src = -1, layer = 0;
    uint8_t fill = 0;
    if (sky.town) {
      if (v < 47)
        src = std::min(int(std::floor(v - 18)) + SKY_FIRST, SKY_LAST);
      else if (v < 63)
        src = std::min(int(std::floor(v - 47)) + 163, SKY_LAST);
      else
        fill = 1;
    } else if (v < h - 12) {
      src = to_int(std::floor(v + 166 - h), SKY_FIRST, SKY_LAST);
      layer = 1;
    } else if (v < h + 8) {
      src = std::min(to_int(std::floor(v - (h - 12)), 0, SKY_LAST) + 163, SKY_LAST);
      layer = 2;
    } else {
      fill = 9;
    }
    uint8_t* dst = row_ptr(y) + c.x0;
    if (src < 0) {
      std::memset(dst, fill, span);
      prev_src = -1;
      continue;
    }
    src = rs.src_first[src];  // a row like the one above it is drawn the same
    if (y > c.y0 && src == prev_src && layer == prev_layer) {
      std::memcpy(dst, dst - rs.bw, span);
      continue;
    }
    prev_src = src;
    prev_layer = layer;
    // The far layer moves by twice, the near one by four times the scroll.
    sky_runs(sc, layer, layer == 1 ? 2 * sky.scroll : layer == 2 ? 4 * sky.scroll : 0.0, c.x0, c.x1);
    spread(row_ptr(y), sc.sky[layer], rs.src_rows[src]);
  }
}

void draw_stripe(int w, int y0, int y1) {
  Scratch& sc = scratch[w];
  Clip c{0, y0, rs.bw, y1};
  for (int i = 0; i < cmd_count; ++i) {
    const Cmd& cmd = cmd_list[i];
    switch (cmd.kind) {
      case CMD_CLIP:
        c = Clip{cmd.clip.x0, std::max(cmd.clip.y0, y0), cmd.clip.x1, std::min(cmd.clip.y1, y1)};
        break;
      case CMD_SKY:
        if (c.y0 < c.y1) draw_sky(cmd.sky, c, sc);
        break;
      case CMD_ROWS:
        fill_span(std::max(cmd.rows.y0, c.y0), std::min(cmd.rows.y1, c.y1), c.x0, c.x1, cmd.rows.colour);
        break;
      case CMD_RECT:
        fill_span(std::max(cmd.rect.y0, c.y0), std::min(cmd.rect.y1, c.y1), std::max(cmd.rect.x0, c.x0),
                  std::min(cmd.rect.x1, c.x1), cmd.rect.colour);
        break;
      case CMD_POLY:
        if (cmd.poly.first < c.y1 && cmd.poly.last > c.y0) draw_poly(cmd.poly, c);
        break;
      case CMD_IMAGE:
        draw_image(cmd.image, c, sc);
        break;
      default:
        break;
    }
  }
}

// ---- Resolving one stripe into the frame ----------------------------------------------
// An output pixel averages its aa x aa samples in linear light: per channel
// the linear values are added row by row, left to right, the sum times
// 4095 / (aa x aa) is truncated and looked up in to_srgb. Blocks of one
// colour index take the precomputed result of exactly that sum.

template <int A>
inline uint32_t average(const uint8_t* const* r, size_t col) {
  v4f sum = {0, 0, 0, 0};
  for (int a = 0; a < A; ++a)
    for (int k = 0; k < A; ++k) sum += frame_ctx.lin[r[a][col + k]];
  v4i q = __builtin_convertvector(sum * frame_ctx.level, v4i);
  q = q < 0 ? 0 : q;
  q = q > 4095 ? 4095 : q;
  return uint32_t(rs.to_srgb[q[0]]) << 16 | uint32_t(rs.to_srgb[q[1]]) << 8 | rs.to_srgb[q[2]];
}

constexpr uint8_t MIXED = 0xFF;  // a block of samples of more than one colour index

// Per output pixel of one output row: the one colour index of its A x A
// samples, or MIXED (a block all of index 255 is MIXED too, which gives
// the same pixel). n output pixels, a multiple of 8.
template <int A>
void classify(const uint8_t* const* r, uint8_t* blocks, int n) {
  if constexpr (A == 2) {
    const u16x8 mixed = u16x8{} + MIXED;
    for (int x = 0; x < n; x += 8) {
      const u16x8 a = load<u16x8>(r[0] + 2 * x), b = load<u16x8>(r[1] + 2 * x);
      const u16x8 lo = a & 0xFF;
      const u16x8 code = ((a == b) & (lo == (a >> 8))) ? lo : mixed;
      store(blocks + x, __builtin_convertvector(code, u8x8));
    }
  } else if constexpr (A == 4) {
    const u32x4 mixed = u32x4{} + MIXED;
    for (int x = 0; x < n; x += 4) {
      const u32x4 a = load<u32x4>(r[0] + 4 * x);
      const u32x4 lo = a & 0xFF;
      const auto same = (a == load<u32x4>(r[1] + 4 * x)) & (a == load<u32x4>(r[2] + 4 * x)) &
                        (a == load<u32x4>(r[3] + 4 * x)) & (a == lo * 0x01010101u);
      const u32x4 code = same ? lo : mixed;
      store(blocks + x, __builtin_convertvector(code, u8x4));
    }
  } else {
    for (int x = 0; x < n; ++x) {
      const uint8_t c = r[0][size_t(x) * A];
      bool same = true;
      for (int a = 0; a < A; ++a)
        for (int k = 0; k < A; ++k) same &= r[a][size_t(x) * A + k] == c;
      blocks[x] = same ? c : MIXED;
    }
  }
}

// Output pixels [x0, x1) of one output row.
template <int A>
inline void resolve_span(const uint8_t* const* r, const uint8_t* blocks, uint32_t* out, int x0, int x1) {
  if constexpr (A == 1) {
    for (int x = x0; x < x1; ++x) out[x] = frame_ctx.flat[r[0][x]];
  } else {
    int x = x0;
    // Eight pixels of one colour index at a time where the blocks allow.
    for (; x + 8 <= x1; x += 8) {
      uint64_t v;
      std::memcpy(&v, blocks + x, 8);
      const uint8_t c = uint8_t(v);
      if (c != MIXED && v == c * 0x0101010101010101ull) {
        std::fill_n(out + x, 8, frame_ctx.flat[c]);
        continue;
      }
      for (int k = x; k < x + 8; ++k) {
        const uint8_t ck = blocks[k];
        out[k] = ck != MIXED ? frame_ctx.flat[ck] : average<A>(r, size_t(k) * A);
      }
    }
    for (; x < x1; ++x) {
      const uint8_t c = blocks[x];
      out[x] = c != MIXED ? frame_ctx.flat[c] : average<A>(r, size_t(x) * A);
    }
  }
}

template <int A>
void resolve_stripe(int cy0, int cy1, Scratch& sc) {
  const int R = rs.res_scale, s = rs.s;
  const size_t pitch = size_t(320) * R, bw = size_t(rs.bw);
  const uint8_t* written = ega_written();
  const uint8_t* fg = ega_fg();
  uint8_t* blocks = sc.blocks.data();
  for (int y = cy0; y < cy1; ++y) {
    uint8_t keep[EGA_ROW_BYTES];  // pixels the classic picture keeps
    const uint16_t off = uint16_t(frame_ctx.page_start + EGA_ROW_BYTES * y);
    for (int b = 0; b < EGA_ROW_BYTES; ++b) keep[b] = written[uint16_t(off + b)] | fg[uint16_t(off + b)];
    for (int j = 0; j < R; ++j) {
      const uint8_t* r[A];
      for (int a = 0; a < A; ++a) r[a] = rs.buf + size_t((y - ENH_BAND_TOP) * s + j * A + a) * bw;
      uint32_t* out = frame_ctx.frame + size_t(y * R + j) * pitch;
      if constexpr (A > 1) classify<A>(r, blocks, 320 * R);
      for (int b = 0; b < EGA_ROW_BYTES; ++b) {
        const uint8_t kb = keep[b];
        if (kb == 0) {
          resolve_span<A>(r, blocks, out, b * 8 * R, (b + 1) * 8 * R);
        } else if (kb != 0xFF) {
          for (int bit = 0; bit < 8; ++bit) {
            if (kb & (0x80 >> bit)) continue;
            const int x = (b * 8 + bit) * R;
            resolve_span<A>(r, blocks, out, x, x + R);
          }
        }
      }
    }
  }
}

void resolve_stripe(int cy0, int cy1, Scratch& sc) {
  switch (rs.aa) {
    case 1:
      resolve_stripe<1>(cy0, cy1, sc);
      break;
    case 2:
      resolve_stripe<2>(cy0, cy1, sc);
      break;
    case 3:
      resolve_stripe<3>(cy0, cy1, sc);
      break;
    default:
      resolve_stripe<4>(cy0, cy1, sc);
      break;
  }
}

uint32_t flat_pixel(uint8_t c) {
  uint8_t row[4] = {c, c, c, c};
  const uint8_t* r[4] = {row, row, row, row};
  switch (rs.aa) {
    case 1:
      return average<1>(r, 0);
    case 2:
      return average<2>(r, 0);
    case 3:
      return average<3>(r, 0);
    default:
      return average<4>(r, 0);
  }
}

// A worker's scratch fits the buffer's width (each worker sizes its own).
void fit_scratch(Scratch& sc) {
  const size_t w = size_t(rs.bw);
  if (sc.width == w) return;
  sc.image.size(w);
  sc.cols.assign(w, 0);
  for (Runs& r : sc.sky) r.size(w);
  sc.line.assign(w + 8, 0);
  sc.blocks.assign(w, 0);
  sc.width = w;
}

void worker_body(int w) {
  fit_scratch(scratch[w]);
  int c0 = 0, c1 = 0;
  enh_raster_detail::stripe(w, frame_ctx.workers, &c0, &c1);
  if (frame_ctx.draw) {
    const int y0 = (c0 - ENH_BAND_TOP) * rs.s, y1 = std::min((c1 - ENH_BAND_TOP) * rs.s, rs.bh);
    if (y0 < y1) draw_stripe(w, y0, y1);
  }
  if (frame_ctx.resolve) {
    const int last = std::min(frame_ctx.rows, c1);
    if (c0 < last) resolve_stripe(c0, last, scratch[w]);
  }
}

void enh_buf_setup() {
  const int s = rs.res_scale * rs.aa;
  if (s == rs.s && rs.buf) return;
  std::free(rs.buf);
  rs.buf = nullptr;
  rs.s = 0;
  rs.bw = rs.bh = 0;
  const size_t w = size_t(320) * s, h = size_t(ENH_BAND_ROWS) * s;
  const size_t bytes = (w * h + 63) / 64 * 64;
  auto* b = static_cast<uint8_t*>(std::aligned_alloc(64, bytes));
  if (!b) return;  // no buffer: every scene stays classic
  std::memset(b, 0, bytes);
  rs.buf = b;
  rs.s = s;
  rs.bw = int(w);
  rs.bh = int(h);
}

// Rows 102..183 of the page at video offset 0x2000, where the race keeps
// its sky and skyline pictures, as colour indices.
void refresh_sky_source() {
  const uint8_t* p[4] = {ega_plane(0), ega_plane(1), ega_plane(2), ega_plane(3)};
  for (int i = 0; i < SKY_LAST - SKY_FIRST + 1; ++i) {
    uint8_t* out = rs.src_rows[SKY_FIRST + i];
    const uint16_t row = uint16_t(SKY_SOURCE_OFFSET + EGA_ROW_BYTES * i);
    for (int b = 0; b < EGA_ROW_BYTES; ++b) {
      const uint16_t o = uint16_t(row + b);
      for (int bit = 0; bit < 8; ++bit) {
        const int sh = 7 - bit;
        out[b * 8 + bit] = uint8_t(((p[0][o] >> sh) & 1) | ((p[1][o] >> sh) & 1) << 1 | ((p[2][o] >> sh) & 1) << 2 |
                                   ((p[3][o] >> sh) & 1) << 3);
      }
    }
  }
  for (int r = SKY_FIRST; r <= SKY_LAST; ++r) {
    const bool same = r > SKY_FIRST && std::memcmp(rs.src_rows[r], rs.src_rows[r - 1], SKY_W) == 0;
    rs.src_first[r] = same ? rs.src_first[r - 1] : uint8_t(r);
  }
}

}  // namespace

// ---- Settings ------------------------------------------------------------------------------

void enh_raster_set_scale(int res_scale, int aa) {
  rs.res_scale = std::clamp(res_scale, 1, 8);
  rs.aa = std::clamp(aa, 1, 4);
  while (rs.res_scale * rs.aa > 16) --rs.aa;
}
int enh_raster_res_scale() { return rs.res_scale; }
int enh_raster_aa() { return rs.aa; }

// ---- Pool ------------------------------------------------------------------------------------

void enh_raster_init() {
  if (pool.started_once) return;
  pool.started_once = true;
  build_tables();
  start_pool(std::clamp(int(std::thread::hardware_concurrency()), 1, ENH_MAX_WORKERS));
  host_add_exit_step(EXIT_STEP_WORKERS, enh_raster_shutdown);
}

void enh_raster_shutdown() {
  if (!pool.workers_running.load(std::memory_order_relaxed)) return;
  pool.workers_running.store(false, std::memory_order_release);
  for (int i = 1; i < pool.num_workers; ++i) pool.sem_start[i]->release();
  for (int i = 1; i < pool.num_workers; ++i) {
    pool.worker_threads[i].join();
    pool.sem_start[i].reset();
    pool.sem_done[i].reset();
  }
  pool.num_workers = 1;
}

int enh_raster_set_workers(int n) {
  enh_raster_shutdown();
  start_pool(n);
  return pool.num_workers;
}

int enh_raster_workers() { return pool.num_workers; }

// ---- Scene -----------------------------------------------------------------------------------

void enh_raster_reset() {
  enh_images_reset();
  std::free(rs.buf);
  rs.buf = nullptr;
  rs.s = 0;
  rs.bw = rs.bh = 0;
  enh_raster_set_scale(1, 2);
  cmd_count = 0;
  cmd_dropped = false;
  full_reported = false;
}

void enh_raster_begin() {
  enh_images_frame_begin();
  enh_buf_setup();
  refresh_sky_source();
  cmd_count = 0;
  cmd_dropped = false;
  enh_clip_view();
}

int enh_clip(double x0, double y0, double x1, double y1) {
  const int bottom = std::clamp(buf_y(y1), 0, rs.bh);
  if (!finite(x0, y0, x1, y1)) return bottom;
  add_clip(buf_x(x0), buf_y(y0), buf_x(x1), buf_y(y1));
  return bottom;
}

void enh_clip_view() { add_clip(0, 0, rs.bw, rs.bh); }

void enh_draw_sky(bool town, double horizon, double scroll) {
  if (!finite(horizon, scroll)) return;
  if (Cmd* c = add(CMD_SKY)) c->sky = SkyCmd{uint8_t(town), horizon, scroll};
}

void enh_fill_rows(double y0, double y1, uint8_t colour) {
  if (!finite(y0, y1)) return;
  if (Cmd* c = add(CMD_ROWS))
    c->rows = RowsCmd{std::clamp(buf_y(y0), 0, rs.bh), std::clamp(buf_y(y1), 0, rs.bh), colour};
}

void enh_fill_rect(double x0, double y0, double x1, double y1, uint8_t colour) {
  if (!finite(x0, y0, x1, y1) || x0 == x1 || y0 == y1) return;
  if (x1 < x0) std::swap(x0, x1);
  if (y1 < y0) std::swap(y0, y1);
  const int bx0 = buf_x(x0), bx1 = buf_x(x1), by0 = buf_y(y0), by1 = buf_y(y1);
  if (bx0 >= bx1 || by0 >= by1) return;
  if (Cmd* c = add(CMD_RECT)) c->rect = RectCmd{bx0, bx1, by0, by1, colour};
}

void enh_fill_poly(const double* xs, const double* ys, int n, uint8_t colour) {
  if (n < 3 || n > 8) return;
  PolyCmd p{};
  p.n = n;
  p.colour = colour;
  double lo = INFINITY, hi = -INFINITY;
  for (int k = 0; k < n; ++k) {
    p.x[k] = xs[k] * rs.s;
    p.y[k] = (ys[k] - ENH_BAND_TOP) * rs.s;
    if (!finite(p.x[k], p.y[k])) return;
    lo = std::min(lo, p.y[k]);
    hi = std::max(hi, p.y[k]);
  }
  p.first = pixel_of(lo);
  p.last = pixel_of(hi);
  if (Cmd* c = add(CMD_POLY)) c->poly = p;
}

void enh_draw_image(const enh_image* image, double x0, double y0, double x1, double y1) {
  if (!image || image->width <= 0 || image->height <= 0 || !image->pixels) return;
  if (!finite(x0, y0, x1, y1) || y0 >= y1 || x0 == x1) return;
  ImageCmd im{};
  im.width = image->width;
  im.height = image->height;
  im.pixels = image->pixels;
  im.mirror = x0 > x1;
  if (im.mirror) std::swap(x0, x1);
  im.x0 = x0 * rs.s;
  im.x1 = x1 * rs.s;
  im.y0 = (y0 - ENH_BAND_TOP) * rs.s;
  im.y1 = (y1 - ENH_BAND_TOP) * rs.s;
  im.xscale = image->width / (im.x1 - im.x0);
  im.yscale = image->height / (im.y1 - im.y0);
  if (!finite(im.x0, im.x1, im.y0, im.y1, im.xscale, im.yscale)) return;
  im.row0 = pixel_of(im.y0);
  im.row1 = pixel_of(im.y1);
  im.col0 = pixel_of(im.x0);
  im.col1 = pixel_of(im.x1);
  if (Cmd* c = add(CMD_IMAGE)) c->image = im;
}

bool enh_raster_dispatch_and_resolve(uint32_t* frame, const uint32_t* colours, int n, uint16_t page_start, int rows) {
  return enh_raster_detail::run(frame, colours, n, page_start, rows, true, true);
}

namespace enh_raster_detail {

void stripe(int w, int n, int* first, int* last) {
  *first = ENH_BAND_TOP + ENH_BAND_ROWS * w / n;
  *last = ENH_BAND_TOP + ENH_BAND_ROWS * (w + 1) / n;
}

const uint8_t* buffer() { return rs.buf; }
int buffer_w() { return rs.bw; }
int buffer_h() { return rs.bh; }
int commands() { return cmd_count; }
void allow_full_message_again() { full_reported = false; }
const float* to_lin() {
  build_tables();
  return rs.to_lin;
}
const uint8_t* to_srgb() {
  build_tables();
  return rs.to_srgb;
}

bool run(uint32_t* frame, const uint32_t* colours, int n, uint16_t page_start, int rows, bool draw, bool resolve) {
  build_tables();
  if (draw && cmd_dropped && !full_reported) {
    full_reported = true;
    std::fprintf(stderr, "enhanced view: a frame filled the %d drawing commands, any more are dropped\n",
                 ENH_MAX_COMMANDS);
  }
  // The frame is the EGA model's, sized by its scale: only a buffer made for
  // that scale may be laid over it.
  if (!rs.buf || !frame || rs.s != rs.res_scale * rs.aa || ega_scale() != rs.res_scale) return false;
  n = std::clamp(n, 0, 256);
  for (int i = 0; i < 256; ++i) {
    const uint32_t c = i < n ? colours[i] : 0;
    frame_ctx.lin[i] = v4f{rs.to_lin[(c >> 16) & 0xFF], rs.to_lin[(c >> 8) & 0xFF], rs.to_lin[c & 0xFF], 0};
  }
  frame_ctx.level = 4095.0f / float(rs.aa * rs.aa);
  for (int i = 0; i <= n && i < 256; ++i) frame_ctx.flat[i] = flat_pixel(uint8_t(i));
  // All black beyond the colours given.
  std::fill(frame_ctx.flat + std::min(n + 1, 256), frame_ctx.flat + 256, frame_ctx.flat[std::min(n, 255)]);
  frame_ctx.frame = frame;
  frame_ctx.page_start = page_start;
  frame_ctx.rows = std::min(rows, ENH_BAND_TOP + ENH_BAND_ROWS);
  frame_ctx.workers = pool.num_workers;
  frame_ctx.draw = draw;
  frame_ctx.resolve = resolve;
  for (int i = 1; i < frame_ctx.workers; ++i) pool.sem_start[i]->release();
  worker_body(0);
  for (int i = 1; i < frame_ctx.workers; ++i) pool.sem_done[i]->acquire();
  return true;
}

}  // namespace enh_raster_detail
