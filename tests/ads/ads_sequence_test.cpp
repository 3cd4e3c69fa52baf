// The mediation controller over simulated networks: the interstitial waterfall and its
// rotation, the level ceiling, rewarded videos paid once on completion only, banners, the
// button components, and the adapters' loaded flags.
#include "ads/ads_sequence.h"

#include <gtest/gtest.h>

#include "ads/mediated_rewarded_video.h"
#include "ads_world.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_source.h"
#include "platform/render/presenter.h"
#include "platform/ui/button.h"

namespace pb::game {
namespace {

using I = MyInterstitialAdsMediation;

// Adds to the ad world the steps the tests share: a controller filled with identifiers, the
// interstitial codes read back from the log, and closing the ad on screen with a chosen outcome.
struct SequenceWorld : test::AdsWorld {
    using AdsWorld::AdsWorld;
    // The controller with identifiers for every network and the given interstitial list.
    AdsSequence& ready(const std::vector<std::string>& interstitials, int placement = 1) {
        AdsSequence& a = controller();
        a.InspectorInterstitialAdsInit(interstitials, placement);
        std::vector<std::string> ids(kAdIdSlots);
        ids[0] = "admob-interstitial";
        ids[1] = "admob-rewarded";
        ids[4] = "applovin-key";
        ids[5] = "vexa-game";
        ids[7] = "meta-interstitial";
        ids[8] = "meta-rewarded";
        a.AdsIdsInit(ids);
        // With the default load time of 0 these frames bring the first loads' answers in, so a
        // test that sets no slower networks starts with ads ready to show.
        frames(2);
        return a;
    }
    // The interstitial codes tried since the log was cleared.
    std::vector<int> tried() {
        std::vector<int> out;
        // The prefix is 23 characters long, so substr leaves just the number: "ads: interstitial
        // code 2" gives 2. Entries with other texts are passed over.
        for (auto& e : log().entries())
            if (e.text.rfind("ads: interstitial code ", 0) == 0) out.push_back(std::stoi(e.text.substr(23)));
        log().clear();
        return out;
    }
    // Ends the ad on screen and lets its networks load again.
    void close(AdClose how = AdClose::Completed) {
        networks->finishShowing(how);
        frames(2);
    }
};

TEST(AdsSequence, EachRequestStartsOnePlaceAfterTheEntryLastTriedAndNeverWrapsWithinARequest) {
    SequenceWorld w;
    AdsSequence& a = w.ready({"ADMOBINTERSTITIAL", "FACEBOOKINTERSTITIAL", "VEXAADS"});
    // Turning the fill off does not take away an ad already loaded, so both networks are asked
    // again below to replace what ready loaded with an empty answer.
    w.net("admob").setFill(false);
    w.net("vexa").setFill(false);
    a.admob->RequestInterstitial("admob-interstitial");  // the empty answers come in now
    a.vexa->initialize("vexa-game");
    w.frames(2);
    w.log().clear();

    // Entry 0 is AdMob, code 2, and empty, so the request goes on to entry 1, Meta, code 0, which
    // shows. Sub_scene[1] keeps the index of that last tried entry, 1.
    a.ShowInterstitialAds(1);
    EXPECT_EQ(w.tried(), (std::vector<int>{2, 0}));
    EXPECT_EQ(w.networks->showingNetwork(), "meta");
    EXPECT_EQ(a.Sub_scene[1], 1);
    EXPECT_EQ(a.sceneNumb[1], 1);
    // Closing also gives Meta the frames to load its next ad, which the third request needs.
    w.close();

    // Starts at entry 2, one after the stored 1. It is the last entry, and the request does not go
    // back to entry 0 even though nothing was shown.
    a.ShowInterstitialAds(1);  // Vexa Ads is empty: the request ends there
    EXPECT_EQ(w.tried(), (std::vector<int>{1}));
    EXPECT_FALSE(w.networks->showing());
    EXPECT_EQ(a.Sub_scene[1], 2);

    a.ShowInterstitialAds(1);  // wraps to the first entry
    EXPECT_EQ(w.tried(), (std::vector<int>{2, 0}));
    EXPECT_EQ(w.networks->showingNetwork(), "meta");
}

TEST(AdsSequence, ListsThatCanShowNothingAndPlacementsWithoutAList) {
    struct Case {
        std::vector<std::string> names;
        std::vector<int> tried;
    };
    const Case cases[] = {
        {{"CHARTBOOST", "VUNGLEINTERSTITIAL"}, {4, 5}},
        {{"ADMOBINTERSTITIAL", "EMPTY"}, {2, 0}},  // EMPTY is read as code 0, Meta
        {{"7"}, {7}},                              // outside the members: AdMob is asked
    };
    for (const Case& c : cases) {
        SequenceWorld w;
        AdsSequence& a = w.ready(c.names);
        // Lists two and three reach AdMob and Meta, code 7 included since it falls to AdMob, so
        // both must be empty for nothing to be shown.
        w.net("admob").setFill(false);
        w.net("meta").setFill(false);
        a.admob->RequestInterstitial("admob-interstitial");
        a.fb->Init_Fb("meta-interstitial");
        w.frames(2);
        w.log().clear();
        a.ShowInterstitialAds(1);
        EXPECT_EQ(w.tried(), c.tried);
        EXPECT_FALSE(w.networks->showing());
        // ready filled placement 1 only. The tried() call above cleared the log, so one empty
        // result after these calls covers all three.
        a.ShowInterstitialAds(0);  // no list
        a.ShowInterstitialAds(5);  // no such placement
        a.ShowInterstitialAds(-1);
        EXPECT_TRUE(w.tried().empty());
    }
}

TEST(AdsSequence, AtTheLevelCeilingNothingIsTriedButTheRotationMoves) {
    // The expected levels fit a read of two characters after "API-": " 7" gives 7, while a single
    // character, letters or a text without the mark give 0.
    EXPECT_EQ(AdsSequence::parseApiLevel("Android OS 10 / API-29 (QKQ1)"), 29);
    EXPECT_EQ(AdsSequence::parseApiLevel("Android OS 11 / API-30 (RKQ1)"), 30);
    EXPECT_EQ(AdsSequence::parseApiLevel("API- 7 x"), 7);
    EXPECT_EQ(AdsSequence::parseApiLevel("API-2"), 0);
    EXPECT_EQ(AdsSequence::parseApiLevel("API-abc"), 0);
    EXPECT_EQ(AdsSequence::parseApiLevel("Linux"), 0);

    SequenceWorld w;
    // Set before ready, since the controller it makes takes apiLevel from this text.
    w.app.os = "Android OS 11 / API-30 (RKQ1)";
    AdsSequence& a = w.ready({"ADMOBINTERSTITIAL", "FACEBOOKINTERSTITIAL", "VEXAADS"});
    a.InspectorRewardAdsInit({"ADMOBREWARDEDVIDEO"}, 3);
    EXPECT_EQ(a.apiLevel, 30);
    a.ShowInterstitialAds(1);
    a.ShowRewardedAds(3);
    a.ShowBannerAds(0);
    EXPECT_TRUE(w.tried().empty());
    EXPECT_FALSE(w.networks->showing());
    EXPECT_TRUE(w.net("admob").banners().empty());
    // Although no network was asked, the place ends on the last of the three entries, so the next
    // request begins at the first again.
    EXPECT_EQ(a.Sub_scene[1], 2);
    // Raises the ceiling to 31, which level 30 is below, so the same request now shows an ad.
    a.ApiLevel("31");
    a.ShowInterstitialAds(1);
    EXPECT_TRUE(w.networks->showing());
    EXPECT_THROW(a.ApiLevel("x"), std::exception);
    EXPECT_EQ(a.apiLevelXml, 31);
}

TEST(AdsSequence, ARewardIsPaidOnlyForACompletedVideoAndOnce) {
    struct Case {
        AdClose how;
        AdResult result;
    };
    for (const Case& c :
         {Case{AdClose::Completed, AdResult::Completed}, Case{AdClose::Skipped, AdResult::Cancelled},
          Case{AdClose::Failed, AdResult::Failed}}) {
        SequenceWorld w;
        AdsSequence& a = w.ready({"ADMOBINTERSTITIAL"});
        // Vungle comes first but shows nothing here, so the request passes to AdMob, the second
        // entry, without an answer of Failed.
        a.InspectorRewardAdsInit({"VUNGLEREWARDED", "ADMOBREWARDEDVIDEO", "FACEBOOKREWARDED"}, 3);
        int completions = 0;
        AdsSequence::onRewardedVideoAdCompletedEvent.add([&] { ++completions; });
        MediatedRewardedVideo videos(w.engine);
        std::vector<AdResult> answers;
        videos.requestRewardedVideo(3, [&](AdResult r) { answers.push_back(r); });
        EXPECT_EQ(w.networks->showingNetwork(), "admob");
        videos.requestRewardedVideo(3, [&](AdResult r) { answers.push_back(r); });  // one at a time
        w.frames(1);
        EXPECT_EQ(answers, (std::vector<AdResult>{AdResult::Failed}));
        w.close(c.how);
        w.close(c.how);  // nothing more on screen
        EXPECT_EQ(answers, (std::vector<AdResult>{AdResult::Failed, c.result}));
        EXPECT_EQ(completions, c.how == AdClose::Completed ? 1 : 0);
    }
}

TEST(AdsSequence, EscapeOrTheCloseButtonLeavesAVideoEarlyWithoutPayAndUnseenByTheGame) {
    for (const bool byKey : {true, false}) {
        SequenceWorld w;
        ScriptedInputSource source;
        Input input(w.engine, &source);
        AdsSequence& a = w.ready({"ADMOBINTERSTITIAL"});
        a.InspectorRewardAdsInit({"ADMOBREWARDEDVIDEO"}, 3);
        int completions = 0;
        AdsSequence::onRewardedVideoAdCompletedEvent.add([&] { ++completions; });
        MediatedRewardedVideo videos(w.engine);
        std::vector<AdResult> answers;
        videos.requestRewardedVideo(3, [&](AdResult r) { answers.push_back(r); });
        w.frames(1);
        ASSERT_TRUE(w.networks->showing());
        // A back key read by the screen under the ad, as the main menu's exit panel does.
        int gameSawEscape = 0;
        struct BackReader : Component {
            // Must be set before the first Update, which counts through it without a check.
            int* seen = nullptr;
            void Update() override {
                auto* in = engine().service<Input>();
                if (in->getKeyDown(KeyCode::Escape) || in->getKeyUp(KeyCode::Escape)) ++*seen;
            }
        };
        w.make<BackReader>("Menu").getComponent<BackReader>()->seen = &gameSawEscape;
        {
            // A click anywhere on the ad is the ad's; only its Close button does anything.
            Presenter presenter(w.engine);
            w.frames(1);
            const RenderWidget* hit = presenter.snapshot().buttonAt(640, 360);
            ASSERT_TRUE(hit);
            EXPECT_EQ(hit->path, "Ad placeholder/Backdrop");
        }
        if (byKey) {
            source.tapKey(KeyCode::Escape);
        } else {
            GameObject* close = w.engine.find("Ad placeholder/Close");
            ASSERT_TRUE(close);
            ASSERT_TRUE(close->getComponent<Button>()->press());
        }
        // Enough frames for the key's down and its later up, so the 0 below shows that neither
        // reached the component under the ad.
        w.frames(3);
        EXPECT_FALSE(w.networks->showing()) << byKey;
        EXPECT_EQ(answers, (std::vector<AdResult>{AdResult::Cancelled})) << byKey;
        EXPECT_EQ(completions, 0) << byKey;
        EXPECT_EQ(gameSawEscape, 0) << byKey;
        // The tap comes as a down on one frame and an up on a later one, and BackReader counts
        // each, so two frames give 2.
        source.tapKey(KeyCode::Escape);
        w.frames(2);
        EXPECT_EQ(gameSawEscape, 2) << "with no ad on screen the key is the game's again";
    }
}

TEST(AdsSequence, RewardedListsThatShowNothingAnswerFailed) {
    SequenceWorld w;
    AdsSequence& a = w.ready({"ADMOBINTERSTITIAL"});
    // One entry is a name and one a bare number; neither leads to a video, so the walk runs out
    // and the request fails.
    a.InspectorRewardAdsInit({"VUNGLEREWARDED", "4"}, 3);
    MediatedRewardedVideo videos(w.engine);
    std::vector<AdResult> answers;
    videos.requestRewardedVideo(3, [&](AdResult r) { answers.push_back(r); });
    EXPECT_TRUE(answers.empty());  // never from inside the request
    w.frames(1);
    EXPECT_EQ(answers, (std::vector<AdResult>{AdResult::Failed}));
    EXPECT_FALSE(w.networks->showing());
    EXPECT_FALSE(a.IsRewardedVideoAvailable(3));
}

TEST(AdsSequence, AShownAdIsUsedUpSoTheNextShowWithoutALoadAnswersFalse) {
    SequenceWorld w;
    AdsSequence& a = w.ready({"FACEBOOKINTERSTITIAL"});
    a.InspectorRewardAdsInit({"FACEBOOKREWARDED"}, 3);
    ASSERT_TRUE(a.fb->isLoaded);
    // The ads loaded in ready stay usable, but a reload after a close now comes back empty. So
    // each adapter below shows once and then answers false.
    for (auto& n : {"meta", "admob", "vexa", "applovin"}) w.net(n).setFill(false);
    EXPECT_TRUE(a.fb->ShowInterstitial());
    w.close();
    EXPECT_FALSE(a.fb->isLoaded);
    EXPECT_FALSE(a.fb->ShowInterstitial());
    EXPECT_FALSE(w.networks->showing());
    EXPECT_TRUE(a.fbRewarded->ShowReward());
    w.close();
    EXPECT_FALSE(a.fbRewarded->ShowReward());
    EXPECT_TRUE(a.vexa->Show());
    w.close();
    EXPECT_FALSE(a.vexa->Show());
    EXPECT_TRUE(a.applovin->ShowInterstitial());
    w.close();
    EXPECT_FALSE(a.applovin->ShowInterstitial());
    EXPECT_FALSE(w.networks->showing());
}

TEST(AdsSequence, ABannerRequestReplacesTheViewItMadeBefore) {
    SequenceWorld w;
    AdsSequence& a = w.ready({"ADMOBINTERSTITIAL"});
    // The repeats for 0 and 1 each replace their own view and the request for 2 adds no third, so
    // five calls leave two banners.
    a.ShowBannerAds(0);
    a.ShowBannerAds(0);
    a.ShowBannerAds(1);
    a.ShowBannerAds(1);
    a.ShowBannerAds(2);
    w.frames(1);
    EXPECT_EQ(w.net("admob").banners().size(), 2u);  // one of each kind
    a.DestroyBannerAds();
    w.frames(1);
    EXPECT_TRUE(w.net("admob").banners().empty());

    struct Case {
        std::vector<std::string> values;
        bool shown;
    };
    // A banner needs four numbers and a first value above 0. Refused are a list of three, "5O"
    // with a letter O in place of the zero, and a leading 0.
    for (const Case& c : {Case{{"320", "50", "0", "0"}, true}, Case{{"320", "50", "1"}, false},
                          Case{{"320", "5O", "1", "2"}, false}, Case{{"0", "50", "1", "2"}, false}}) {
        a.bannerData(c.values);
        a.ShowBannerAds(0);
        w.frames(1);
        EXPECT_EQ(w.net("admob").banners().size(), c.shown ? 1u : 0u) << c.values.size();
        a.DestroyBannerAds();
        w.frames(1);
    }
}

TEST(AdsSequence, TheRewardedButtonFollowsTheStatusTexts) {
    SequenceWorld w;
    GameObject& go = w.make<Button, adAvailable>("Video");
    auto* button = go.getComponent<Button>();
    struct Case {
        const char *vexa, *admob, *fb;
        bool interactable;
    };
    // The order matters. One Loaded text turns the button on, AdMob's called with the others
    // Failed turns it off, and the last row expects true only because the row before left it on.
    const Case cases[] = {{"Failed", "Failed", "Loaded", true},
                          {"Failed", "called", "Failed", false},
                          {"Loaded", "Failed", "Failed", true},
                          {"called", "Failed", "Failed", true}};  // left as it was
    for (const Case& c : cases) {
        adAvailable::VexaRewardLoaded = c.vexa;
        adAvailable::AdmobRewardLoaded = c.admob;
        adAvailable::FbRewardLoaded = c.fb;
        w.frames(1);
        EXPECT_EQ(button->interactable, c.interactable) << c.vexa << c.admob << c.fb;
    }
}

TEST(AdsSequence, AReEnabledVideoButtonRequestsOneVideoPerClick) {
    SequenceWorld w;
    AdsSequence& a = w.ready({"ADMOBINTERSTITIAL"});
    a.InspectorRewardAdsInit({"ADMOBREWARDEDVIDEO", "FACEBOOKREWARDED"}, 3);
    GameObject& go = w.make<Button, Rewarded_ad>("Video");
    w.frames(1);
    // If enabling added a second click handler beside the first, one press would make two
    // requests. Switching off and on before the press brings that out.
    go.setActive(false);
    go.setActive(true);
    w.frames(1);
    go.getComponent<Button>()->press();
    EXPECT_EQ(w.networks->showingNetwork(), "admob");
    w.close();
    w.log().clear();
    go.getComponent<Button>()->press();
    EXPECT_EQ(w.networks->showingNetwork(), "meta");  // a second request would have found none
}

TEST(AdsSequence, PeriodicReloadFetchesVideosWhoseStatusFailed) {
    SimulatedNetworkSettings slow;
    slow.loadSeconds = 1;
    SequenceWorld w({{"admob", slow}, {"meta", slow}, {"vexa", slow}});
    w.step = 0.02f;
    AdsSequence& a = w.ready({"ADMOBINTERSTITIAL"});
    a.InspectorRewardAdsInit({"ADMOBREWARDEDVIDEO", "VEXAADSREWARDEDVIDEO"}, 3);
    AdsSequence::Internet_Available = true;
    // The loads take 1 s and only a few frames have run, so AdMob's is still under way and comes
    // back empty within the 1.5 s that follow.
    w.net("admob").setFill(false);
    w.seconds(1.5);
    EXPECT_EQ(adAvailable::AdmobRewardLoaded, "Failed");
    w.net("admob").setFill(true);
    w.make<LoadRewarded>("Reload");
    w.seconds(9.5);
    EXPECT_EQ(adAvailable::AdmobRewardLoaded, "Failed");  // the first reload comes after 10 s
    // This reaches 10.1 s after the component was made: the reload of 10 s has begun and, taking 1
    // s, is not answered yet. The 1.1 s further down lead to 11.2 s, past its answer at about 11
    // s.
    w.seconds(0.6);
    EXPECT_EQ(adAvailable::AdmobRewardLoaded, "called");
    EXPECT_EQ(adAvailable::VexaRewardLoaded, "Failed");  // no zone asked for yet
    w.seconds(1.1);
    EXPECT_EQ(adAvailable::AdmobRewardLoaded, "Loaded");
}

}  // namespace
}  // namespace pb::game

namespace pb::game {
namespace {

TEST(AdsSequence, NetworkCallbacksAfterTheControllerIsGoneAreDropped) {
    SequenceWorld w;
    AdsSequence& a = w.ready({"ADMOBINTERSTITIAL"});
    a.InspectorRewardAdsInit({"ADMOBREWARDEDVIDEO"}, 3);
    a.ShowInterstitialAds(1);
    ASSERT_TRUE(w.networks->showing());
    a.fb->Init_Fb("meta-interstitial");  // a load still under way
    // Destroyed at once, with two callbacks outstanding: the close of the ad on screen and the
    // answer to Meta's load. Both arrive in the frames that close runs and must find no
    // controller.
    w.engine.destroyImmediate(a.gameObject());
    w.ads = nullptr;
    w.close();  // the closed callback of the adapter that is gone
    EXPECT_FALSE(AdsSequence::instance);
}

}  // namespace
}  // namespace pb::game
