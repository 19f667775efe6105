#pragma once

#include <gtest/gtest.h>

#include "core/run_time_error.h"

namespace loopwright::test {

/// Whether an error is the expected one: the same number, and the same description and
/// message when a whole error is expected.
inline ::testing::AssertionResult IsRunTimeError(const RunTimeError& actual, ErrorNumber expected) {
  if (actual.Kind() == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "run-time error " << actual.Number() << " (" << actual.Description()
         << "), expected number " << static_cast<int>(expected);
}

inline ::testing::AssertionResult IsRunTimeError(const RunTimeError& actual,
                                                 const RunTimeError& expected) {
  if (actual.Kind() == expected.Kind() && actual.Description() == expected.Description() &&
      actual.Message() == expected.Message()) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "run-time error " << actual.Number() << " (" << actual.Description() << "), expected "
         << expected.Number() << " (" << expected.Description() << ")";
}

}  // namespace loopwright::test

/// Expects the statement to raise the program's run-time error: `expected` is an
/// ErrorNumber, or a whole RunTimeError from its factory when the description matters too.
#define EXPECT_RUN_TIME_ERROR(statement, expected)                                               \
  do {                                                                                           \
    try {                                                                                        \
      statement;                                                                                 \
      ADD_FAILURE() << "no run-time error from " #statement;                                     \
    } catch (const ::loopwright::RunTimeError& run_time_error) {                                 \
      EXPECT_TRUE(::loopwright::test::IsRunTimeError(run_time_error, (expected))) << #statement; \
    }                                                                                            \
  } while (false)
