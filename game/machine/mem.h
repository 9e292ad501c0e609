// The machine image: the real-mode memory of the DOS program, 1 MB + 64 KB.
//
// Every access goes through a segment:offset accessor. A real-mode address
// seg:off is the byte at linear seg * 16 + off, with off computed modulo
// 0x10000 inside the segment; the highest address FFFF:FFFF is linear
// 0x10FFEF, so no segment:offset pair can leave the 0x110000-byte image.
// Bulk transfers over linear ranges are cut at the image's end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

inline constexpr uint32_t MEM_SIZE = 0x110000;
inline constexpr uint16_t LOAD_SEG = 0x1000;          // where the load image is placed
inline constexpr uint16_t DGROUP_SEG = 0x4E96;        // the DOS program's data segment
inline constexpr uint32_t LOAD_IMAGE_SIZE = 0x45590;  // the one load image size we accept

namespace mem_detail {
extern uint8_t image[MEM_SIZE];
}

// ---- Far pointers --------------------------------------------------------
// A far pointer passes between native functions as segment << 16 | offset,
// the same value that is stored in the image as a little-endian dword.
using farptr = uint32_t;

constexpr farptr fp_make(uint16_t seg, uint16_t off) { return (uint32_t(seg) << 16) | off; }
constexpr uint16_t fp_seg(farptr p) { return uint16_t(p >> 16); }
constexpr uint16_t fp_off(farptr p) { return uint16_t(p); }
constexpr bool fp_null(farptr p) { return p == 0; }
// Pointer arithmetic stays inside the segment, as the DOS program's code did.
constexpr farptr fp_add(farptr p, uint32_t n) { return fp_make(fp_seg(p), uint16_t(fp_off(p) + n)); }
constexpr uint32_t mem_lin(uint16_t seg, uint16_t off) { return (uint32_t(seg) << 4) + off; }
constexpr uint32_t fp_lin(farptr p) { return mem_lin(fp_seg(p), fp_off(p)); }
// A segment A000h-AFFFh addresses video memory at (segment x 16 + offset)
// mod 65536, which goes through the card, not the image.
constexpr bool seg_is_video(uint16_t seg) { return seg >= 0xA000 && seg <= 0xAFFF; }
constexpr bool fp_is_video(farptr p) { return seg_is_video(fp_seg(p)); }
constexpr uint16_t fp_video_off(farptr p) { return uint16_t(fp_seg(p) * 16 + fp_off(p)); }

// ---- Byte, word and dword accessors (little-endian, unaligned) ------------
inline uint8_t mem_rb(uint16_t seg, uint16_t off) { return mem_detail::image[mem_lin(seg, off)]; }
inline void mem_wb(uint16_t seg, uint16_t off, uint8_t v) { mem_detail::image[mem_lin(seg, off)] = v; }
inline uint16_t mem_rw(uint16_t seg, uint16_t off) {
  return uint16_t(mem_rb(seg, off) | (mem_rb(seg, uint16_t(off + 1)) << 8));
}
inline void mem_ww(uint16_t seg, uint16_t off, uint16_t v) {
  mem_wb(seg, off, uint8_t(v));
  mem_wb(seg, uint16_t(off + 1), uint8_t(v >> 8));
}
inline uint32_t mem_rd(uint16_t seg, uint16_t off) {
  return mem_rw(seg, off) | (uint32_t(mem_rw(seg, uint16_t(off + 2))) << 16);
}
inline void mem_wd(uint16_t seg, uint16_t off, uint32_t v) {
  mem_ww(seg, off, uint16_t(v));
  mem_ww(seg, uint16_t(off + 2), uint16_t(v >> 16));
}

