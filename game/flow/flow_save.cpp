// Saved games: the slot scan, the load and save screens, the quit menu, and
// the slot files checked, loaded and written.
#include "flow/flow_save.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>

#include "ds/ds_garage.h"
#include "ds/ds_race.h"
#include "ds/ds_timer.h"
#include "ds/ds_ui.h"
#include "ds/ds_video.h"
#include "flow/flow_state.h"
#include "garage/garage_main.h"
#include "flow/flow_util.h"
#include "machine/memory.h"
#include "machine/modules.h"
#include "race/race_track.h"
#include "ui/ui_list.h"
#include "ui/ui_menu.h"
#include "ui/ui_msg.h"
#include "video/gfx.h"
#include "video/screen.h"

namespace {

// ---- The file's records ----------------------------------------------------------------

// What the cars' and opponents' fields may hold: the 25 models on sale (the
// police car, model 25, is nobody's), six paints, stickers 0 (none) to 8,
// and 44 part types.
constexpr uint16_t MODELS_ON_SALE = MODEL_POLICE, PAINTS = 6, PART_TYPES = 44;
constexpr int8_t LAST_STICKER = 8;
constexpr uint16_t FREE = 0xFFFF;

// Field offsets inside the records as the file holds them.
constexpr uint16_t CAR_MODEL = CarRec{0}.model().off, CAR_PAINT = CarRec{0}.paint().off;
constexpr uint16_t CAR_SLOTS = CarRec{0}.slots().off, CAR_LOOKS = CarRec{0}.appearance().off;
constexpr uint16_t CAR_NEXT = CarRec{0}.next().off;
constexpr uint16_t SLOTS = CarRec{0}.slots().size;
constexpr uint16_t PART_TYPE = PartRec{0}.type().off, PART_NEXT = PartRec{0}.next().off;
constexpr uint16_t OPP_MODEL = OppRec{0}.model().off, OPP_PAINT = OppRec{0}.paint().off;
constexpr uint16_t OPP_STICKER = OppRec{0}.sticker().off;
constexpr uint16_t HEAD_CURRENT = ds_current_car.off - SAVE_HEADER, HEAD_OTHERS = ds_other_cars.off - SAVE_HEADER;
constexpr uint16_t HEAD_SPARES = ds_spare_parts.off - SAVE_HEADER;
static_assert(ds_part_pool_used.off + 2 - SAVE_HEADER == SAVE_HEADER_SIZE);

uint8_t sticker_of(uint16_t looks) { return uint8_t((looks >> 8) & 0x1F); }

// The checks of save_check, one record after another as a load reads them.
class FileCheck {
 public:
  explicit FileCheck(std::span<const uint8_t> file) : file_(file.first(std::min(file.size(), SAVE_READ_MAX))) {}

  SaveCheck run() {
    const uint8_t* head = take(SAVE_HEADER_SIZE);
    if (!head) return SaveCheck::short_record;
    if (!std::memchr(head, 0, ds_player_name.size)) return SaveCheck::name;
    SaveCheck r = SaveCheck::ok;
    if (word(head, HEAD_CURRENT) && (r = cars(true)) != SaveCheck::ok) return r;
    if (word(head, HEAD_OTHERS) && (r = cars(false)) != SaveCheck::ok) return r;
    if (word(head, HEAD_SPARES) && (r = parts()) != SaveCheck::ok) return r;
    if (!take(ds_race_record.size)) return SaveCheck::short_record;
    const uint8_t* opponents = take(ds_opponents.bytes);
    if (!opponents) return SaveCheck::short_record;
    for (uint32_t i = 0; i < OPPONENTS; ++i) {
      const uint8_t* o = opponents + i * OppRec::size;
      if (word(o, OPP_MODEL) >= MODELS_ON_SALE) return SaveCheck::model;
      if (o[OPP_PAINT] >= PAINTS) return SaveCheck::paint;
      if (int8_t(o[OPP_STICKER]) < 0 || int8_t(o[OPP_STICKER]) > LAST_STICKER) return SaveCheck::sticker;
    }
    const uint8_t* spent = take(ds_time_spent.bytes);
    const uint8_t* ticks = spent ? take(ds_save_ticks.bytes) : nullptr;
    const uint8_t* course = ticks ? take(ds_road_race_variant.bytes) : nullptr;
    if (!course) return SaveCheck::short_record;
    const int32_t s = int32_t(dword(spent)), t = int32_t(dword(ticks));
    if (s < 0 || t < 0 || int64_t(s) + t > INT32_MAX) return SaveCheck::clock;
    if (word(course, 0) >= PIECE_LISTS) return SaveCheck::course;
    return SaveCheck::ok;
  }

