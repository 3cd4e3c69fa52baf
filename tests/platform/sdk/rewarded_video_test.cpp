/*
 * Checks that the scripted video source queues requests and hands a result to the oldest one each
 * time finish is called. The callbacks record their own number with the result, so both order and
 * pairing show.
 */
#include "platform/sdk/rewarded_video.h"

#include <gtest/gtest.h>

#include <vector>

namespace pb {
namespace {

TEST(ScriptedRewardedVideo, EndsRequestsOldestFirstAndEachOnce) {
    ScriptedRewardedVideo videos;
    std::vector<std::pair<int, AdResult>> heard;
    videos.requestRewardedVideo(3, [&](AdResult r) { heard.push_back({1, r}); });
    videos.requestRewardedVideo(3, [&](AdResult r) { heard.push_back({2, r}); });
    EXPECT_TRUE(heard.empty()) << "nothing ends from inside the request";
    EXPECT_EQ(videos.pending(), 2u);
    EXPECT_TRUE(videos.finish(AdResult::Cancelled));
    EXPECT_TRUE(videos.finish(AdResult::Completed));
    // Both requests are used up, so finish returns false and calls nobody; heard stays at two.
    EXPECT_FALSE(videos.finish(AdResult::Completed));
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], (std::pair<int, AdResult>{1, AdResult::Cancelled}));
    EXPECT_EQ(heard[1], (std::pair<int, AdResult>{2, AdResult::Completed}));
    EXPECT_EQ(videos.lastPlacement(), 3);
}

}  // namespace
}  // namespace pb
