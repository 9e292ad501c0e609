// The car drawing on the sample game: the motion profile, the car's place,
// the composition against the art's own, every mode's words, pages and timer
// afterwards, arrivals that rest at their place and departures that leave
// the scene clean, the tyre change, the carhop and the sticker panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/lib.h"
#include "flow/flow_state.h"
#include "ds/ds_flow.h"
#include "ds/ds_garage.h"
#include "ds/ds_input.h"
#include "ds/ds_machine.h"
#include "ds/ds_race.h"
#include "ds/ds_sound.h"
#include "ds/ds_video.h"
#include "garage/garage_draw.h"
#include "gen/art.h"
#include "gen/sample_parts.h"
#include "machine/memory.h"
#include "machine/modules.h"
#include "pc/input.h"
#include "pc/timer.h"
#include "platform/host.h"
#include "sound/sound.h"
#include "support/flow.h"
#include "support/video.h"
#include "video/blit.h"
#include "video/drv_ega.h"
#include "video/gfx.h"
#include "video/screen.h"

namespace {

struct Phase {
  int16_t count, dx;
};

std::vector<Phase> steps() {
  std::vector<Phase> out;
  for (uint16_t at = ds_car_anim.step().get();; at = uint16_t(at + AnimStep::size)) {
    const AnimStep s{at};
    if (s.count().get() == -1) return out;
    out.push_back({s.count().get(), s.dx().get()});
    if (out.size() > 8) return out;
  }
}

bool operator==(const Phase& a, const Phase& b) { return a.count == b.count && a.dx == b.dx; }
std::ostream& operator<<(std::ostream& o, const Phase& p) { return o << "(" << p.count << ", " << p.dx << ")"; }

// The model of the sample that draws body b.
int16_t model_of(kxgen::Body b) {
  for (int m = 0; m < kxgen::SAMPLE_MODELS; ++m)
    if (kxgen::sample_model_body(m) == b) return int16_t(m);
  return -1;
}
uint16_t tyre_entry(int c) { return uint16_t(ds_tyre_entries.off + 8 * c); }

// Pixels of the art's own composition that the bitmap or page at (x, y)
// shows differently: a transparent pixel must stay transparent in a bitmap
// with a mask; on a page only the opaque pixels are compared.
int differences(farptr b, int x, int y, const kxgen::Picture& car, bool masked) {
  int bad = 0;
  for (int r = 0; r < car.height; ++r)
    for (int c = 0; c < car.width; ++c) {
      const int want = car.at(c, r);
      if (want == 0) {
        if (masked && !transparent(b, x + c, y + r)) ++bad;
      } else if ((masked && transparent(b, x + c, y + r)) || pixel(b, x + c, y + r) != want) {
        ++bad;
      }
    }
  return bad;
}

// Pixels of rows top..bottom of a page that differ from the clean page with
// the car at (x, car_top): its opaque pixels, and the scene everywhere else
// (through its windows too).
int band_differences(farptr page, const std::vector<uint8_t>& clean, int top, int bottom, const kxgen::Picture& car,
                     int x, int car_top) {
  int bad = 0;
  for (int y = top; y <= bottom; ++y)
    for (int c = 0; c < 320; ++c) {
      const bool on_car = c >= x && c < x + car.width && y >= car_top && y < car_top + car.height;
      const int want = on_car && car.at(c - x, y - car_top) ? car.at(c - x, y - car_top) : clean[size_t(y * 320 + c)];
      bad += pixel(page, c, y) != want;
    }
  return bad;
}

// Whether the tune played at any pump of the host: the music on and its
// voice owning the speaker (a looping noise plays on the effect voice).
bool music_heard = false;
void listen_for_music() {
  input_script_step();
  if (ds_music_on.get() != 0 && ds_speaker_owner.get() == OWNER_MUSIC) music_heard = true;
}

// Whether the engine's sound followed a driven car at any pump: the race
// timer installed, the car's engine word and the hold on.
bool engine_heard = false;
void listen_for_engine() {
  input_script_step();
  if (host_tick_handler() == &race_isr && ds_car_anim_engine.get() != 0 && ds_race_hold.get() != 0)
    engine_heard = true;
}

int enters = 0, leaves = 0;
void count_enter() { ++enters; }
void count_leave() { ++leaves; }

}  // namespace

