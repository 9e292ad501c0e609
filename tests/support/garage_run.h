// Real runs of the program on a fresh sample folder, with the screenshots,
// the WAV copy and the memory image it leaves at its end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gen/kxgen.h"
#include "support/run.h"
#include "support/shots.h"

// Where DGROUP lies in the image the program dumps (KX_IMAGE_DUMP).
inline constexpr uint32_t DGROUP_IN_IMAGE = 0x4E960;

struct ProgramRun {
  RunResult result;
  std::vector<Shot> shots;
  std::vector<int16_t> sound;
  kxgen::Bytes image;
  bool has_image() const { return image.size() > DGROUP_IN_IMAGE + 0x10000; }
  uint8_t byte(uint16_t off) const { return image[DGROUP_IN_IMAGE + off]; }
  uint16_t word(uint16_t off) const { return uint16_t(byte(off) | byte(uint16_t(off + 1)) << 8); }
  int32_t dword(uint16_t off) const { return int32_t(word(off) | uint32_t(word(uint16_t(off + 2))) << 16); }
};

// Runs the program on the virtual clock with the keys KX_KEYS and the extra
// environment entries env ("NAME=value"), snapshots every snapshot_ms.
ProgramRun run_sample_program(const std::vector<std::string>& env, const std::string& keys, int snapshot_ms = 30);
