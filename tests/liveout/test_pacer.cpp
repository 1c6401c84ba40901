/*
 * Steps a pacer through made-up times, with no real clock or sleep. Offer hands in a new frame and
 * Poll asks whether anything is due; both answer true when a frame goes out at that time. The
 * calls in a test build on each other, because a send moves the time from which the next is
 * counted.
 */
#include "liveout/pacer.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

const TTime T0 = TTime() + 1h;

TEST(Pacer, SendsAtMostOneFramePerPeriodAndTheNewestWithinIt) {
  TPacer P(10ms);
  EXPECT_TRUE(P.Offer(T0)) << "the first frame goes at once";
  EXPECT_FALSE(P.Offer(T0 + 1ms));
  EXPECT_FALSE(P.Offer(T0 + 4ms));
  EXPECT_TRUE(P.Pending());
  EXPECT_EQ(P.NextDue(), T0 + 10ms);
  EXPECT_FALSE(P.Poll(T0 + 9ms));
  EXPECT_TRUE(P.Poll(T0 + 10ms)) << "the held frame goes when the period is over";
  EXPECT_FALSE(P.Pending());
  EXPECT_FALSE(P.Poll(T0 + 11ms)) << "and only once";
  // Only 5 ms after the send at 10 ms, so it is held.
  EXPECT_FALSE(P.Offer(T0 + 15ms));
  EXPECT_TRUE(P.Offer(T0 + 20ms)) << "a frame a full period after the last send goes at once";
  EXPECT_TRUE(P.Offer(T0 + 35ms));
}

TEST(Pacer, RepeatsTheLastFrameAfterAQuietSecond) {
  TPacer P(10ms);
  EXPECT_FALSE(P.Poll(T0)) << "nothing to repeat before the first frame";
  EXPECT_EQ(P.NextDue(), TTime::max());
  ASSERT_TRUE(P.Offer(T0));
  EXPECT_EQ(P.NextDue(), T0 + 1s);
  EXPECT_FALSE(P.Poll(T0 + 999ms));
  EXPECT_TRUE(P.Poll(T0 + 1s));
  // The repeat at 1 s began a new second, so the next is due at 2 s.
  EXPECT_FALSE(P.Poll(T0 + 1500ms));
  EXPECT_TRUE(P.Poll(T0 + 2s));
  ASSERT_TRUE(P.Offer(T0 + 2500ms));
  EXPECT_FALSE(P.Poll(T0 + 3s)) << "a new frame restarts the quiet second";
  EXPECT_TRUE(P.Poll(T0 + 3500ms));
}

TEST(Pacer, ZeroPeriodLetsEveryFrameThrough) {
  TPacer P(0ms);
  for (int I = 0; I < 5; I++)
    EXPECT_TRUE(P.Offer(T0 + std::chrono::microseconds(I)));
}

} // namespace