 private:
  static uint16_t word(const uint8_t* p, uint16_t at) { return uint16_t(p[at] | p[at + 1] << 8); }
  static uint32_t dword(const uint8_t* p) { return word(p, 0) | uint32_t(word(p, 2)) << 16; }

  const uint8_t* take(size_t n) {
    if (file_.size() - at_ < n) return nullptr;
    const uint8_t* p = file_.data() + at_;
    at_ += n;
    return p;
  }

  SaveCheck parts() {
    for (;;) {
      const uint8_t* p = take(PartRec::size);
      if (!p) return SaveCheck::short_record;
      if (++parts_ > PART_RECORDS) return SaveCheck::too_many_parts;
      if (word(p, PART_TYPE) >= PART_TYPES) return SaveCheck::part_type;
      if (word(p, PART_NEXT) == 0) return SaveCheck::ok;
    }
  }

  SaveCheck cars(bool single) {
    for (;;) {
      const uint8_t* c = take(CarRec::size);
      if (!c) return SaveCheck::short_record;
      if (++cars_ > CAR_RECORDS) return SaveCheck::too_many_cars;
      if (word(c, CAR_MODEL) >= MODELS_ON_SALE) return SaveCheck::model;
      if (c[CAR_PAINT] >= PAINTS) return SaveCheck::paint;
      if (sticker_of(word(c, CAR_LOOKS)) > LAST_STICKER) return SaveCheck::sticker;
      for (uint16_t k = 0; k < SLOTS; ++k) {
        if (word(c, uint16_t(CAR_SLOTS + 2 * k)) == 0) continue;
        if (const SaveCheck r = parts(); r != SaveCheck::ok) return r;
      }
      if (single || word(c, CAR_NEXT) == 0) return SaveCheck::ok;
    }
  }

