// Sample data of the start-up: texts the DOS-side start-up and the loader read.
#include <string>
#include <utility>

#include "gen/sample_parts.h"

namespace kxgen {

void sample_machine(GameImage& img) {
  // The DOS program's switches, one after the other as the start-up compares them.
  img.ds_text(0x0264, "1", "switch \"1\"");
  img.ds_text(0x0266, "nomouse", "switch \"nomouse\"");
  img.ds_text(0x026E, "demo", "switch \"demo\"");
  img.ds_text(0x0273, "auto", "switch \"auto\"");
  img.ds_text(0x0278, "nouemem", "switch \"nouemem\"");
  // The data file's name, read by the identity test.
  img.ds_text(0x4E0A, "rad_ered", "RAD_ERED file name");
  img.ds_text(0x4BEE, "Out of memory. The garage is full.", "out-of-memory text");

  // The video driver's vector block: far pointers to the driver's code.
  static const uint16_t kDriver[15][2] = {
      {0x21A0, 0x1862}, {0x21A0, 0x223B}, {0x21A0, 0x1CD5}, {0x21A0, 0x113A}, {0x0E6C, 0x0175},
      {0x21A0, 0x16DC}, {0x21A0, 0x1508}, {0x0F38, 0x0B2D}, {0x0F38, 0x0B3F}, {0x21A0, 0x25D9},
      {0x21A0, 0x1722}, {0x21A0, 0x28EC}, {0x21A0, 0x23BC}, {0x2645, 0x0034}, {0x2645, 0x00E7},
  };
  for (int i = 0; i < 15; ++i)
    img.ds_far_ptr(uint16_t(0x5BD0 + 4 * i), kDriver[i][0], kDriver[i][1], "video driver vector " + std::to_string(i));

  // The run-time's table from DOS error codes to its error numbers (our own choice of numbers).
  Bytes errno_map(0x59, 22);
  errno_map[0] = 0;
  for (auto [dos, e] : {std::pair{2, 2}, {3, 2}, {4, 24}, {5, 13}, {6, 9}, {8, 12}, {9, 12}, {12, 22}, {18, 2}})
    errno_map[dos] = uint8_t(e);
  img.ds_bytes(0x6352, errno_map, "DOS error code to error number table");
}

}  // namespace kxgen