using CarPhases = KxTest;

TEST_F(CarPhases, ThreePhasesAsTheProfileGivesThem) {
  struct Case {
    int16_t kind, a, b, c, e, p1, p2;
    std::vector<Phase> want;
  };
  const Case cases[] = {
      {1, 8, 4, 2, 212, 25, 55, {{8, 8}, {28, 4}, {20, 2}}},   // arriving at the drive-in
      {2, 2, 4, 8, 208, 10, 60, {{9, 2}, {30, 4}, {9, 8}}},    // leaving to the right from 112
      {6, -2, -4, -4, 212, 40, 60, {{41, -2}, {30, -4}, {3, -4}}},
      {1, 8, 4, 2, 224, 0, 60, {{2, 8}, {32, 4}, {44, 2}}},     // arriving in the garage
  };
  for (const Case& c : cases) {
    anim_phases(c.kind, c.a, c.b, c.c, c.e, c.p1, c.p2);
    EXPECT_EQ(steps(), c.want) << "kind " << c.kind << ", distance " << c.e;
  }
  // Short distances: a phase that comes out empty is left out, so that the
  // animation does not end before the others.
  for (int16_t kind : {1, 2, 6})
    for (int16_t e = 0; e <= 10; ++e) {
      if (kind == 1) anim_phases(1, 8, 4, 2, e, 25, 55);
      if (kind == 2) anim_phases(2, 2, 4, 8, e, 10, 60);
      if (kind == 6) anim_phases(6, -2, -4, -4, e, 40, 60);
      for (const Phase& p : steps()) EXPECT_GT(p.count, 0) << "kind " << kind << ", distance " << e;
    }
}

TEST_F(CarPhases, TheCarStandsCentredOnAByte) {
  EXPECT_EQ(car_left_x(100), 112);
  EXPECT_EQ(car_left_x(101), 112);
  EXPECT_EQ(car_left_x(96), 112);
  EXPECT_EQ(car_left_x(128), 96);
  EXPECT_EQ(car_left_x(117), 104);
}

// The sample in the garage: its picture on both pages, two-page drawing on.
class CarDraw : public Flow {
 protected:
  void SetUp() override {
    Flow::SetUp();
    scene(1, kxgen::PIC_GARAGE);
    saved_enter = modules.race_sound_enter;
    saved_leave = modules.race_sound_leave;
  }
  void TearDown() override {
    modules.race_sound_enter = saved_enter;
    modules.race_sound_leave = saved_leave;
    Flow::TearDown();
  }
  static void scene(uint16_t word, uint16_t picture) {
    ds_scene.set(word);
    ds_two_pages.set(0);
    show_picture(picture, -1);
    ds_two_pages.set(1);
    page_copy_rect(ds_draw_page.get(), ds_shown_page.get(), 0, 0, 319, 199);
  }
  // Counts race_isr_enter and race_isr_leave from now on.
  static void count_timer_switches() {
    enters = leaves = 0;
    modules.race_sound_enter = count_enter;
    modules.race_sound_leave = count_leave;
  }
  static int16_t top_of(kxgen::Body b, int16_t y) { return int16_t(y - kxgen::body_layout(b).height + 1); }

  void (*saved_enter)() = nullptr;
  void (*saved_leave)() = nullptr;
};

