/*
 * Checks that Result holds either a value or a Failure with its reason and errno, that Status is
 * the form without a value, and how WithReason puts a reason after a fixed message line.
 */
#include "platform/Result.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace orbeko {
namespace {

TEST(ResultTest, HoldsTheValueOrTheFailure) {
  const Result<int> seven = 7;
  ASSERT_TRUE(seven);
  EXPECT_EQ(*seven, 7);

  const Result<int> refused = Failure{"cannot open /dev/hidraw3: Permission denied", EACCES};
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().reason, "cannot open /dev/hidraw3: Permission denied");
  EXPECT_EQ(refused.error().error, EACCES);

  // A default-built Status counts as success.
  EXPECT_TRUE(Status());
  const Status failed = Failure{"the mouse is not open", 0};
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().reason, "the mouse is not open");
}

struct ReasonCase {
  const char* text;
  const char* reason;
  const char* line;
};

TEST(ResultTest, TheReasonFollowsTheFixedTextOnItsLine) {
  const ReasonCase cases[] = {
      {"write mousekey metix fail.\n", "hidraw: Broken pipe", "write mousekey metix fail. (hidraw: Broken pipe)"},
      {"Write mouse DPI failed.\n", "", "Write mouse DPI failed."},
      {"a.cfg is an invaild Profile!", "No such file or directory",
       "a.cfg is an invaild Profile! (No such file or directory)"},
      {"", "why", " (why)"},
  };
  // WithReason drops one trailing newline and adds the reason in brackets after a space; an empty
  // reason adds nothing, and an empty text still gets the leading space.
  for (const ReasonCase& c : cases) EXPECT_EQ(WithReason(c.text, c.reason), c.line) << c.text;
}

}  // namespace
}  // namespace orbeko