  std::span<const uint8_t> file_;
  size_t at_ = 0;
  int cars_ = 0, parts_ = 0;
};

// The part chain from `part`, each part once and in its pool.
int16_t save_part_chain(SaveWriter& file, uint16_t part) {
  for (; part != 0; part = PartRec{part}.next().get()) {
    const int i = ds_part_records.index_of(part);
    if (i < 0 || file.parts[size_t(i)] || PartRec{part}.type().get() == FREE) return 1;
    file.parts.set(size_t(i));
    file.chunks.push_back({ds_ptr(part), PartRec::size});
  }
  return 0;
}

// ---- Screens ---------------------------------------------------------------------------

constexpr uint16_t LOAD_SCREEN = 3, SAVE_SCREEN = LIST_SAVE_SCREEN, NO_SAVES_SCREEN = 15, SAVE_FAILED_SCREEN = 6;
constexpr uint16_t OVERWRITE_SCREEN = 30, LOAD_REFUSED_SCREEN = 31, QUIT_SCREEN = 27;
constexpr uint16_t CABINET_PICTURE = 1015, NAME_FRAME_PICTURE = 1017, LOAD_PICTURE = 1018, SAVE_PICTURE = 1019,
                   CANCEL_PICTURE = 1020;
constexpr int16_t BUTTON_X = 240, UPPER_BUTTON_Y = 100, LOWER_BUTTON_Y = 140, NAME_FRAME_X = 72, NAME_FRAME_Y = 169;
constexpr int16_t TAKE = -3, OVERWRITE = -20;
constexpr uint16_t NAME_MAX = 15;
constexpr int16_t PAGE_BOTTOM = 189;

// The row the save screen offers first next time (0: none yet).
int16_t previous_choice = 0;

void pointer_hide() { cursor_ctl(CURSOR_HIDE_COPY); }
void pointer_show() { cursor_ctl(CURSOR_SHOW_COPY); }

struct Placed {
  uint16_t picture;
  int16_t x, y;
};

// The filing cabinet with the screen's pictures on it, drawn with two-page
// drawing off and then brought forward.
void backdrop(std::initializer_list<Placed> pictures) {
  const uint16_t two = ds_two_pages.get();
  ds_two_pages.set(0);
  show_picture(CABINET_PICTURE, 0);
  for (const Placed& p : pictures) show_picture_at(p.picture, p.x, p.y, -1);
  ds_two_pages.set(two);
  if (two) page_copy_rect(ds_draw_page.get(), ds_shown_page.get(), 0, 0, 319, PAGE_BOTTOM);
}

// Slot n's text (a DS offset).
uint16_t slot_text(int16_t n) { return uint16_t(MSG_BASE + ds_slot_texts.get(uint32_t(n))); }

// Copies at most 15 characters of a name, then a terminator.
void copy_name(uint16_t to, uint16_t from) {
  fl_strncpy(to, from, NAME_MAX);
  ds_wb(uint16_t(to + NAME_MAX), 0);
}

// A name of nothing but blanks and underscores (or none at all).
bool blank(uint16_t text) {
  const std::string s = mem_string(ds_ptr(text), NAME_MAX + 1);
  return s.find_first_not_of(" _") == std::string::npos;
}

// Scans the slots into the slot table and the slot texts; the list gets
// every slot or only the used ones. The number of used slots.
int16_t scan(bool every_slot) {
  int16_t used = 0, listed = 0;
  for (int16_t n = 1; n <= SAVE_SLOTS; ++n) {
    fl_save_name(ds_save_file_name.off, ds_save_scan_template.off, n);
    uint16_t h = 0, got = 0;
    bool readable = dos_open(ds_save_file_name.ptr(), 0, &h) == DOS_OK;
    if (readable) {
      readable = dos_read(h, ds_save_header.ptr(), SAVE_HEADER_SIZE, &got) == DOS_OK && got == SAVE_HEADER_SIZE;
      dos_close(h);
    }
    ds_save_slots.set(uint32_t(n), readable ? uint8_t(n) : 0);
    copy_name(slot_text(n), readable ? ds_save_header.off : ds_text_empty_slot.off);
    if (readable) ++used;
    if (every_slot || readable) ds_list_model.set(uint32_t(++listed), int16_t(ds_slot_texts.get(uint32_t(n))));
  }
  ds_list_model.set(0, listed);
  return used;
}

// The k-th used slot, or 0.
int16_t used_slot(int16_t k) {
  for (int16_t n = 1; n <= SAVE_SLOTS; ++n)
    if (ds_save_slots.get(uint32_t(n)) != 0 && --k == 0) return n;
  return 0;
}

// Reads the slot file named at DS:0x94A0 (at most SAVE_READ_MAX bytes); a
// failed read leaves nothing. False when the file cannot be opened.
bool read_slot(std::vector<uint8_t>& file) {
  uint16_t h = 0, got = 0;
  if (dos_open(ds_save_file_name.ptr(), 0, &h) != DOS_OK) return false;
  file.resize(SAVE_READ_MAX);
  if (dos_read_buffer(h, file, &got) != DOS_OK) got = 0;
  file.resize(got);
  dos_close(h);
  return true;
}

// Frames row k of the open list's rows on both pages in the rows' colours.
void frame_row(int16_t k) {
  if (k < 0 || k >= int16_t(ds_ui_counted.get())) return;
  const UiRec row{uint16_t(ds_ui_counted_first.get() + UI_RECORD_SIZE * k)};
  const Colours colours = colours_save();
  scheme_load(row.scheme().get());
  const int16_t l = row.left().get(), t = row.top().get();
  const int16_t w = int16_t(row.right().get() - l), h = int16_t(row.bottom().get() - t);
  draw_box1(ds_draw_page.get(), l, t, w, h);
  draw_box1(ds_shown_page.get(), l, t, w, h);
  colours_restore(colours);
}

// The row the save screen offers first: the previous choice, else the
// first empty slot, else the last.
int16_t first_row() {
  if (previous_choice >= 1 && previous_choice <= SAVE_SLOTS) return previous_choice;
  for (int16_t n = 1; n <= SAVE_SLOTS; ++n)
    if (ds_save_slots.get(uint32_t(n)) == 0) return n;
  return SAVE_SLOTS;
}

// Writes the game into the slot file named at DS:0x94A0; false when nothing was replaced.
bool write_slot() {
  SaveWriter file;
  if (!save_collect(file)) return false;
  const std::string name = mem_string(ds_save_file_name.ptr(), ds_save_file_name.size);
  return dos_replace_file(name.c_str(), file.chunks) == DOS_REPLACED;
}

}  // namespace