TEST_F(CarDraw, TheCompositionIsTheArtsOwn) {
  struct Case {
    kxgen::Body body;
    uint16_t options;
    int16_t sticker, driver, tyres;
  };
  const Case cases[] = {
      {kxgen::Body::pickup, 7, 2, -1, 0},   // every body option, a sticker
      {kxgen::Body::coupe, 15, 8, 1, 2},    // and the blower, a driver, slicks
      {kxgen::Body::sports, 0, 0, -1, 1},   // the bare body with its wheels
      {kxgen::Body::police, 8, 0, 0, 0},    // the police car shows no blower
  };
  for (const Case& c : cases) {
    const int16_t model = model_of(c.body);
    ASSERT_GE(model, 0);
    const OptionRec opt = ds_model_options[uint32_t(model)];
    // Every model here takes its body's options (the police car's blower word names another's).
    opt.option1().set(kxgen::option_picture(c.body, kxgen::BodyOption::wing));
    opt.option2().set(kxgen::option_picture(c.body, kxgen::BodyOption::pipes));
    opt.option4().set(kxgen::option_picture(c.body, kxgen::BodyOption::roof));
    opt.bit8().set(c.body == kxgen::Body::police ? kxgen::option_picture(kxgen::Body::coupe, kxgen::BodyOption::blower)
                                                 : kxgen::option_picture(c.body, kxgen::BodyOption::blower));
    ds_car_figure.set(c.driver >= 0 ? uint16_t(kxgen::PIC_DRIVER_FIRST + c.driver) : 0);
    farptr out[CAR_COPIES] = {};
    car_compose(out, model, c.options, c.sticker, c.driver >= 0, tyre_entry(c.tyres), 1, CAR_COPIES);
    for (int k = 0; k < CAR_COPIES; ++k) {
      kxgen::CarLook look;
      look.body = c.body;
      look.options = c.options;
      look.sticker = c.sticker;
      look.driver = c.driver;
      look.tyre_class = c.tyres;
      look.phase = k;
      const kxgen::Picture want = kxgen::compose_car(look);
      ASSERT_EQ(far_rw(out[k], BM_WIDTH), want.width + 8);
      EXPECT_EQ(differences(out[k], 2 * k, 0, want, true), 0) << "body " << int(c.body) << ", copy " << k;
      for (int x = 0; x < 2 * k; ++x) EXPECT_TRUE(transparent(out[k], x, want.height / 2)) << "copy " << k;
    }
    arena_reset_stacks();
  }
}

TEST_F(CarDraw, LayersWithoutAPictureAreLeftOut) {
  const int16_t model = model_of(kxgen::Body::sedan);
  ds_model_options[uint32_t(model)].option1().set(0);
  ds_stickers[3].picture().set(0);
  ds_car_figure.set(0);
  farptr out[CAR_COPIES] = {};
  car_compose(out, model, 1, 3, 1, 0, 1, 1);
  kxgen::CarLook look;
  look.body = kxgen::Body::sedan;
  // The bare body; without a tyre entry the wheel places show the body alone.
  const kxgen::Picture want = kxgen::compose_car(look);
  const kxgen::BodyLayout& l = kxgen::body_layout(look.body);
  int bad = 0;
  for (int r = 0; r < want.height; ++r)
    for (int c = 0; c < want.width; ++c) {
      const bool wheel_place = r >= want.height - kxgen::WHEEL_H &&
                               ((c >= l.wheel_x[0] && c < l.wheel_x[0] + kxgen::WHEEL_W) ||
                                (c >= l.wheel_x[1] && c < l.wheel_x[1] + kxgen::WHEEL_W));
      if (wheel_place) continue;
      const int w = want.at(c, r);
      if (w == 0 ? !transparent(out[0], c, r) : pixel(out[0], c, r) != w) ++bad;
    }
  EXPECT_EQ(bad, 0);
  out[0] = 1;
  car_compose(out, 26, 0, 0, 0, 0, 1, 1);
  EXPECT_EQ(out[0], 0u) << "no model 26";
}

