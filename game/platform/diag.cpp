// The diagnostic environment variables.
#include "platform/diag.h"

#include <cstdlib>

namespace {

Diagnostics d;
bool loaded = false;

// Unset and empty both give ""; only `given`, when passed, tells a variable set to an empty text
// from an unset one.
std::string text(const char* name, bool* given = nullptr) {
  const char* v = std::getenv(name);
  if (given) *given = v != nullptr;
  return v ? v : "";
}

}  // namespace

void diag_read_env() {
  // The reset first drops values from an earlier read, so a variable removed since then reads as
  // unset.
  d = Diagnostics{};
  d.virtual_clock = !text("KX_VIRTUAL_CLOCK").empty();
  d.snapshot_dir = text("KX_SNAPSHOT_DIR");
  d.snapshot_ms = text("KX_SNAPSHOT_MS");
  d.fps = text("KX_FPS", &d.fps_given);
  // For KX_DEBUG_FPS only whether it is set counts; its text is dropped.
  text("KX_DEBUG_FPS", &d.debug_fps);
  d.keys = text("KX_KEYS", &d.keys_given);
  d.audio_dump = text("KX_AUDIO_DUMP");
  d.image_dump = text("KX_IMAGE_DUMP");
  d.debug_race = text("KX_DEBUG_RACE");
  d.debug_car = text("KX_DEBUG_CAR");
  d.debug_model = text("KX_DEBUG_MODEL", &d.debug_model_given);
  d.debug_opp = text("KX_DEBUG_OPP", &d.debug_opp_given);
  d.debug_ui = text("KX_DEBUG_UI");
  d.debug_garage = text("KX_DEBUG_GARAGE");
  d.enh_trace = text("KX_ENH_TRACE");
  loaded = true;
}

// Reads the environment on the first call when nothing read it yet; later calls return the same
// values until diag_read_env runs again.
const Diagnostics& diag() {
  if (!loaded) diag_read_env();
  return d;
}
