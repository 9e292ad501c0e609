// The enhanced view's rasterizer: the road scene arrives as a list of simple
// drawing commands in classic 320x200 coordinates; the game thread and a pool
// of worker threads draw them in horizontal stripes into a supersampled
// buffer of colour indices covering the classic road band (rows 18..101),
// then average each stripe in linear light into the host's 32-bit frame,
// leaving every pixel that the classic renderer drew as foreground, or wrote
// after its frame, as the classic picture shows it.
//
// The command list, the buffer and the sky source are written only by the
// game thread while the workers wait; during a dispatch every worker reads
// them and writes only its own stripe of the buffer and its own frame rows.
// Start and done semaphores order the hand-over; nothing is locked.
#pragma once

#include <cstdint>

struct enh_image;

inline constexpr int ENH_BAND_TOP = 18;   // the first classic row of the road band
inline constexpr int ENH_BAND_ROWS = 84;  // classic rows 18..101
inline constexpr int ENH_MAX_COMMANDS = 16384;
inline constexpr int ENH_MAX_WORKERS = 32;  // the game thread and up to 31 threads

// ---- Settings (the enhanced view's options) ----------------------------------
// Output pixels per classic pixel (1..8) and samples per output pixel in each
// direction (1..4, lowered while res_scale x aa > 16). The default is 1 x 2.
// The frame handed to a dispatch must be (320 x res_scale) x (200 x res_scale).
void enh_raster_set_scale(int res_scale, int aa);
int enh_raster_res_scale();
int enh_raster_aa();

// ---- Worker pool ---------------------------------------------------------------
// Once: the colour tables, one worker per logical core beyond the game
// thread, and the shutdown registered with the host and at process exit.
void enh_raster_init();
// Stops and joins the workers; the game thread then draws alone.
void enh_raster_shutdown();
// Runs the pool with n workers in all (1..32, the game thread counted);
// returns how many run (fewer when the platform cannot make a thread).
int enh_raster_set_workers(int n);
int enh_raster_workers();

// ---- One scene -----------------------------------------------------------------
// Starts a scene: the image cache's scene start, the buffer, the sky source
// from the planes (rows 102..183 of the page at video offset 0x2000), an
// empty list and a clip to the whole buffer.
void enh_raster_begin();
// Back to the state of a new run: no sample buffer, scale 1 with 2 x 2
// samples, no commands, no images, the full-list message not yet said (the
// worker count stays).
void enh_raster_reset();
// Every adding operation takes classic coordinates and does nothing once the
// list holds ENH_MAX_COMMANDS commands, or for a command with a coordinate
// that is not a finite number.
// Later commands draw only inside the clip; returns its bottom in buffer rows.
int enh_clip(double x0, double y0, double x1, double y1);
void enh_clip_view();
// The sky: town or race layout, the horizon row and the skyline's scroll.
void enh_draw_sky(bool town, double horizon, double scroll);
// Whole rows y0..y1 between the clip's left and right edges.
void enh_fill_rows(double y0, double y1, uint8_t colour);
// Corners in any order; an empty rectangle adds nothing.
void enh_fill_rect(double x0, double y0, double x1, double y1, uint8_t colour);
// 3..8 vertices; other counts add nothing.
void enh_fill_poly(const double* xs, const double* ys, int n, uint8_t colour);
// The image scaled to the rectangle; x0 > x1 draws it mirrored. Nothing for
// a missing image, y0 >= y1 or x0 == x1.
void enh_draw_image(const enh_image* image, double x0, double y0, double x1, double y1);

// Draws the list on every worker and lays it over the frame: classic rows 18
// up to `rows` - 1 (rows at most 102), except the pixels whose bit is set in
// the EGA model's written or fg masks for the page that starts at
// `page_start`. colours holds n colours as 00RRGGBB. False, with the frame
// untouched, when there is no buffer or the frame is not of the set size.
bool enh_raster_dispatch_and_resolve(uint32_t* frame, const uint32_t* colours, int n, uint16_t page_start, int rows);

// ---- For the tests and benchmarks ------------------------------------------------
namespace enh_raster_detail {
// The classic rows [*first, *last) of worker w's stripe among n workers.
void stripe(int w, int n, int* first, int* last);
// The supersampled buffer: width 320 s, height 84 s bytes (null when it
// could not be allocated), s = res_scale x aa.
const uint8_t* buffer();
int buffer_w();
int buffer_h();
int commands();
// The dispatch with a stage left out: draw the list only, or resolve only
// what the buffer holds.
bool run(uint32_t* frame, const uint32_t* colours, int n, uint16_t page_start, int rows, bool draw, bool resolve);
// The full-list message is printed once per run; this allows it again.
void allow_full_message_again();
// 256 linear values of the bytes, 4096 sRGB bytes of linear levels.
const float* to_lin();
const uint8_t* to_srgb();
}  // namespace enh_raster_detail
