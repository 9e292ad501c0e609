/*
 * Loads the sample game's executable through sample_load and fails the test on any message.
 */
#include "support/sample.h"

#include <gtest/gtest.h>

#include "common/sample_start.h"

std::string load_game_image(const kxgen::GameImage& img, const kxgen::ExeOptions& opt) { return sample_load(img, opt); }

void load_sample_game() {
  kxgen::GameImage img;
  kxgen::sample_game(img);
  ASSERT_EQ(sample_load(img), "");
}