// Each mode leaves the timer, the pages and the words as they were, and the
// screen animations without a view.
TEST_F(CarDraw, EveryModeLeavesTheTimerPagesAndWords) {
  const int16_t model = model_of(kxgen::Body::wagon);
  const int16_t s = car_left_x(kxgen::body_layout(kxgen::Body::wagon).width);
  const farptr draw = ds_draw_page.get(), shown = ds_shown_page.get();
  struct Step {
    int16_t mode;
    bool pass_by;
  };
  const Step script[] = {{CAR_ARRIVE_BAND, false}, {CAR_LEAVE, false}, {CAR_ARRIVE, false}, {CAR_LEAVE_LEFT, false},
                         {CAR_STILL, false},       {CAR_STILL_BACKDROP, false}, {CAR_STILL_OVER, false},
                         {CAR_ARRIVE, true},       {5, false}};
  const int8_t pointer = ds_pointer_shown.get();
  for (const Step& st : script) {
    count_timer_switches();
    ds_pass_by.set(st.pass_by ? 1 : 0);
    if (st.mode == CAR_STILL || st.mode == 5) {
      ds_car_last_rect.set(0, 77);
      ds_anim_car_x.set(77);
    }
    engine_heard = false;
    host_set_script_step(listen_for_engine);
    car_draw(st.mode, model, 0, 1, 0, 152, 0, tyre_entry(0));
    host_set_script_step(input_script_step);
    const bool moving = st.mode == CAR_ARRIVE || st.mode == CAR_ARRIVE_BAND || st.mode == CAR_LEAVE ||
                        st.mode == CAR_LEAVE_LEFT;
    const std::string what = "mode " + std::to_string(st.mode) + (st.pass_by ? " passing by" : "");
    EXPECT_EQ(enters, moving ? 1 : 0) << what;
    EXPECT_EQ(leaves, moving ? 1 : 0) << what;
    EXPECT_EQ(engine_heard, moving) << what;
    EXPECT_EQ(host_tick_handler(), &timer_isr) << what;
    EXPECT_EQ(ds_draw_page.get(), draw) << what;
    EXPECT_EQ(ds_shown_page.get(), shown) << what;
    EXPECT_EQ(ds_two_pages.get(), 1) << what;
    EXPECT_EQ(ds_pass_by.get(), 0) << what;
    EXPECT_EQ(ds_hidden_rows.get(), 0) << what;
    EXPECT_EQ(ds_race_hold.get(), 0) << what;
    EXPECT_EQ(ds_car_anim_engine.get(), 0) << what;
    EXPECT_EQ(ds_view_bitmap.get(), 0u) << what;
    EXPECT_EQ(ds_pointer_shown.get(), pointer) << what;
    if (st.mode == CAR_STILL || st.mode == CAR_STILL_BACKDROP || st.mode == CAR_STILL_OVER) {
      // A later departure or tyre change finds the car where it stands.
      EXPECT_EQ(ds_anim_car_x.get(), s) << what;
      EXPECT_EQ(ds_car_last_rect.get(0), s) << what;
      EXPECT_EQ(ds_car_last_rect.get(1), top_of(kxgen::Body::wagon, 152)) << what;
      EXPECT_EQ(ds_car_last_rect.get(3), 152) << what;
    }
    if (st.mode == 5) {
      EXPECT_EQ(ds_anim_car_x.get(), 77) << "an unknown mode draws nothing";
    }
  }
}

