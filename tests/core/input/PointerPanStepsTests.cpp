#include <gtest/gtest.h>

#include "core/input/PointerPanSteps.h"

namespace corvane {
namespace {

TEST(PointerPanSteps, WholePixelsAwayFromZeroInThePansDirectionWithCarry) {
  PointerPanSteps pan;
  EXPECT_EQ(pan.take({0.3, -0.2}, 1), (std::pair<int64_t, int64_t>{1, -1}));
  EXPECT_NEAR(pan.residue.vertical, -0.7, 1e-12);
  EXPECT_NEAR(pan.residue.horizontal, 0.8, 1e-12);
  // Under the positive vertical bias -0.1 rounds up to zero; under the negative horizontal
  // bias 0.8 rounds down to zero.
  EXPECT_EQ(pan.take({0.6, 0}, 2), (std::pair<int64_t, int64_t>{0, 0}));
  EXPECT_NEAR(pan.residue.vertical, -0.1, 1e-12);
  EXPECT_NEAR(pan.residue.horizontal, 0.8, 1e-12);
}

TEST(PointerPanSteps, NoiseAboveAWholeValueAddsNoPixel) {
  PointerPanSteps pan;
  EXPECT_EQ(pan.take({2.0000000004, 0}, 1).first, 2);
  // A new pan starts over from its own first delta.
  EXPECT_EQ(pan.take({-0.5, 0}, 1).first, -1);
}

}  // namespace
}  // namespace corvane