// ---- The file ---------------------------------------------------------------------------

SaveCheck save_check(std::span<const uint8_t> file) { return FileCheck(file).run(); }

bool SaveReader::read(farptr to, uint16_t n) {
  if (bytes.size() - at < n) return false;
  mem_write(to, bytes.data() + at, n);
  at += n;
  return true;
}

int16_t load_part_chain(SaveReader& file, uint16_t head) {
  if (ds_rw(head) == 0) return 0;
  ds_ww(head, 0);
  for (uint16_t link = head;;) {
    if (!file.read(ds_save_part.ptr(), PartRec::size)) return 1;
    const uint16_t part = part_alloc();
    if (part == 0) return 1;
    fl_memmove(part, ds_save_part.off, PartRec::size);
    ds_ww(link, part);
    const PartRec p{part};
    if (p.next().get() == 0) return 0;
    p.next().set(0);
    link = p.next().off;
  }
}

int16_t load_car_chain(SaveReader& file, uint16_t head, int16_t single) {
  if (ds_rw(head) == 0) return 0;
  ds_ww(head, 0);
  for (uint16_t link = head;;) {
    if (!file.read(ds_save_car.ptr(), CarRec::size)) return 1;
    // The car's parts come first, each into its slot word of the buffer.
    for (uint16_t k = 0; k < SLOTS; ++k)
      if (load_part_chain(file, ds_save_car.slots().at(k))) return 1;
    const uint16_t car = car_alloc();
    if (car == 0) return 1;
    fl_memmove(car, ds_save_car.off, CarRec::size);
    ds_ww(link, car);
    const CarRec c{car};
    if (single || c.next().get() == 0) return 0;
    c.next().set(0);
    link = c.next().off;
  }
}

void save_load(std::span<const uint8_t> bytes) {
  SaveReader file{bytes.first(std::min(bytes.size(), SAVE_READ_MAX))};
  file.read(ds_ptr(SAVE_HEADER), SAVE_HEADER_SIZE);
  pools_reset(0);
  load_car_chain(file, ds_current_car.off, 1);
  load_car_chain(file, ds_other_cars.off, 0);
  load_part_chain(file, ds_spare_parts.off);
  file.read(ds_race_record.ptr(), ds_race_record.size);
  file.read(ds_ptr(ds_opponents.off), ds_opponents.bytes);
  file.read(ds_time_spent.ptr(), ds_time_spent.bytes);
  file.read(ds_save_ticks.ptr(), ds_save_ticks.bytes);
  file.read(ds_road_race_variant.ptr(), ds_road_race_variant.bytes);
  // The clock goes on where it stood (the counters' differences wrap).
  ds_game_ticks0.set(int32_t(ds_slow_ticks.get() - ds_save_ticks.get()));
}

int16_t save_car_chain(SaveWriter& file, uint16_t car, int16_t single) {
  for (; car != 0; car = CarRec{car}.next().get()) {
    const int i = ds_car_records.index_of(car);
    if (i < 0 || file.cars[size_t(i)] || CarRec{car}.model().get() == FREE) return 1;
    file.cars.set(size_t(i));
    file.chunks.push_back({ds_ptr(car), CarRec::size});
    for (uint16_t k = 0; k < SLOTS; ++k)
      if (save_part_chain(file, CarRec{car}.slots().get(k))) return 1;
    if (single) break;
  }
  return 0;
}

bool save_collect(SaveWriter& file) {
  file = {};
  file.chunks.push_back({ds_ptr(SAVE_HEADER), SAVE_HEADER_SIZE});
  if (const uint16_t car = ds_current_car.get(); car && save_car_chain(file, car, 1)) return false;
  if (const uint16_t car = ds_other_cars.get(); car && save_car_chain(file, car, 0)) return false;
  if (save_part_chain(file, ds_spare_parts.get())) return false;
  file.chunks.push_back({ds_race_record.ptr(), ds_race_record.size});
  file.chunks.push_back({ds_ptr(ds_opponents.off), uint16_t(ds_opponents.bytes)});
  file.chunks.push_back({ds_time_spent.ptr(), uint16_t(ds_time_spent.bytes)});
  file.chunks.push_back({ds_save_ticks.ptr(), uint16_t(ds_save_ticks.bytes)});
  file.chunks.push_back({ds_road_race_variant.ptr(), uint16_t(ds_road_race_variant.bytes)});
  return true;
}

