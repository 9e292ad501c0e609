/*
 * Writes a fresh sample folder, runs the real program on it under the virtual clock with snapshot,
 * WAV and image dumps switched on, and gathers the screenshots, samples and memory image it leaves
 * into a ProgramRun.
 */
#include "support/garage_run.h"

ProgramRun run_sample_program(const std::vector<std::string>& env, const std::string& keys, int snapshot_ms) {
  TempDir game, snaps;
  ProgramRun r;
  // If the folder cannot be written, the run is skipped and r keeps exit_code -1 and empty data.
  if (!kxgen::write_sample_folder(game.path(), {})) return r;
  const std::string wav = game.file("run.wav"), dump = game.file("image.bin");
  std::vector<std::string> e = {"KX_VIRTUAL_CLOCK=1",
                                "KX_SNAPSHOT_DIR=" + snaps.path(),
                                "KX_SNAPSHOT_MS=" + std::to_string(snapshot_ms),
                                "KX_AUDIO_DUMP=" + wav,
                                "KX_IMAGE_DUMP=" + dump,
                                "KX_KEYS=" + keys};
  // run_program applies entries in order and drops earlier ones of the same name, so a caller's
  // entry overrides these defaults.
  e.insert(e.end(), env.begin(), env.end());
  r.result = run_program(KX_PROGRAM, {"--game-dir", game.path()}, e);
  r.shots = load_shots(snaps.path());
  r.sound = wav_samples(wav);
  r.image = kxgen::read_file(dump);
  return r;
}