TEST_F(CarDraw, ArrivalsRestAtTheirPlaceWithThePointsAndPanelThere) {
  uint16_t low_end = 0;
  const std::vector<uint8_t> clean = page_pixels(ds_shown_page.get());
  for (const kxgen::Body body : {kxgen::Body::coupe, kxgen::Body::sedan, kxgen::Body::roadster, kxgen::Body::pickup,
                                 kxgen::Body::wagon, kxgen::Body::sports, kxgen::Body::police}) {
    const int16_t model = model_of(body);
    const kxgen::BodyLayout& l = kxgen::body_layout(body);
    const int16_t s = car_left_x(l.width), top = top_of(body, 152);
    car_draw(CAR_ARRIVE_BAND, model, 0, 0, 0, 152, 0, tyre_entry(1));
    kxgen::CarLook look;
    look.body = body;
    look.tyre_class = 1;
    const std::string what = "body " + std::to_string(int(body));
    EXPECT_EQ(ds_anim_car_x.get(), s) << what;
    const kxgen::Picture want = kxgen::compose_car(look);
    EXPECT_EQ(band_differences(ds_shown_page.get(), clean, 152 - 69, 152, want, s, top), 0) << what;
    EXPECT_EQ(band_differences(ds_draw_page.get(), clean, 152 - 69, 152, want, s, top), 0) << what;
    EXPECT_EQ(ds_view_x.get(), s) << what;
    EXPECT_EQ(ds_view_y.get(), top) << what;
    EXPECT_EQ(ds_car_filler_x.get(), s + l.filler_x) << what;
    EXPECT_EQ(ds_car_filler_y.get(), top + l.filler_y) << what;
    EXPECT_EQ(ds_car_point2_x.get(), s + l.point2_x) << what;
    EXPECT_EQ(ds_car_point3_y.get(), top + l.point3_y) << what;
    EXPECT_EQ(ds_car_panel_x.get(), s + (l.panel_x & ~7)) << what;
    EXPECT_EQ(ds_car_panel_y.get(), top + l.panel_y) << what;
    EXPECT_EQ(ds_car_panel_shift.get(), l.panel_x & 7) << what;
    EXPECT_EQ(ds_car_drawn.get(), 1) << what;
    // The band's header stays the one bitmap of the low area.
    if (body == kxgen::Body::coupe) low_end = ds_arena_low_end.get();
    EXPECT_EQ(ds_arena_low_end.get(), low_end) << what;
    scene(1, kxgen::PIC_GARAGE);
  }
}

TEST_F(CarDraw, DeparturesLeaveTheSceneAsItWas) {
  const farptr shown = ds_shown_page.get();
  const std::vector<uint8_t> clean = page_pixels(shown);
  const int16_t model = model_of(kxgen::Body::roadster);
  for (const int16_t leave : {CAR_LEAVE, CAR_LEAVE_LEFT}) {
    car_draw(CAR_ARRIVE_BAND, model, 7, 4, 0, 152, 0, tyre_entry(2));
    EXPECT_NE(page_pixels(shown), clean);
    car_draw(leave, model, 7, 4, 0, 152, 0, tyre_entry(2));
    EXPECT_EQ(page_pixels(shown), clean) << "mode " << leave;
    EXPECT_EQ(page_pixels(ds_draw_page.get()), clean) << "mode " << leave;
  }
  // A car standing still (mode 3) leaves as cleanly.
  car_draw(CAR_STILL, model, 0, 0, 0, 152, 0, tyre_entry(0));
  car_draw(CAR_LEAVE_LEFT, model, 0, 0, 0, 152, 0, tyre_entry(0));
  EXPECT_EQ(page_pixels(shown), clean);
  // A car passing by at the drive-in comes and goes in one call.
  scene(2, kxgen::PIC_DRIVE_IN);
  const std::vector<uint8_t> drive_in = page_pixels(shown);
  ds_pass_by.set(1);
  car_draw(CAR_ARRIVE, model, 0, 0, 0, 163, 0, tyre_entry(0));
  EXPECT_EQ(page_pixels(shown), drive_in);
  EXPECT_EQ(ds_pass_by.get(), 0);
}

