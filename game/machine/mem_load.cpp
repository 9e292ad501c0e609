// Loading the DOS executable: MZ header, EXEPACK unpacking, relocation and
// the identity test, exactly as DOS and the EXEPACK stub would have placed it.
#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "ds/ds_data.h"
#include "ds/ds_machine.h"
#include "platform/host.h"
#include "machine/mem.h"
#include "machine/fatal.h"

namespace {

struct Reloc {
  uint16_t seg;
  uint16_t off;
};

using Bytes = std::vector<uint8_t>;

uint16_t get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

void fail(char* err, size_t errsize, const char* fmt, ...) {
  if (!err || errsize == 0) return;
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(err, errsize, fmt, ap);
  va_end(ap);
}

// Whole-file read. A game folder's executable is a few hundred kilobytes; a
// file far beyond any EXE that DOS could load is refused rather than read.
constexpr long kMaxExeFile = 16L << 20;

bool read_file(const char* path, Bytes& out, std::string& why) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) {
    why = std::strerror(errno);
    return false;
  }
  bool ok = true;
  uint8_t chunk[65536];
  for (;;) {
    size_t n = std::fread(chunk, 1, sizeof chunk, f);
    if (n > 0) {
      if (out.size() + n > size_t(kMaxExeFile)) {
        why = "file too large";
        ok = false;
        break;
      }
      try {
        out.insert(out.end(), chunk, chunk + n);
      } catch (const std::bad_alloc&) {
        why = "out of memory";
        ok = false;
        break;
      }
    }
    if (n < sizeof chunk) {
      if (std::ferror(f)) {
        why = std::strerror(errno ? errno : EIO);
        ok = false;
      }
      break;
    }
  }
  std::fclose(f);
  return ok;
}

enum class Result { ok, not_found, truncated, no_memory, corrupt };

// The packed relocation table follows the stub's own error message: 16 groups
// (segment bases 0x0000, 0x1000, ... 0xF000), each a count and that many offsets.
Result exepack_relocs(const uint8_t* area, size_t len, std::vector<Reloc>& relocs) {
  static const char kStubMessage[] = "Packed file is corrupt";
  constexpr size_t kMsgLen = sizeof kStubMessage - 1;  // 22, no terminator
  if (len <= 21) return Result::not_found;
  size_t pos = 0;
  for (size_t i = 0;; ++i) {
    if (i + kMsgLen > len) return Result::not_found;
    if (std::memcmp(area + i, kStubMessage, kMsgLen) == 0) {
      pos = i + kMsgLen;
      break;
    }
  }
  for (uint32_t group = 0; group < 16; ++group) {
    if (pos + 2 > len) return Result::truncated;
    uint16_t count = get16(area + pos);
    pos += 2;
    if (pos + size_t(count) * 2 > len) return Result::truncated;
    try {
      for (uint16_t k = 0; k < count; ++k, pos += 2) relocs.push_back({uint16_t(group * 0x1000), get16(area + pos)});
    } catch (const std::bad_alloc&) {
      return Result::no_memory;
    }
  }
  return Result::ok;
}

// Unpacks backwards in place, as the EXEPACK stub does: commands are read from
// the end of the packed data and fill the destination from its end.
Result exepack_unpack(const uint8_t* packed, size_t plen, size_t dlen, Bytes& out) {
  try {
    out.assign(std::max(dlen, plen), 0);
  } catch (const std::bad_alloc&) {
    return Result::no_memory;
  }
  uint8_t* buf = out.data();
  std::memcpy(buf, packed, plen);
  size_t s = plen;
  while (s > 0 && buf[s - 1] == 0xFF) --s;  // fill at the end of the packed data
  if (s == 0) return Result::corrupt;
  size_t t = dlen;
  for (;;) {
    if (s <= 2) return Result::corrupt;
    uint8_t k = buf[s - 1];
    size_t n = size_t(buf[s - 3]) | (size_t(buf[s - 2]) << 8);
    if ((k & 0xFE) == 0xB0) {
      if (s <= 3 || t < n) return Result::corrupt;
      uint8_t fill = buf[s - 4];
      s -= 4;
      t -= n;
      std::memset(buf + t, fill, n);
    } else if ((k & 0xFE) == 0xB2) {
      if (s - 3 < n || t < n) return Result::corrupt;
      s = s - 3 - n;
      t -= n;
      std::memmove(buf + t, buf + s, n);
    } else {
      return Result::corrupt;
    }
    if (k & 1) break;
  }
  out.resize(dlen);
  return Result::ok;
}

}  // namespace

