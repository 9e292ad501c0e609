// Writing MZ executables, unpacked or EXEPACK-packed, from a GameImage.
#include <algorithm>
#include <cstring>

#include "gen/bytes_le.h"
#include "gen/kxgen.h"

namespace kxgen {

namespace {


constexpr uint8_t kFill = 0xB0, kCopy = 0xB2, kLast = 0x01;
constexpr size_t kMaxCount = 0xFFFF;
constexpr size_t kMinRun = 5;  // a fill costs four bytes

// Our own entry code for the EXEPACK area: placeholder instructions (the game
// program never runs them) before the message that marks the relocation table.
const uint8_t kStubCode[] = {0x8C, 0xC0, 0x05, 0x10, 0x00, 0x0E, 0x1F, 0xFC, 0x90, 0x90, 0xCB, 0x90};
const char kStubMessage[] = "Packed file is corrupt";

// MZ header of 0x1C bytes for a file whose load module starts at `paras` x 16.
Bytes mz_header(size_t file_size, uint16_t relocs, uint16_t paras, uint16_t cs, uint16_t ip) {
  Bytes h(size_t(paras) * 16, 0);
  h[0] = 'M';
  h[1] = 'Z';
  put16(h, 0x02, uint16_t(file_size % 512));
  put16(h, 0x04, uint16_t((file_size + 511) / 512));
  put16(h, 0x06, relocs);
  put16(h, 0x08, paras);
  put16(h, 0x0A, 0x0100);               // minimum extra paragraphs
  put16(h, 0x0C, 0xFFFF);               // maximum extra paragraphs
  put16(h, 0x0E, DGROUP_REL + 0x0800);  // SS: a stack above DGROUP's data
  put16(h, 0x10, 0x0800);               // SP
  put16(h, 0x14, ip);
  put16(h, 0x16, cs);
  put16(h, 0x18, 0x1C);
  return h;
}

}  // namespace

Bytes exepack_compress(const Bytes& image) {
  // Commands are generated from the end of the image towards its start, in the
  // order the unpacker runs them; the stream holds them in reverse.
  std::vector<Bytes> commands;
  size_t t = image.size();
  while (t > 0) {
    size_t run = 1;
    while (run < t && run < kMaxCount && image[t - 1 - run] == image[t - 1]) ++run;
    Bytes c;
    if (run >= kMinRun) {
      c.push_back(image[t - 1]);
      add16(c, uint16_t(run));
      c.push_back(kFill);
      t -= run;
    } else {
      // Literal bytes up to the next run worth a fill.
      size_t start = t;
      while (start > 0 && t - start < kMaxCount) {
        size_t r = 1;
        while (r < start && r < kMinRun && image[start - 1 - r] == image[start - 1]) ++r;
        if (r >= kMinRun) break;
        --start;
      }
      if (start == t) start = t - 1;
      c.assign(image.begin() + long(start), image.begin() + long(t));
      add16(c, uint16_t(t - start));
      c.push_back(kCopy);
      t = start;
    }
    commands.push_back(std::move(c));
  }
  // The unpacker reads and writes one buffer: before each command, the packed
  // bytes still to read must lie below the destination still to write.
  size_t s = 0, d = image.size();
  for (const Bytes& c : commands) s += c.size();
  for (const Bytes& c : commands) {
    if (d < s) throw std::logic_error("image does not unpack in place");
    size_t n = size_t(c[c.size() - 3]) | (size_t(c[c.size() - 2]) << 8);
    s -= c.size();
    d -= n;
  }
  Bytes out;
  for (size_t i = commands.size(); i-- > 0;) {
    if (i == commands.size() - 1) commands[i].back() |= kLast;  // reaches the start of the image
    out.insert(out.end(), commands[i].begin(), commands[i].end());
  }
  return out;
}

Bytes exepack_reloc_table(const std::vector<Reloc>& relocs) {
  Bytes t;
  for (uint32_t g = 0; g < 16; ++g) {
    std::vector<uint16_t> offs;
    for (const Reloc& r : relocs)
      if ((r.lin >> 16) == g) offs.push_back(uint16_t(r.lin));
    std::sort(offs.begin(), offs.end());
    add16(t, uint16_t(offs.size()));
    for (uint16_t o : offs) add16(t, o);
  }
  return t;
}

ExeFile build_exe(const GameImage& img, const ExeOptions& opt) {
  ExeFile f;
  const Bytes& image = img.image();
  const auto& relocs = img.relocs();
  if (opt.packing == Packing::none) {
    uint16_t paras = uint16_t((0x1C + relocs.size() * 4 + 15) / 16);
    size_t size = size_t(paras) * 16 + image.size();
    // Entry point in the invented code area; it holds no "RB" signature.
    Bytes b = mz_header(size, uint16_t(relocs.size()), paras, 0x0010, 0x0000);
    for (size_t i = 0; i < relocs.size(); ++i) {
      put16(b, 0x1C + i * 4, uint16_t(relocs[i].lin & 0xFFFF));
      put16(b, 0x1C + i * 4 + 2, uint16_t((relocs[i].lin >> 16) << 12));
    }
    f.module_start = b.size();
    f.reloc_table = 0x1C;
    b.insert(b.end(), image.begin(), image.end());
    f.bytes = std::move(b);
    return f;
  }

  return build_packed_exe(exepack_compress(image), relocs, uint16_t(image.size() / 16), opt);
}

ExeFile build_packed_exe(Bytes packed, const std::vector<Reloc>& relocs, uint16_t dest_paras, const ExeOptions& opt) {
  ExeFile f;
  f.packed_len = packed.size();
  bool form18 = opt.packing == Packing::exepack18;
  size_t skip = form18 ? opt.skip : 1;
  // The packed data are filled with 0xFF to a paragraph, then skip - 1 more paragraphs.
  size_t h = (packed.size() + 15) / 16 * 16 + (skip >= 1 ? skip - 1 : 0) * 16;
  packed.resize(h, 0xFF);

  size_t header_len = form18 ? 18 : 16;
  Bytes area(header_len, 0);
  area.insert(area.end(), kStubCode, kStubCode + sizeof kStubCode);
  size_t message_at = area.size();
  area.insert(area.end(), kStubMessage, kStubMessage + sizeof kStubMessage - 1);
  Bytes table = exepack_reloc_table(relocs);
  size_t table_at = area.size();
  area.insert(area.end(), table.begin(), table.end());
  put16(area, 0x00, 0x0000);                 // real IP
  put16(area, 0x02, 0x0010);                 // real CS
  put16(area, 0x04, 0x0000);                 // memory start (set when run)
  put16(area, 0x06, uint16_t(area.size()));  // EXEPACK size
  put16(area, 0x08, 0x0800);                 // real SP
  put16(area, 0x0A, DGROUP_REL + 0x0800);    // real SS
  put16(area, 0x0C, dest_paras);             // destination length in paragraphs
  if (form18) {
    put16(area, 0x0E, uint16_t(skip));
    put16(area, 0x10, 0x4252);
  } else {
    put16(area, 0x0E, 0x4252);
  }

  const uint16_t paras = 2;
  size_t size = size_t(paras) * 16 + packed.size() + area.size();
  Bytes b = mz_header(size, 0, paras, uint16_t(h / 16), uint16_t(header_len));
  f.module_start = b.size();
  f.exepack_header = f.module_start + h;
  f.message = f.exepack_header + message_at;
  f.reloc_table = f.exepack_header + table_at;
  b.insert(b.end(), packed.begin(), packed.end());
  b.insert(b.end(), area.begin(), area.end());
  f.bytes = std::move(b);
  return f;
}

}  // namespace kxgen
