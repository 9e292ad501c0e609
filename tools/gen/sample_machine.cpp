// Sample data of the start-up: texts the DOS-side start-up and the loader read.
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
}

}  // namespace kxgen
