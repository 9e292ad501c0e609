// DOS services: the program segment prefix, memory control blocks and files.
#include "machine/dos.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "platform/host.h"
#include "machine/vmem.h"
#include "machine/fatal.h"

namespace {

// ---- Memory control blocks ---------------------------------------------------

constexpr uint8_t MCB_MORE = 'M', MCB_LAST = 'Z';

uint8_t mcb_type(uint16_t m) { return mem_rb(m, 0); }
uint16_t mcb_owner(uint16_t m) { return mem_rw(m, 1); }
uint16_t mcb_size(uint16_t m) { return mem_rw(m, 3); }
void mcb_set(uint16_t m, uint8_t type, uint16_t owner, uint16_t size) {
  mem_wb(m, 0, type);
  mem_ww(m, 1, owner);
  mem_ww(m, 3, size);
}

[[noreturn]] void mcb_corrupt(uint16_t m) { fatal_error("memory control block chain is corrupt at %04X", m); }

// The MCB after m. Every walk goes through here: a chain that leaves
// conventional memory or meets a damaged header stops the program.
uint16_t mcb_next(uint16_t m) {
  uint32_t next = uint32_t(m) + mcb_size(m) + 1;
  if (next >= DOS_MEM_TOP) mcb_corrupt(m);
  uint8_t t = mcb_type(uint16_t(next));
  if (t != MCB_MORE && t != MCB_LAST) mcb_corrupt(uint16_t(next));
  return uint16_t(next);
}

// Absorbs the free blocks that follow m.
void mcb_join(uint16_t m) {
  while (mcb_type(m) == MCB_MORE) {
    uint16_t n = mcb_next(m);
    if (mcb_owner(n) != 0) break;
    mcb_set(m, mcb_type(n), mcb_owner(m), uint16_t(mcb_size(m) + mcb_size(n) + 1));
  }
}

void mcb_split(uint16_t m, uint16_t n) {
  uint16_t size = mcb_size(m);
  if (n >= size) return;
  uint16_t rest = uint16_t(m + n + 1);
  mcb_set(rest, mcb_type(m), 0, uint16_t(size - n - 1));
  mcb_set(m, MCB_MORE, mcb_owner(m), n);
  mcb_join(rest);
}

// ---- Files -------------------------------------------------------------------

enum HandleState : uint8_t { FREE = 0, RESERVED = 1, OPEN = 2 };
struct Handle {
  HandleState state = FREE;
  std::FILE* file = nullptr;
  // The last transfer was a read. A C stream needs a seek between a read and
  // a write (DOS handles do not), so the next write seeks to where it is.
  bool reading = false;
};
Handle handles[DOS_HANDLES];
bool handles_ready = false;

// The tests' failure, armed by dos_fault_set.
struct Seam {
  DosFault fault = DosFault::none;
  int k = 0, writes = 0;
} seam;

// True (once) when the armed failure is this one.
bool seam_hits(DosFault f) {
  if (seam.fault != f) return false;
  seam = {};
  return true;
}

// The armed write failure when this write is the k-th: write or short_write.
DosFault seam_write() {
  if (seam.fault != DosFault::write && seam.fault != DosFault::short_write) return DosFault::none;
  if (++seam.writes < seam.k) return DosFault::none;
  const DosFault f = seam.fault;
  seam = {};
  return f;
}

void handles_prepare() {
  if (handles_ready) return;
  for (int i = 0; i < 5; ++i) handles[i].state = RESERVED;  // the standard handles
  handles_ready = true;
}

uint16_t dos_fail(uint16_t code) {
  ds_doserrno.set(code);
  ds_errno.set(uint16_t(int16_t(ds_dos_errno_map.get(code))));
  return code;
}

Handle* open_handle(uint16_t h) {
  handles_prepare();
  if (h >= DOS_HANDLES || handles[h].state != OPEN) return nullptr;
  return &handles[h];
}

// The last component of a DOS name: the game reads and writes only files of
// its own folder, so drive and folders are dropped.
std::string reduce_name(const std::string& s) {
  size_t cut = s.find_last_of("/\\:");
  return cut == std::string::npos ? s : s.substr(cut + 1);
}

// The game file's path on disk, found in any case (or the path to create).
bool game_path(const std::string& name, bool create, std::string& out) {
  char* p = host_game_path(name.c_str(), create);
  if (!p) return false;
  out = p;
  host_free(p);
  return true;
}

bool is_regular(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

uint16_t open_file(const std::string& name, bool create, const char* mode, uint16_t* handle) {
  handles_prepare();
  int h = -1;
  for (int i = 0; i < DOS_HANDLES && h < 0; ++i)
    if (handles[i].state == FREE) h = i;
  if (h < 0) return dos_fail(DOS_TOO_MANY_FILES);
  const uint16_t not_there = create ? DOS_ACCESS_DENIED : DOS_FILE_NOT_FOUND;
  std::string base = reduce_name(name);
  if (base.empty()) return dos_fail(DOS_FILE_NOT_FOUND);
  if (base == "." || base == "..") return dos_fail(not_there);
  std::string path;
  if (!game_path(base, create, path)) return dos_fail(DOS_FILE_NOT_FOUND);
  std::error_code ec;
  bool exists = std::filesystem::exists(path, ec);
  if (exists && !is_regular(path)) return dos_fail(not_there);
  std::FILE* f = std::fopen(path.c_str(), mode);
  if (!f) return dos_fail(not_there);
  handles[h] = {OPEN, f, false};
  *handle = uint16_t(h);
  return DOS_OK;
}

}  // namespace

void dos_init() {
  // The first MCB spans all memory from the PSP to 0xA000, then the program's
  // block is cut down to end with DGROUP.
  mcb_set(FIRST_MCB_SEG, MCB_LAST, PSP_SEG, uint16_t(DOS_MEM_TOP - PSP_SEG));
  dos_mem_resize(PSP_SEG, uint16_t(PROGRAM_END_SEG - PSP_SEG));

  mem_fill(fp_make(PSP_SEG, 0), 0, 0x100);
  mem_wb(PSP_SEG, 0, 0xCD);  // INT 20h
  mem_wb(PSP_SEG, 1, 0x20);
  mem_ww(PSP_SEG, 2, PROGRAM_END_SEG);
  ds_psp_seg.set(PSP_SEG);
  ds_dos_major.set(5);
  ds_dos_minor.set(0);
  mem_fill(ds_ptr(DS_BSS_START), 0, DS_BSS_END - DS_BSS_START);
  ds_doserrno.set(0);
  ds_errno.set(0);
  dos_heap_init();
  dos_close_all();
}

uint16_t dos_mem_resize(uint16_t segment, uint16_t paragraphs) {
  if (segment < PSP_SEG || segment >= DOS_MEM_TOP) return DOS_INVALID_BLOCK;
  uint16_t m = uint16_t(segment - 1);
  uint8_t t = mcb_type(m);
  if ((t != MCB_MORE && t != MCB_LAST) || mcb_owner(m) == 0) return DOS_INVALID_BLOCK;
  if (paragraphs > mcb_size(m)) {
    uint32_t room = mcb_size(m);
    for (uint16_t n = m; mcb_type(n) == MCB_MORE;) {
      n = mcb_next(n);
      if (mcb_owner(n) != 0) break;
      room += uint32_t(mcb_size(n)) + 1;
    }
    if (room < paragraphs) return DOS_NO_MEMORY;
    mcb_join(m);
  }
  mcb_split(m, paragraphs);
  return DOS_OK;
}

uint16_t dos_mem_alloc_first_fit(uint16_t paragraphs, uint16_t owner) {
  for (uint16_t m = FIRST_MCB_SEG;;) {
    uint8_t t = mcb_type(m);
    if (t != MCB_MORE && t != MCB_LAST) mcb_corrupt(m);
    if (mcb_owner(m) == 0) {
      mcb_join(m);
      if (mcb_size(m) >= paragraphs) {
        mcb_split(m, paragraphs);
        mem_ww(m, 1, owner);
        return uint16_t(m + 1);
      }
    }
    if (mcb_type(m) == MCB_LAST) return 0;
    m = mcb_next(m);
  }
}

// ---- Files ----------------------------------------------------------------------

// DOS names in the image are at most a path's length; longer texts are cut there.
static std::string dos_name(farptr name) { return mem_string(name, 256); }

uint16_t dos_open(farptr name, uint16_t mode, uint16_t* handle) {
  return dos_open_path(dos_name(name).c_str(), mode, handle);
}

uint16_t dos_open_path(const char* name, uint16_t mode, uint16_t* handle) {
  switch (mode & 7) {
    case 0:
      return open_file(name, false, "rb", handle);
    case 1:
    case 2:
      return open_file(name, false, "r+b", handle);
    default:
      return dos_fail(DOS_INVALID_ACCESS);
  }
}

uint16_t dos_creat(farptr name, uint16_t, uint16_t* handle) { return dos_creat_path(dos_name(name).c_str(), handle); }

uint16_t dos_creat_path(const char* name, uint16_t* handle) { return open_file(name, true, "w+b", handle); }

uint16_t dos_read(uint16_t handle, farptr buffer, uint16_t count, uint16_t* done) {
  Handle* h = open_handle(handle);
  if (!h) return dos_fail(DOS_INVALID_HANDLE);
  size_t n = 0;
  if (fp_is_video(buffer)) {
    std::vector<uint8_t> tmp(count);
    n = std::fread(tmp.data(), 1, count, h->file);
    for (size_t i = 0; i < n; ++i) vmem_wb(uint16_t(fp_video_off(buffer) + i), tmp[i]);
  } else {
    std::span<uint8_t> dst = mem_span_lin(fp_lin(buffer), count);
    n = std::fread(dst.data(), 1, dst.size(), h->file);
  }
  h->reading = true;
  *done = uint16_t(n);
  return DOS_OK;
}

uint16_t dos_write(uint16_t handle, farptr buffer, uint16_t count, uint16_t* done) {
  Handle* h = open_handle(handle);
  if (!h) return dos_fail(DOS_INVALID_HANDLE);
  if (h->reading) {
    h->reading = false;
    if (std::fseek(h->file, 0, SEEK_CUR) != 0) return dos_fail(DOS_ACCESS_DENIED);
  }
  const DosFault fault = seam_write();
  if (fault == DosFault::write) return dos_fail(DOS_ACCESS_DENIED);
  if (fault == DosFault::short_write) count = uint16_t(count / 2);
  size_t want, n;
  if (fp_is_video(buffer)) {
    std::vector<uint8_t> tmp(count);
    for (size_t i = 0; i < count; ++i) tmp[i] = vmem_rb(uint16_t(fp_video_off(buffer) + i));
    want = count;
    n = std::fwrite(tmp.data(), 1, count, h->file);
  } else {
    std::span<uint8_t> src = mem_span_lin(fp_lin(buffer), count);
    want = src.size();
    n = std::fwrite(src.data(), 1, src.size(), h->file);
  }
  *done = uint16_t(n);
  // A short write, or data that never reach the file, is a failed write: a
  // saved game or the hall of fame must not be taken for written when it is not.
  bool failed = (n < want && std::ferror(h->file)) || std::fflush(h->file) != 0;
  if (failed) {
    std::clearerr(h->file);
    return dos_fail(DOS_ACCESS_DENIED);
  }
  return DOS_OK;
}

uint16_t dos_close(uint16_t handle) {
  handles_prepare();
  if (handle >= DOS_HANDLES || handles[handle].state == FREE) return dos_fail(DOS_INVALID_HANDLE);
  Handle& h = handles[handle];
  bool failed = h.state == OPEN && std::fclose(h.file) != 0;
  h = {};
  failed = seam_hits(DosFault::close) || failed;
  return failed ? dos_fail(DOS_ACCESS_DENIED) : uint16_t(DOS_OK);
}

uint16_t dos_commit(uint16_t handle) {
  Handle* h = open_handle(handle);
  if (!h) return dos_fail(DOS_INVALID_HANDLE);
  if (seam_hits(DosFault::commit) || std::fflush(h->file) != 0) return dos_fail(DOS_ACCESS_DENIED);
#ifdef _WIN32
  const bool synced = _commit(_fileno(h->file)) == 0;
#else
  const bool synced = fsync(fileno(h->file)) == 0;
#endif
  return synced ? uint16_t(DOS_OK) : dos_fail(DOS_ACCESS_DENIED);
}

uint16_t dos_read_buffer(uint16_t handle, std::span<uint8_t> to, uint16_t* done) {
  Handle* h = open_handle(handle);
  if (!h) return dos_fail(DOS_INVALID_HANDLE);
  const size_t n = std::fread(to.data(), 1, std::min<size_t>(to.size(), 0xFFFF), h->file);
  h->reading = true;
  *done = uint16_t(n);
  return std::ferror(h->file) ? dos_fail(DOS_ACCESS_DENIED) : uint16_t(DOS_OK);
}

std::string dos_replace_temp_name(const char* name) {
  const std::string base = reduce_name(name);
  return base.substr(0, base.find('.')) + ".$$$";
}

DosReplace dos_replace_file(const char* name, std::span<const DosChunk> chunks) {
  const std::string temp = dos_replace_temp_name(name);
  uint16_t h = 0;
  if (dos_creat_path(temp.c_str(), &h) != DOS_OK) return DOS_REPLACE_NO_TEMP;
  bool ok = true;
  for (const DosChunk& c : chunks) {
    uint16_t done = 0;
    if (dos_write(h, c.data, c.count, &done) != DOS_OK || done != c.count) {
      ok = false;
      break;
    }
  }
  ok = ok && dos_commit(h) == DOS_OK;
  ok = dos_close(h) == DOS_OK && ok;
  ok = ok && dos_rename_path(temp.c_str(), reduce_name(name).c_str()) == DOS_OK;
  if (ok) return DOS_REPLACED;
  dos_remove_path(temp.c_str());
  return DOS_REPLACE_FAILED;
}

int16_t dos_remove(farptr name) { return dos_remove_path(dos_name(name).c_str()); }

int16_t dos_remove_path(const char* name) {
  std::string base = reduce_name(name);
  std::string path;
  if (base.empty() || base == "." || base == ".." || !game_path(base, false, path) || !is_regular(path)) {
    dos_fail(DOS_FILE_NOT_FOUND);
    return -1;
  }
  if (std::remove(path.c_str()) != 0) {
    dos_fail(DOS_ACCESS_DENIED);
    return -1;
  }
  return 0;
}

uint16_t dos_rename_path(const char* from, const char* to) {
  if (seam_hits(DosFault::rename)) return dos_fail(DOS_ACCESS_DENIED);
  std::string a = reduce_name(from), b = reduce_name(to), pa, pb;
  if (a.empty() || a == "." || a == ".." || !game_path(a, false, pa) || !is_regular(pa))
    return dos_fail(DOS_FILE_NOT_FOUND);
  if (b.empty() || b == "." || b == ".." || !game_path(b, true, pb)) return dos_fail(DOS_ACCESS_DENIED);
  std::error_code ec;
  if (std::filesystem::exists(pb, ec) && !is_regular(pb)) return dos_fail(DOS_ACCESS_DENIED);
  std::filesystem::rename(pa, pb, ec);
  return ec ? dos_fail(DOS_ACCESS_DENIED) : uint16_t(DOS_OK);
}

uint16_t lib_seek(uint16_t handle, uint32_t offset) {
  // The seek's failures set the error number to the DOS code itself, without
  // the mapping table.
  auto fail = [](uint16_t code) {
    ds_doserrno.set(code);
    ds_errno.set(ds_doserrno.get());
    return code;
  };
  Handle* h = open_handle(handle);
  if (!h) return fail(DOS_INVALID_HANDLE);
  if (std::fseek(h->file, long(offset), SEEK_SET) != 0) return fail(DOS_SEEK_ERROR);
  return DOS_OK;
}

void dos_getdrive(uint16_t* drive) { *drive = 3; }

void dos_close_all() {
  for (Handle& h : handles) {
    if (h.state == OPEN) std::fclose(h.file);
    h = {};
  }
  handles_ready = false;
  seam = {};
}

void dos_fault_set(DosFault fault, int k) { seam = {fault, k, 0}; }
