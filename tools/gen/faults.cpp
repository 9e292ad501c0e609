// Broken executables for every failure path of the loader.
#include "gen/bytes_le.h"
#include "gen/kxgen.h"

namespace kxgen {

// Each fault is listed with a short name and the message paired with it, and several faults share
// one message, so the name is what tells two cases apart.
const std::vector<FaultCase> exe_faults = {
    {ExeFault::too_short, "too-short", "%s is not a DOS executable"},
    {ExeFault::not_mz, "not-mz", "%s is not a DOS executable"},
    {ExeFault::bad_header, "bad-header", "%s: bad MZ header"},
    {ExeFault::size_plus_one, "size-plus-one", "%s: unexpected load image size 284049"},
    {ExeFault::no_stub_message, "no-stub-message", "EXEPACK relocation table not found"},
    {ExeFault::reloc_truncated, "reloc-truncated", "EXEPACK relocation table truncated"},
    {ExeFault::all_fill, "all-fill", "EXEPACK data is corrupt"},
    {ExeFault::bad_command, "bad-command", "EXEPACK data is corrupt"},
    {ExeFault::copy_underrun, "copy-underrun", "EXEPACK data is corrupt"},
    {ExeFault::skip_zero, "skip-zero", "EXEPACK data is corrupt"},
    {ExeFault::rb_both, "rb-both", "EXEPACK data is corrupt"},
    {ExeFault::wrong_dest_len, "wrong-dest-len", "%s: unexpected load image size 284064"},
    {ExeFault::wrong_identity, "wrong-identity", "%s is not the expected KX.EXE (Korvex)"},
    {ExeFault::wrong_data_name, "wrong-data-name", "%s is not the expected KX.EXE (Korvex)"},
};

namespace {

// Builds a fresh sample image on each call, so a case can patch its own copy without touching the
// others.
GameImage sample() {
  GameImage img;
  sample_game(img);
  return img;
}

// Packs the given bytes with the sample's relocations but lets the caller choose the destination
// size in paragraphs.
Bytes packed_with(const Bytes& data, uint16_t dest_paras, ExeOptions opt = {}) {
  return build_packed_exe(data, sample().relocs(), dest_paras, opt).bytes;
}
}  // namespace

Bytes faulty_exe(ExeFault fault) {
  // The image size in 16-byte paragraphs, which the packed-data cases declare as their
  // destination.
  const uint16_t kParas = IMAGE_SIZE / 16;
  switch (fault) {
    case ExeFault::too_short: {
      Bytes b = build_exe(sample()).bytes;
      // 27 bytes is one short of the 28-byte file built in the bad-header case.
      b.resize(27);
      return b;
    }
    case ExeFault::not_mz: {
      Bytes b = build_exe(sample()).bytes;
      b[0] = 'Z';
      b[1] = 'M';
      return b;
    }
    case ExeFault::bad_header: {
      // 28 bytes whose header size reaches the end of the file.
      Bytes b(28, 0);
      b[0] = 'M';
      b[1] = 'Z';
      // A 2-paragraph header is 32 bytes, four more than the 28-byte file holds.
      put16(b, 0x02, 28);
      put16(b, 0x04, 1);
      put16(b, 0x08, 2);
      return b;
    }
    case ExeFault::size_plus_one: {
      ExeFile f = build_exe(sample(), {Packing::none, 1});
      f.bytes.push_back(0);
      // Rewrites the last-page byte count and page count so the header agrees with the longer
      // file; for example, a 513-byte file gives 1 and 2.
      put16(f.bytes, 0x02, uint16_t(f.bytes.size() % 512));
      put16(f.bytes, 0x04, uint16_t((f.bytes.size() + 511) / 512));
      return f.bytes;
    }
    case ExeFault::no_stub_message: {
      ExeFile f = build_exe(sample());
      f.bytes[f.message + 16] = '0';  // "Packed file is c0rrupt"
      return f.bytes;
    }
    case ExeFault::reloc_truncated: {
      ExeFile f = build_exe(sample());
      // The EXEPACK area ends a few bytes into the relocation table.
      put16(f.bytes, f.exepack_header + 0x06, uint16_t(f.reloc_table - f.exepack_header + 5));
      return f.bytes;
    }
    case ExeFault::all_fill:
      return packed_with(Bytes(32, 0xFF), kParas);
    case ExeFault::bad_command:
      return packed_with({0x00, 0x10, 0x00, 0xB5}, kParas);
    case ExeFault::copy_underrun:
      // These two inputs differ only in their last byte.
      return packed_with({0x00, 0x10, 0x00, 0xB3}, kParas);
    case ExeFault::skip_zero:
      return build_exe(sample(), {Packing::exepack18, 0}).bytes;
    case ExeFault::rb_both: {
      ExeFile f = build_exe(sample(), {Packing::exepack18, 1});
      put16(f.bytes, f.exepack_header + 0x0E, 0x4252);
      return f.bytes;
    }
    case ExeFault::wrong_dest_len:
      // Compresses the real image but declares one paragraph more than it fills.
      return packed_with(exepack_compress(sample().image()), kParas + 1);
    case ExeFault::wrong_identity: {
      GameImage img = sample();
      // The count 7 covers the six letters and the literal's terminating zero.
      img.ds_patch(0x0266, "nomice", 7);
      return build_exe(img).bytes;
    }
    case ExeFault::wrong_data_name: {
      GameImage img = sample();
      img.ds_patch(0x4E0A, "rad_erex", 8);
      return build_exe(img).bytes;
    }
  }
  // Reached only by a value outside the listed cases, which gets an empty buffer.
  return {};
}

}  // namespace kxgen
