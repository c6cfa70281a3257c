#pragma once
// Component-wise closeness of two vectors, reported as three expectations.

#include <gtest/gtest.h>

#include "engine/math/math.h"

namespace sb::test {

inline void ExpectNear(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

}  // namespace sb::test
