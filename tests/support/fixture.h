// The base of every test fixture.
#pragma once

#include <gtest/gtest.h>

#include "common/process_reset.h"

// Every test starts from the process reset.
class KxTest : public testing::Test {
 protected:
  void SetUp() override { process_reset(); }
};

template <typename P>
class KxTestWithParam : public KxTest, public testing::WithParamInterface<P> {};