inline uint8_t far_rb(farptr p, uint16_t d = 0) { return mem_rb(fp_seg(p), uint16_t(fp_off(p) + d)); }
inline uint16_t far_rw(farptr p, uint16_t d = 0) { return mem_rw(fp_seg(p), uint16_t(fp_off(p) + d)); }
inline uint32_t far_rd(farptr p, uint16_t d = 0) { return mem_rd(fp_seg(p), uint16_t(fp_off(p) + d)); }
inline void far_wb(farptr p, uint16_t d, uint8_t v) { mem_wb(fp_seg(p), uint16_t(fp_off(p) + d), v); }
inline void far_ww(farptr p, uint16_t d, uint16_t v) { mem_ww(fp_seg(p), uint16_t(fp_off(p) + d), v); }
inline void far_wd(farptr p, uint16_t d, uint32_t v) { mem_wd(fp_seg(p), uint16_t(fp_off(p) + d), v); }

// ---- DGROUP --------------------------------------------------------------
inline uint16_t get_ds() { return DGROUP_SEG; }
inline uint8_t ds_rb(uint16_t off) { return mem_rb(DGROUP_SEG, off); }
inline uint16_t ds_rw(uint16_t off) { return mem_rw(DGROUP_SEG, off); }
inline uint32_t ds_rd(uint16_t off) { return mem_rd(DGROUP_SEG, off); }
inline void ds_wb(uint16_t off, uint8_t v) { mem_wb(DGROUP_SEG, off, v); }
inline void ds_ww(uint16_t off, uint16_t v) { mem_ww(DGROUP_SEG, off, v); }
inline void ds_wd(uint16_t off, uint32_t v) { mem_wd(DGROUP_SEG, off, v); }
constexpr farptr ds_ptr(uint16_t off) { return fp_make(DGROUP_SEG, off); }

namespace mem_detail {
template <typename T>
inline T load(uint16_t seg, uint16_t off) {
  static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4);
  if constexpr (sizeof(T) == 1)
    return T(mem_rb(seg, off));
  else if constexpr (sizeof(T) == 2)
    return T(mem_rw(seg, off));
  else
    return T(mem_rd(seg, off));
}
template <typename T>
inline void store(uint16_t seg, uint16_t off, T v) {
  if constexpr (sizeof(T) == 1)
    mem_wb(seg, off, uint8_t(v));
  else if constexpr (sizeof(T) == 2)
    mem_ww(seg, off, uint16_t(v));
  else
    mem_wd(seg, off, uint32_t(v));
}
}  // namespace mem_detail

// One DGROUP variable: its offset, and its width and signedness in T.
// The module that owns a variable defines its handle once, e.g.
//   inline constexpr DsVar<uint16_t> ds_mouse_allowed{0x0262};
template <typename T>
struct DsVar {
  uint16_t off;
  static constexpr uint32_t bytes = sizeof(T);
  T get() const { return mem_detail::load<T>(DGROUP_SEG, off); }
  void set(T v) const { mem_detail::store<T>(DGROUP_SEG, off, v); }
  constexpr farptr ptr() const { return ds_ptr(off); }
};

// A table of N elements in DGROUP. Indexing wraps inside the segment as the
// DOS program's address arithmetic did, so it can never leave DGROUP.
template <typename T, uint16_t N>
struct DsArray {
  uint16_t off;
  static constexpr uint16_t size = N;
  static constexpr uint32_t bytes = uint32_t(N) * sizeof(T);
  constexpr uint16_t at(uint32_t i) const { return uint16_t(off + i * sizeof(T)); }
  T get(uint32_t i) const { return mem_detail::load<T>(DGROUP_SEG, at(i)); }
  void set(uint32_t i, T v) const { mem_detail::store<T>(DGROUP_SEG, at(i), v); }
  constexpr farptr ptr(uint32_t i = 0) const { return ds_ptr(at(i)); }
};

// A table of N elements at a fixed place in another segment of the image,
// seg:off. Indexing wraps inside that segment, so it can never leave it.
template <typename T, uint16_t N>
struct FarArray {
  uint16_t seg, off;
  static constexpr uint16_t size = N;
  static constexpr uint32_t bytes = uint32_t(N) * sizeof(T);
  constexpr uint16_t at(uint32_t i) const { return uint16_t(off + i * sizeof(T)); }
  T get(uint32_t i) const { return mem_detail::load<T>(seg, at(i)); }
  void set(uint32_t i, T v) const { mem_detail::store<T>(seg, at(i), v); }
  constexpr farptr ptr(uint32_t i = 0) const { return fp_make(seg, at(i)); }
};