bool mem_load_exe(const char* path, char* err, size_t errsize) {
  Bytes file;
  std::string why;
  if (!read_file(path, file, why)) {
    fail(err, errsize, "cannot read %s: %s", path, why.c_str());
    return false;
  }
  if (file.size() <= 27 || file[0] != 'M' || file[1] != 'Z') {
    fail(err, errsize, "%s is not a DOS executable", path);
    return false;
  }
  const uint8_t* hdr = file.data();
  int64_t last = get16(hdr + 0x02);
  int64_t image_end = int64_t(get16(hdr + 0x04)) * 512;
  if (last != 0) image_end -= 512 - last;
  size_t module_end = size_t(std::clamp<int64_t>(image_end, 0, int64_t(file.size())));
  size_t module_start = size_t(get16(hdr + 0x08)) * 16;
  if (module_start >= module_end) {
    fail(err, errsize, "%s: bad MZ header", path);
    return false;
  }
  const uint8_t* module = file.data() + module_start;
  size_t module_len = module_end - module_start;

  // A packed file has the EXEPACK header at its entry point, marked "RB" at
  // +0x10 (18-byte form) or +0x0E (16-byte form). A signature word that lies
  // beyond the module is not there at all.
  size_t h = size_t(get16(hdr + 0x16)) * 16;
  bool packed = false;
  size_t skip = 1;
  if (module_len >= h + 18 && get16(module + h + 0x10) == 0x4252) {
    packed = true;
    skip = get16(module + h + 0x0E);
  } else if (module_len >= h + 16 && get16(module + h + 0x0E) == 0x4252) {
    packed = true;
  }

  std::vector<Reloc> relocs;
  Bytes unpacked;
  const uint8_t* image = module;
  size_t image_len = module_len;
  if (!packed) {
    size_t count = get16(hdr + 0x06);
    size_t table = get16(hdr + 0x18);
    try {
      for (size_t i = 0; i < count; ++i) {
        size_t at = table + i * 4;
        if (at + 4 > file.size()) break;  // the list stops at the end of the file
        relocs.push_back({get16(file.data() + at + 2), get16(file.data() + at)});
      }
    } catch (const std::bad_alloc&) {
      fail(err, errsize, "out of memory");
      return false;
    }
    if (module_len != LOAD_IMAGE_SIZE) {
      fail(err, errsize, "%s: unexpected load image size %u", path, unsigned(module_len));
      return false;
    }
  } else {
    size_t area_len = get16(module + h + 0x06);
    if (area_len > module_len - h) area_len = module_len - h;
    switch (exepack_relocs(module + h, area_len, relocs)) {
      case Result::ok:
        break;
      case Result::not_found:
        fail(err, errsize, "EXEPACK relocation table not found");
        return false;
      case Result::truncated:
        fail(err, errsize, "EXEPACK relocation table truncated");
        return false;
      default:
        fail(err, errsize, "out of memory");
        return false;
    }
    // The packed data end (skip - 1) paragraphs before the EXEPACK header. A
    // skip of 0 or one that reaches before the module's start is corrupt.
    if (skip == 0 || (skip - 1) * 16 > h) {
      fail(err, errsize, "EXEPACK data is corrupt");
      return false;
    }
    size_t plen = h - (skip - 1) * 16;
    size_t dlen = size_t(get16(module + h + 0x0C)) * 16;
    switch (exepack_unpack(module, plen, dlen, unpacked)) {
      case Result::ok:
        break;
      case Result::no_memory:
        fail(err, errsize, "out of memory");
        return false;
      default:
        fail(err, errsize, "EXEPACK data is corrupt");
        return false;
    }
    if (dlen != LOAD_IMAGE_SIZE) {
      fail(err, errsize, "%s: unexpected load image size %u", path, unsigned(dlen));
      return false;
    }
    image = unpacked.data();
    image_len = dlen;
  }

  mem_clear();
  std::span<uint8_t> dst = mem_span_lin(mem_lin(LOAD_SEG, 0), uint32_t(image_len));
  std::memcpy(dst.data(), image, dst.size());
  for (const Reloc& r : relocs) {
    uint32_t l = uint32_t(r.seg) * 16 + r.off;
    if (l + 2 > LOAD_IMAGE_SIZE) continue;
    farptr at = fp_make(uint16_t(LOAD_SEG + (l >> 4)), uint16_t(l & 15));
    far_ww(at, 0, uint16_t(far_rw(at) + LOAD_SEG));
  }
  mem_image_size = LOAD_IMAGE_SIZE;

  // The DOS program's own "nomouse" switch text and RAD_ERED file name.
  bool is_korvex = mem_equals(ds_switch_nomouse.ptr(), "nomo", 4) &&
                   mem_equals(fp_add(ds_switch_nomouse.ptr(), 3), "ouse", 4) &&
                   mem_equals(ds_rad_ered_name.ptr(), "rad_ered", 8);
  if (!is_korvex) {
    fail(err, errsize, "%s is not the expected KX.EXE (Korvex)", path);
    return false;
  }
  return true;
}

[[noreturn]] void div_error() { fatal_error("run-time error R6003\n- integer divide by 0"); }