TEST_F(CarDraw, ThePanelWithoutTheStickerOutlivesTheStacks) {
  const kxgen::Body body = kxgen::Body::coupe;
  const kxgen::BodyLayout& l = kxgen::body_layout(body);
  car_draw(CAR_STILL, model_of(body), 0, 5, 0, 152, 0, tyre_entry(0));
  const farptr panel = ds_arena_car_cache.get();
  ASSERT_NE(panel, 0u);
  arena_reset_stacks();
  EXPECT_EQ(ds_arena_car_cache.get(), panel);
  // The body alone there: no sticker, and neither wheels nor end pieces yet.
  const kxgen::Picture bare = kxgen::body_art(body);
  int bad = 0;
  for (int r = 0; r < PANEL_H; ++r)
    for (int c = 0; c < PANEL_W; ++c) {
      const int x = (l.panel_x & ~7) + c, y = l.panel_y + r;
      const int want = x < bare.width && y < bare.height ? bare.at(x, y) : 0;
      if (want == 0 ? !transparent(panel, c, r) : pixel(panel, c, r) != want) ++bad;
    }
  EXPECT_EQ(bad, 0) << "the body's panel, without sticker 5";
}

TEST_F(CarDraw, TheTyreChangeEndsWithTheNewWheelsWhereTheCarStood) {
  const kxgen::Body body = kxgen::Body::sports;
  const int16_t model = model_of(body);
  pools_reset(1);
  const uint16_t car = car_alloc();
  CarRec{car}.model().set(uint16_t(model));
  CarRec{car}.appearance().set(uint16_t(3 << 8));
  ds_current_car.set(car);
  music_mute(false);
  const uint16_t music = ds_music_on.get();
  car_draw(CAR_ARRIVE_BAND, model, 0, 3, 0, 152, 0, tyre_entry(0));
  const int16_t panel_x = ds_car_panel_x.get(), panel_y = ds_car_panel_y.get();
  ds_two_pages.set(0);
  ASSERT_NE(music, 0) << "the sample's start has the music on";
  music_heard = false;
  host_set_script_step(listen_for_music);
  tire_change_anim(tyre_entry(0), tyre_entry(2));
  host_set_script_step(input_script_step);
  EXPECT_FALSE(music_heard) << "the music is muted during the tyre change";
  EXPECT_EQ(ds_two_pages.get(), 0);
  EXPECT_EQ(ds_car_panel_x.get(), panel_x);
  EXPECT_EQ(ds_car_panel_y.get(), panel_y);
  EXPECT_EQ(ds_music_on.get(), music);
  EXPECT_EQ(ds_music_muted.get(), 0);
  const int16_t s = car_left_x(kxgen::body_layout(body).width);
  EXPECT_EQ(ds_anim_car_x.get(), s);
  kxgen::CarLook look;
  look.body = body;
  look.sticker = 3;
  look.tyre_class = 2;
  EXPECT_EQ(differences(ds_shown_page.get(), s, top_of(body, 152), kxgen::compose_car(look), false), 0);
  EXPECT_EQ(page_pixels(ds_shown_page.get()), page_pixels(ds_draw_page.get()));
}

TEST_F(CarDraw, TheCarhopComesAndGoes) {
  scene(2, kxgen::PIC_DRIVE_IN);
  const std::vector<uint8_t> clean = page_pixels(ds_shown_page.get());
  const kxgen::Rect area = kxgen::CARHOP_AREA;
  carhop_anim(0, 0);
  int hers = 0;
  const std::vector<uint8_t> now = page_pixels(ds_shown_page.get());
  for (int y = area.y; y < area.y + area.h; ++y)
    for (int x = area.x; x < area.x + area.w; ++x) hers += now[size_t(y * 320 + x)] != clean[size_t(y * 320 + x)];
  EXPECT_GT(hers, 100) << "she stands at her place";
  carhop_anim(7, 1);  // any direction but 0 walks her out
  EXPECT_EQ(page_pixels(ds_shown_page.get()), clean);
  EXPECT_EQ(page_pixels(ds_draw_page.get()), clean);
}