// A text or byte block at a fixed place in DGROUP, N bytes long.
template <uint16_t N>
struct DsBytes {
  uint16_t off;
  static constexpr uint16_t size = N;
  static constexpr uint32_t bytes = N;
  constexpr farptr ptr() const { return ds_ptr(off); }
};

// ---- Record views -----------------------------------------------------------
// A record of the DOS program in DGROUP, named by its DS offset. A view type
// derives from DsRecord<size> and names each field once, as a DsVar (or a
// DsArray for a block of elements) at the record's offset plus the field's:
//
//   struct PartRec : DsRecord<8> {
//     using DsRecord::DsRecord;
//     constexpr DsVar<uint16_t> value() const { return field<uint16_t>(0); }
//   };
//   PartRec{part}.value().set(120);
//
// Field offsets wrap inside the segment as the DOS program's addressing did.
template <uint16_t Size>
struct DsRecord {
  uint16_t off;
  constexpr explicit DsRecord(uint16_t at) : off(at) {}
  static constexpr uint16_t size = Size;
  static constexpr uint32_t bytes = Size;
  constexpr farptr ptr() const { return ds_ptr(off); }

 protected:
  template <typename T>
  constexpr DsVar<T> field(uint16_t at) const {
    return {uint16_t(off + at)};
  }
  template <typename T, uint16_t N>
  constexpr DsArray<T, N> block(uint16_t at) const {
    return {uint16_t(off + at)};
  }
};

// N records of view type R one after another from a DS offset.
template <typename R, uint16_t N>
struct DsTable {
  uint16_t off;
  static constexpr uint16_t size = N;
  static constexpr uint32_t bytes = uint32_t(N) * R::size;
  // Record i (the offset wraps inside DGROUP; i is not range-checked).
  constexpr R operator[](uint32_t i) const { return R(uint16_t(off + i * R::size)); }
  // The index of the record at DS offset rec, or -1 when rec is not the
  // start of one of the table's records.
  constexpr int index_of(uint16_t rec) const {
    if (rec < off || uint32_t(rec - off) >= bytes || (rec - off) % R::size != 0) return -1;
    return (rec - off) / R::size;
  }
};

// ---- Strings and bulk transfers ------------------------------------------
// Length of the NUL-terminated text at seg:off, looking at most `limit` bytes
// (the offset wraps inside the segment).
uint32_t mem_strlen(uint16_t seg, uint16_t off, uint32_t limit = 0x10000);
// The text at p, at most `limit` bytes, without its terminator.
std::string mem_string(farptr p, uint32_t limit = 0x10000);
// True when the n bytes at p equal s.
bool mem_equals(farptr p, const char* s, uint32_t n);
// Writes s and its terminator at p (offset wraps inside the segment).
void mem_put_string(farptr p, const std::string& s);
// Copies n bytes between host memory and the image at p, wrapping the offset
// inside the segment as the DOS program's string instructions did.
void mem_read(farptr p, void* dst, uint32_t n);
void mem_write(farptr p, const void* src, uint32_t n);
void mem_fill(farptr p, uint8_t v, uint32_t n);
// A linear range of the image, cut so that it ends at the image's end.
std::span<uint8_t> mem_span_lin(uint32_t lin, uint32_t n);
// Clears the whole image.
void mem_clear();

// ---- The DOS executable --------------------------------------------------
// Size of the placed load image, 0 before a load placed one.
extern uint32_t mem_image_size;

// Loads KX.EXE or KXSE.EXE into the image at LOAD_SEG, relocates it and checks
// that it is the expected program. On failure `err` holds one message.
bool mem_load_exe(const char* path, char* err, size_t errsize);

// The DOS run-time's "integer divide by 0" error; never returns.
[[noreturn]] void div_error();
