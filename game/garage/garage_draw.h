// Car drawing and the garage's animations: a car put together from its
// body, body options, sticker, driver figure, wheels and end pieces
// (car_compose), shown still or driven into and out of the garage, the
// drive-in, the gas station and the jail with the driver's sprite animation
// (car_draw), the tyre change, and the carhop's walk at the drive-in.
//
// The motion runs on the sprite animation record DS:0x7D18 with its frame
// slots, page records, overlay rectangles and step list in one fixed block
// at the top of DGROUP. Pages 0 and 1 are the two screen pages the car
// alternates between; page 2 holds the clean band the car crosses, page 3
// the clean scenes of the tyre change and the carhop.
#pragma once

#include <cstdint>

#include "machine/mem.h"
#include "machine/memory.h"
#include "video/anim_rect.h"

// car_draw's modes: 1 and 4 arrive from the left (4 also keeps the band),
// 2 leaves to the right, 6 to the left, 3, 7 and 8 stand still (3 over the
// picture on the drawing page, 7 over the backdrop and 8 over the picture on
// the shown page).
enum CarMode : int16_t {
  CAR_ARRIVE = 1,
  CAR_LEAVE = 2,
  CAR_STILL = 3,
  CAR_ARRIVE_BAND = 4,
  CAR_LEAVE_LEFT = 6,
  CAR_STILL_BACKDROP = 7,
  CAR_STILL_OVER = 8,
};
inline constexpr uint16_t PIC_END_PIECE = 1181, PIC_PUMP_STRIP = 1096, PIC_PUMP_OVERLAY = 1097,
                          PIC_FILLER_OPEN = 1138, PIC_CARHOP_BAND = 1140, PIC_WHEEL_HUB = 1223,
                          PIC_GARAGE = 1032;
inline constexpr int16_t CAR_COPIES = 4, PANEL_W = 64, PANEL_H = 25;
inline constexpr int16_t CARHOP_X = 200, CARHOP_Y = 68, CARHOP_W = 48, CARHOP_H = 41, CARHOP_ROW = 108;
inline constexpr int16_t MECHANIC_X = 136, MECHANIC_RISE = 33, WHEEL_STRIP = 20;

// A bitmap's width and height, its width in whole bytes as pixels (what a
// byte-aligned blit copies), its data.
inline int16_t bm_width(farptr b) { return int16_t(far_rw(b, BM_WIDTH)); }
inline int16_t bm_height(farptr b) { return int16_t(far_rw(b, BM_HEIGHT)); }
inline int16_t bm_byte_width(farptr b) { return int16_t(far_rw(b, BM_ROW_BYTES) * 8); }
inline farptr bm_data(farptr b) { return far_rd(b, BM_DATA); }
// A new header (on the arena, of that kind) over `rows` rows of a screen page from `data`.
farptr screen_rows_header(farptr data, uint16_t rows, uint16_t kind);


// Puts `copies` (1 or 4) car bitmaps into out[0..copies-1] on the work
// arena's high stack, each W + 8 wide: the body of `model` with its options,
// the panel copied into DS:0x0294's bitmap before the sticker, the sticker,
// the driver figure behind (figure flag), copy k shifted 2k pixels right
// with wheel phase k of the tyre entry (a DS offset, 0: none) behind, and the
// end pieces behind. Models above 25 and bodies without a picture give none
// (out[0] = 0).
void car_compose(farptr* out, int16_t model, uint16_t options, int16_t sticker, int16_t figure, uint16_t tyre_entry,
                 int16_t end_pieces, int16_t copies);
// The first row of the last picture drawn (pic_blit_at) that has an opaque pixel.
int16_t roof_first_row();

// The tyre class a tyre type draws with (a class beyond the table's last as
// the last), and the DS offset of the class's entry of four wheel pictures.
uint16_t tyre_class_of(uint16_t type);
uint16_t tyre_entry(uint16_t tyre_class);

// Draws the car in a mode at bottom row y of the current scene (DS:0x0284).
void car_draw(int16_t mode, int16_t model, uint16_t options, int16_t sticker, int16_t figure, int16_t y,
              int16_t strip, uint16_t tyre_entry);
// The car's left x for a body w pixels wide: centred and on a byte boundary.
int16_t car_left_x(int16_t w);

// Three steps of the motion (count, dx; dy 0) and an end mark into the step
// list of the animation record at DS:0x7D18; steps whose count comes out 0
// are left out.
void anim_phases(int16_t kind, int16_t a, int16_t b, int16_t c, int16_t e, int16_t p1, int16_t p2);
// Writes step `index` of the record's step list and an end mark behind it.
void anim_phase_set(uint16_t record, int16_t index, int16_t count, int8_t dx, int8_t dy);
// Fills the animation record at DS:0x7D18: frame slots for the frames (next
// slots by speed: 2, 4 and 8 pixels a step move 1, 2 and 4 frames on), the
// clean background, the scene, the overlay rectangles (DS offsets or 0), the
// sprite at x with its bottom at row y, the step list empty and the page
// records at their start with no rectangle. Returns the record's offset.
uint16_t sprite_scene_setup(int16_t x, int16_t y, const farptr* frames, uint16_t bottom_base, int16_t count,
                            farptr background, farptr scene, uint16_t overlay1, uint16_t overlay2);
// The band a car at bottom row y, h rows high, crosses: the clean background
// header over page 2's rows (saved there from the drawing page before the car
// stood in it), the scene as a masked memory copy of its columns start ..
// start + width and the frames' extra byte, with picture 1096 in front (and an
// overlay rectangle over it) when `strip` is set. Returns the scene;
// *background gets the background's header.
farptr car_strip_setup(int16_t y, int16_t h, int16_t start, int16_t width, int16_t strip, farptr* background);

// The tyre change on the current car standing at DS:0x8B7C: old and new are
// tyre entries (DS offsets).
void tire_change_anim(uint16_t old_entry, uint16_t new_entry);
// What the tyre change's steps share: the car (its model, place and size),
// its images (with the old wheels, without wheels, with the new wheels, and
// the one shown), the clean garage in page 3, the mechanic's pictures.
struct TyreChange {
  int16_t model, x, top, w, h;
  farptr old_car, bare_car, new_car, image;
  farptr mechanic[3];
  farptr pages[2];                  // the screen pages cut at the status line
  farptr car_scene, car_clean;      // the garage behind the car: a band as wide as it, page 3 from its column
  farptr mech_scene, mech_clean;    // the same behind the mechanic
};
// Strokes of the jack's crank (the mechanic's two crank pictures), the car
// moving one row a stroke (dy -1 up, +1 down, 0 not at all).
void tc_crank(TyreChange& t, int16_t strokes, int16_t dy);
// Wheel k (0 rear, 1 front) off, the hub shown, the new wheel on.
void tc_wheel_swap(TyreChange& t, int16_t k);
// The column of the car's image around wheel k drawn on both pages.
void tc_wheel_strip(const TyreChange& t, int16_t k);
// The carhop walks in (direction 0) or out (otherwise); the flag is ignored.
void carhop_anim(int16_t direction, int16_t flag);
// Restores the band under a walking figure; in the jail also the bars.
void walker_anim();
// The jail's bars (pictures 0 left out) into the drawing page.
void jail_bars_draw();
// The gas station's pump overlays over the car at its filler (a stand-in
// until the gas station is built: it draws nothing).
void pump_overlay();

// Runs the animation at DS:0x7D18 to its end (one host wait between steps
// besides the driver's own, `waits` retraces a step in all).
void car_anim_run(int16_t waits);