std::vector<uint8_t> save_bytes(const SaveWriter& file) {
  std::vector<uint8_t> out;
  for (const DosChunk& c : file.chunks) {
    const size_t at = out.size();
    out.resize(at + c.count);
    mem_read(c.data, out.data() + at, c.count);
  }
  return out;
}

// ---- Screens ----------------------------------------------------------------------------

void save_screen_reset() { previous_choice = 0; }

void save_slots_scan() { scan(true); }

int16_t load_game_screen() {
  pointer_hide();
  const int16_t used = scan(false);
  if (used)
    backdrop({{LOAD_PICTURE, BUTTON_X, UPPER_BUTTON_Y}, {CANCEL_PICTURE, BUTTON_X, LOWER_BUTTON_Y}});
  else
    backdrop({});
  pointer_show();
  if (used == 0) {
    ui_menu(NO_SAVES_SCREEN);
    return -1;
  }
  if (list_box(LOAD_SCREEN, 1, 0, ds_list_model.off, 0, 0) != TAKE) return -1;
  // No entry taken: nothing to load.
  const int16_t slot = used_slot(list_selected());
  if (slot == 0) return -1;
  fl_save_name(ds_save_file_name.off, ds_save_load_template.off, slot);
  std::vector<uint8_t> file;
  if (!read_slot(file)) return -1;
  // The whole file is checked before anything of the game in progress changes.
  if (save_check(file) != SaveCheck::ok) {
    ui_menu(LOAD_REFUSED_SCREEN);
    return -1;
  }
  save_load(file);
  if (const uint16_t car = ds_current_car.get()) set_paint_palette(CarRec{car}.paint().get());
  track_build_course(ds_road_race_variant.get());
  return 0;
}

void save_game_screen() {
  pointer_hide();
  save_slots_scan();
  backdrop({{NAME_FRAME_PICTURE, NAME_FRAME_X, NAME_FRAME_Y},
            {SAVE_PICTURE, BUTTON_X, UPPER_BUTTON_Y},
            {CANCEL_PICTURE, BUTTON_X, LOWER_BUTTON_Y}});
  copy_name(ds_save_name_field.off, ds_player_name.off);
  const uint16_t typed = ds_save_name_field.off;
  for (;;) {
    pointer_show();
    const int16_t answer = list_box_run(SAVE_SCREEN, first_row(), 0, ds_list_model.off, 0, 0);
    pointer_hide();
    if (answer != TAKE) break;
    int16_t choice = list_selected();
    if (choice <= 0 || choice > ds_list_model.get(0)) break;
    if (blank(typed) && blank(slot_text(choice))) {
      pointer_show();
      dialog_msg(ds_text_need_name.get());
      pointer_hide();
      continue;
    }
    // A name that names a slot saves into that slot.
    for (int16_t j = 1; j <= SAVE_SLOTS; ++j) {
      if (fl_strcmp(typed, slot_text(j)) != 0) continue;
      choice = j;
      frame_row(int16_t(j - 1));
      break;
    }
    previous_choice = choice;
    // A used slot is replaced only on a plain yes.
    if (ds_save_slots.get(uint32_t(choice)) != 0) {
      pointer_show();
      const int16_t sure = ui_dialog(OVERWRITE_SCREEN);
      pointer_hide();
      if (sure != OVERWRITE) continue;
    }
    copy_name(ds_player_name.off, blank(typed) ? slot_text(choice) : typed);
    ds_save_ticks.set(ds_slow_ticks.get() - uint32_t(ds_game_ticks0.get()));
    fl_save_name(ds_save_file_name.off, ds_save_save_template.off, choice);
    if (write_slot()) break;
    pointer_show();
    ui_dialog(SAVE_FAILED_SCREEN);
    pointer_hide();
    save_slots_scan();
  }
  pointer_show();
}

int16_t quit_menu() { return ui_dialog(QUIT_SCREEN); }
