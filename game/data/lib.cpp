// The picture libraries LIB1 and LIB2: opening, selecting, directories.
#include "data/lib.h"

#include "platform/host.h"
#include "machine/dos.h"
#include "machine/modules.h"
#include "machine/fatal.h"

namespace {

// Drive numbers count from 1, so drive 3 writes 'C' into the first byte of the name.
void set_drive_letter(uint16_t name) { ds_wb(name, uint8_t('A' + ds_drive.get() - 1)); }

// Library counts come from the files: LIB1 holds at most 9 pictures and the
// two together exactly fill the 277-slot picture table.
bool counts_fit() {
  // The sum is taken in 32 bits, so two large counts cannot wrap round to 277.
  uint32_t n1 = ds_lib1_count.get(), n2 = ds_lib2_count.get();
  return n1 <= LIB1_MAX && n1 + n2 == PIC_SLOTS;
}

}  // namespace

// The variable holds the DGROUP offset of the text; fatal_end runs once the hook returns.
void lib_fail(DsVar<uint16_t> text) {
  modules.fatal_message(ds_ptr(text.get()));
  fatal_end();
}

void lib_open_all(uint16_t, uint16_t open_type) {
  uint16_t drive = 0;
  dos_getdrive(&drive);
  ds_drive.set(drive);
  // Types 2 and 5 take entry 0 of each name table and any other type takes entry 1; the first
  // argument is not used.
  bool first = open_type == 2 || open_type == 5;
  uint16_t h = 0, n = 0;

  uint16_t name1 = ds_lib1_names.get(first ? 0 : 1);
  ds_lib1_name.set(name1);
  set_drive_letter(name1);
  if (dos_open(ds_ptr(name1), 0, &h) != DOS_OK) lib_fail(ds_text_lib_missing);
  ds_lib1_handle.set(h);
  if (dos_read(h, ds_lib1_count.ptr(), 2, &n) != DOS_OK || n != 2) lib_fail(ds_text_disk_error);

  uint16_t name2 = ds_lib2_names.get(first ? 0 : 1);
  ds_lib2_name.set(name2);
  // LIB2's name takes LIB1's first byte, which is the drive letter just written.
  ds_wb(name2, ds_rb(name1));
  if (dos_open(ds_ptr(name2), 0, &h) != DOS_OK) lib_fail(ds_text_lib_missing);
  ds_lib2_handle.set(h);
  // The counts can only be checked once both count words have been read.
  if (dos_read(h, ds_lib2_count.ptr(), 2, &n) != DOS_OK || n != 2 || !counts_fit()) lib_fail(ds_text_disk_error);
}

void lib_select(uint16_t picture) {
  // Indexes at or past LIB1's count belong to LIB2: with 9 pictures in LIB1, picture 1000 gives
  // index 9 and selects LIB2.
  bool second = pic_index(picture) >= ds_lib1_count.get();
  DsVar<uint16_t> count = second ? ds_lib2_count : ds_lib1_count;
  DsVar<uint16_t> handle = second ? ds_lib2_handle : ds_lib1_handle;
  DsVar<uint16_t> other = second ? ds_lib1_handle : ds_lib2_handle;
  uint16_t name = second ? ds_lib2_name.get() : ds_lib1_name.get();
  // The ds_sel variables hold the offsets of the chosen library's variables, and callers read them
  // through ds_rw.
  ds_sel_count.set(count.off);
  ds_sel_handle.set(handle.off);
  ds_sel_name.set(name);
  ds_sel_other_handle.set(other.off);
  if (handle.get() != 0) return;

  // Only one library stays open, so the other one is closed before this one is opened.
  if (other.get() != 0) dos_close(other.get());
  other.set(0);
  uint16_t h = 0;
  // Up to four opens are tried; after each failure the insert-disk prompt gets '3' or '1' at byte
  // 12 and the drive letter at byte 25 and goes through the message hook, and a fourth failure
  // ends the program without a message.
  for (int attempt = 1;; ++attempt) {
    if (dos_open(ds_ptr(name), 0, &h) == DOS_OK) break;
    if (attempt == 4) fatal_end();
    uint16_t prompt = ds_text_insert_disk.get();
    ds_wb(uint16_t(prompt + 12), second ? '3' : '1');
    ds_wb(uint16_t(prompt + 25), uint8_t('A' + ds_drive.get() - 1));
    modules.fatal_message(ds_ptr(prompt));
  }
  handle.set(h);
  uint16_t n = 0;
  // The reopened file's count replaces the stored one and is checked again against the other
  // library's.
  if (dos_read(h, count.ptr(), 2, &n) != DOS_OK || n != 2 || !counts_fit()) lib_fail(ds_text_disk_error);
}

uint16_t lib_read_dir(uint16_t lib) {
  bool second = lib == 2;
  // 1000 and 1 are only picture numbers chosen so that lib_select picks LIB2 or LIB1.
  lib_select(second ? 1000 : 1);
  if (!counts_fit()) lib_fail(ds_text_disk_error);
  uint16_t first = second ? ds_lib1_count.get() : 0;
  uint16_t entries = second ? ds_lib2_count.get() : ds_lib1_count.get();
  uint16_t h = ds_rw(ds_sel_handle.get());
  uint16_t largest = 0;
  for (uint16_t k = 0; k < entries; ++k) {
    // LIB2's entries follow LIB1's in the table, so its entry k lands in slot LIB1 count + k;
    // directory entries are 30 bytes each, after the 2-byte count.
    farptr slot = fp_make(PIC_TABLE_SEG, uint16_t((first + k) * PIC_SLOT_SIZE));
    uint16_t n = 0;
    if (lib_seek(h, 2u + 30u * k) != DOS_OK || dos_read(h, slot, PIC_ENTRY, &n) != DOS_OK || n != PIC_ENTRY)
      lib_fail(ds_text_disk_error);
    // After the directory bytes, the runtime fields are reset: bank 0xFF means not parked, and a
    // null data pointer means not loaded.
    far_wb(slot, PIC_BANK, 0xFF);
    far_wd(slot, PIC_DATA, 0);
    for (uint16_t i = 0; i < 8; ++i) far_wb(slot, uint16_t(PIC_SPARE + i), 0);
    far_ww(slot, PIC_SPARE_WORD, 0xFFFF);
    far_wb(slot, PIC_SPARE_BYTE, 1);
    if (far_rw(slot, PIC_PACKED) > largest) largest = far_rw(slot, PIC_PACKED);
  }
  return largest;
}

uint16_t pic_index(uint16_t picture) {
  // Numbers 1..277 and 1000..1267; anything else would index outside the table.
  if (picture >= 1 && picture <= PIC_SLOTS) return uint16_t(picture - 1);
  // 1000 maps to index 9 and 1267 to index 276, the last slot.
  if (picture >= 1000 && picture <= 1000 + PIC_SLOTS - LIB1_MAX - 1) return uint16_t(picture - 991);
  fatal_error("picture number %u out of range", unsigned(picture));
}

farptr pic_slot(uint16_t picture) { return fp_make(PIC_TABLE_SEG, uint16_t(pic_index(picture) * PIC_SLOT_SIZE)); }

void pic_info(uint16_t picture, uint16_t* width, uint16_t* height, uint8_t* planes) {
  farptr slot = pic_slot(picture);
  if (width) *width = far_rw(slot, PIC_WIDTH);
  if (height) *height = far_rw(slot, PIC_HEIGHT);
  if (planes) *planes = far_rb(slot, PIC_PLANES);
}

uint8_t data_disk_check() { return uint8_t('A' + ds_drive.get() - 1); }
