// RAD_ERED and the hall of fame.
#include <string>
#include <vector>

#include "data/lib.h"
#include "machine/dos.h"
#include "machine/modules.h"
#include "machine/fatal.h"

namespace {

// The first character of LIB2's name: the drive letter of the data disk.
uint8_t lib2_drive() { return ds_rb(ds_lib2_name.get()); }

[[noreturn]] void show_and_end(farptr text) {
  modules.fatal_message(text);
  fatal_end();
}

void show_hall_text() { modules.fatal_message(ds_ptr(ds_text_hall_write.get())); }

}  // namespace

void rad_ered_load() {
  farptr path = ds_rad_ered_path.ptr();
  far_wb(path, 0, ds_rb(ds_lib2_name.get()));
  far_wb(path, 1, ds_rb(uint16_t(ds_lib2_name.get() + 1)));
  mem_put_string(fp_add(path, 2), mem_string(ds_ptr(ds_rad_ered_name_ref.get()), ds_rad_ered_path.size - 3));
  uint16_t h = 0;
  if (dos_open(path, 0, &h) != DOS_OK) show_and_end(ds_text_rad_ered_missing.ptr());
  for (int i = 0; i < RAD_ERED_BLOCKS; ++i) {
    uint16_t len = ds_rad_ered_lengths.get(i), n = 0;
    if (dos_read(h, ds_ptr(ds_rad_ered_offsets.get(i)), len, &n) != DOS_OK || n != len)
      show_and_end(ds_text_rad_ered_short.ptr());
  }
  dos_close(h);
  hall_load();
}

void hall_scramble() {
  for (uint16_t i = 0; i < ds_hall_table.size; ++i)
    ds_wb(uint16_t(ds_hall_table.off + i), ds_rb(uint16_t(ds_hall_table.off + i)) | HALL_SCRAMBLE);
}

void hall_unscramble() {
  for (uint16_t i = 0; i < ds_hall_table.size; ++i)
    ds_wb(uint16_t(ds_hall_table.off + i), uint8_t(ds_rb(uint16_t(ds_hall_table.off + i)) & ~HALL_SCRAMBLE));
}

void hall_load() {
  ds_wb(ds_hall_file_name.off, lib2_drive());
  uint16_t h = 0, n = 0;
  if (dos_open(ds_hall_file_name.ptr(), 0, &h) != DOS_OK || h == 0) {
    ds_hall_count.set(0);
    return;
  }
  auto disk_error = [] { show_and_end(ds_ptr(ds_text_disk_error.get())); };
  if (dos_read(h, ds_hall_count.ptr(), 2, &n) != DOS_OK || n != 2) disk_error();
  // The count comes from the file: the table holds 10 entries, and a
  // negative count is an empty hall.
  int16_t count = ds_hall_count.get();
  if (count < 0) count = 0;
  if (count > HALL_ENTRIES) count = HALL_ENTRIES;
  ds_hall_count.set(count);
  for (int16_t i = 0; i < count; ++i) {
    farptr entry = fp_add(ds_hall_table.ptr(), uint16_t(i * HALL_ENTRY_SIZE));
    if (dos_read(h, entry, HALL_ENTRY_SIZE, &n) != DOS_OK || n != HALL_ENTRY_SIZE) disk_error();
  }
  dos_close(h);
  hall_unscramble();
}

// The new hall is written beside the old one and takes its place only when
// every byte reached the disk, so that a failed write never loses the hall.
void hall_save() {
  hall_scramble();
  ds_wb(ds_hall_file_name.off, lib2_drive());
  // The file's count word must match the entries written after it, or a
  // reader of the file finds it short.
  int16_t count = ds_hall_count.get();
  if (count < 0) count = 0;
  if (count > HALL_ENTRIES) count = HALL_ENTRIES;
  ds_hall_count.set(count);
  std::vector<DosChunk> chunks{{ds_hall_count.ptr(), 2}};
  for (int16_t i = 0; i < count; ++i)
    chunks.push_back({fp_add(ds_hall_table.ptr(), uint16_t(i * HALL_ENTRY_SIZE)), HALL_ENTRY_SIZE});
  const std::string name = mem_string(ds_hall_file_name.ptr(), ds_hall_file_name.size);
  switch (dos_replace_file(name.c_str(), chunks)) {
    case DOS_REPLACE_NO_TEMP:
      show_hall_text();
      hall_unscramble();
      fatal_end();
    case DOS_REPLACE_FAILED:
      show_hall_text();
      show_hall_text();
      break;
    case DOS_REPLACED:
      break;
  }
  hall_unscramble();
}