TEST_F(CarDraw, AtTheGasStationTheIslandStaysInFront) {
  scene(3, kxgen::PIC_GAS_STATION);
  const kxgen::Body body = kxgen::Body::sedan;
  car_draw(CAR_ARRIVE_BAND, model_of(body), 0, 0, 0, kxgen::GAS_CAR_ROW, 1, tyre_entry(0));
  const kxgen::Picture strip = kxgen::gas_strip_art();
  const int16_t x = car_left_x(kxgen::body_layout(body).width), top = top_of(body, kxgen::GAS_CAR_ROW);
  const int strip_top = kxgen::GAS_CAR_ROW - strip.height + 1;
  int over_car = 0, bad = 0;
  for (int r = 0; r < strip.height; ++r)
    for (int c = x; c < x + kxgen::body_layout(body).width; ++c) {
      const int y = strip_top + r;
      if (strip.at(c, r) == 0 || y < top) continue;
      ++over_car;
      bad += pixel(ds_shown_page.get(), c, y) != strip.at(c, r);
    }
  EXPECT_GT(over_car, 50);
  EXPECT_EQ(bad, 0);
  EXPECT_EQ(ds_anim_car_x.get(), x);
  EXPECT_NE(ds_pump_overlay1.get(), 0u);
}

TEST_F(CarDraw, TheSceneSetupStartsTheRecordOver) {
  // Each setup starts at the fixed frame slots, step list and page records,
  // wherever the last animation left them.
  ds_car_anim.slot().set(0x1234);
  ds_car_anim.step().set(0x2222);
  ds_car_anim.page().set(0x3333);
  const farptr frame = new_bitmap(16, 10, true);
  EXPECT_EQ(sprite_scene_setup(5, 20, &frame, 0, 1, 0, 0, 0, 0), ds_car_anim.off);
  EXPECT_EQ(ds_car_anim.slot().get(), ds_anim_frame_slots.off);
  EXPECT_EQ(ds_car_anim.step().get(), ds_anim_steps.off);
  EXPECT_EQ(ds_anim_steps[0].count().get(), -1);
  EXPECT_EQ(ds_car_anim.page().get(), ds_anim_pages[0].off);
  EXPECT_EQ(ds_car_anim.y().get(), 11);
}

TEST_F(CarDraw, APanelReachingPastTheBodyKeepsNothingOfAnEarlierCar) {
  const kxgen::Body body = kxgen::Body::coupe;
  const int16_t model = model_of(body);
  const int w = kxgen::body_layout(body).width;
  const farptr panel = new_bitmap(PANEL_W, PANEL_H, true);
  fill_pattern(panel, 5);
  ds_arena_car_cache.set(panel);
  ds_car_layout.set(uint32_t(12 * model + 10), uint8_t((w - 24) & ~7));  // the panel's x: 40 columns past the car
  farptr out[1] = {};
  car_compose(out, model, 0, 0, 0, 0, 1, 1);
  const int inside = far_rw(out[0], BM_ROW_BYTES) * 8 - ((w - 24) & ~7);
  int stale = 0;
  for (int r = 0; r < PANEL_H; ++r)
    for (int c = inside; c < PANEL_W; ++c) stale += !transparent(panel, c, r);
  EXPECT_EQ(stale, 0);
}

TEST_F(CarDraw, ABandThatWouldStartAboveTheScreenStartsAtRowZero) {
  const kxgen::Body body = kxgen::Body::coupe;
  const int16_t y = int16_t(kxgen::body_layout(body).height + 5);
  car_draw(CAR_ARRIVE_BAND, model_of(body), 0, 0, 0, y, 0, tyre_entry(0));
  EXPECT_EQ(far_rw(ds_car_band.get(), BM_HEIGHT), y + 1);
  EXPECT_EQ(far_rd(ds_car_band.get(), BM_DATA), far_rd(ds_page2.get(), BM_DATA));
  EXPECT_EQ(ds_anim_car_x.get(), car_left_x(kxgen::body_layout(body).width));
}
