// The ad configuration fetched from a server of the test's own on 127.0.0.1: what each document
// (or failure) leaves in the controller.
#include "ads/reader.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "ads_world.h"
#include "platform/net/web_client.h"

namespace pb::game {
namespace {

using namespace std::chrono_literals;
using I = MyInterstitialAdsMediation;
using R = MyRewardedVideoAdsMediation;

// The two adjacent literals join into one run of attributes, and each part ends in a space so that
// more attributes can follow. The checks below find MainMenu at placement 0, OnFailure at 2,
// onReward in the rewarded list of 3 and LoadingScene1 at 4. onNative is left out so that a test
// can send a document without it.
const char* kLists =
    R"(MainMenu="ADMOBINTERSTITIAL,FACEBOOKINTERSTITIAL" OnSuccess="VEXAADS" OnFailure="CHARTBOOST,VUNGLEINTERSTITIAL" )"
    R"(LoadingScene1="APPLOVININTERSTITIAL" onReward="FACEBOOKREWARDED,ADMOBREWARDEDVIDEO" )";
// The saved keys follow each identifier's slot: AdmobInterstitialAdUnitID is read back as ID_0,
// VexaadsAppID as ID_5 and FacebookBannerId as ID_10.
const char* kIds =
    R"(AdmobInterstitialAdUnitID="ca-app-pub-1/1" AdmobRewardedVideoAdUnitID="ca-app-pub-1/2" )"
    R"(VexaadsAppID="77" FacebookBannerId="fb-banner" )";

// Serves one settable answer from a thread of its own. The handler runs off the test's thread, so
// the mutex guards the answer and the recorded request wherever either side touches them.
class ConfigServer {
  public:
    ConfigServer() {
        // Group 1 of the pattern is what follows /ads/, so requested() gives the bare file name,
        // such as "com.pawbound.game.xml".
        server_.Get(R"(/ads/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            requested_ = req.matches[1];
            res.status = status_;
            res.set_content(body_, type_);
        });
        // The port is bound before the thread starts, so base() can read it without a lock. The
        // loop below holds the constructor until the server runs, so that no request and no stop()
        // can come before it listens.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(1ms);
    }
    ~ConfigServer() {
        // stop() makes listen_after_bind() return, which lets join() finish. A std::thread that is
        // destroyed while still joinable ends the whole program.
        server_.stop();
        thread_.join();
    }
    // Sets the answer for the requests that follow, so it has to be called before the world
    // starts. Without a call the server answers 200 with an empty body. The HTML cases also go out
    // as text/xml, so the body alone tells them apart.
    void serve(int status, std::string body, std::string type = "text/xml") {
        std::lock_guard lock(mutex_);
        status_ = status;
        body_ = std::move(body);
        type_ = std::move(type);
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/ads/"; }
    // Returns a copy made under the lock; it stays empty until a request has arrived.
    std::string requested() {
        std::lock_guard lock(mutex_);
        return requested_;
    }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    int status_ = 200;
    std::string body_, type_, requested_;
};

// An ads world with a real web client. The client posts to the engine's main thread queue, so
// answers arrive only while frames run.
struct ReaderWorld : test::AdsWorld {
    WebClient web{engine.mainThreadQueueRef()};
    Reader* reader = nullptr;
    ReaderWorld() { engine.setService<WebClient>(&web); }
    // Places the reader beside the controller and runs until the answer has been applied.
    void start(const std::string& base) {
        // The controller comes first because the next line puts the reader on its game object. The
        // address is set before a frame has run with the reader in place.
        controller();
        reader = &ads->gameObject().addComponent<Reader>();
        reader->baseUrl = base;
        // Two frames run before the first look at inFlight(), which could otherwise be zero
        // because nothing has been sent yet. The deadline keeps a lost answer from hanging the
        // test, and the last three frames give a received answer time to be applied.
        const auto until = std::chrono::steady_clock::now() + 10s;
        frames(2);
        while (web.inFlight() > 0 && std::chrono::steady_clock::now() < until) {
            frames(1);
            std::this_thread::sleep_for(1ms);
        }
        frames(3);
    }
    // Copies the list of one placement. A list that was never set reads as empty here, so a test
    // that must tell the two apart looks at the pointer itself.
    std::vector<I> interstitials(int placement) {
        auto l = ads->scenesArray[static_cast<size_t>(placement)].interstialScene.interstitialAndVideoDetails;
        return l ? *l : std::vector<I>{};
    }
    std::vector<R> rewarded(int placement) {
        auto l = ads->scenesArray[static_cast<size_t>(placement)].rewardedScene.RewardedVideoDetails;
        return l ? *l : std::vector<R>{};
    }
};

TEST(Reader, FetchesThePackageDocumentAndAppliesEveryGroup) {
    ConfigServer server;
    // The document holds two distractions: another element before IDs, and a second IDs nested in
    // the first whose apiLevel of 1 must not replace 33.
    server.serve(200,
                 std::string("<root><other/><IDs testAds=\"TRUE\" ") + kLists + "onNative=\"AdmobNative\" " +
                     kIds +
                     "storeLink=\"s1,s2\" imgLinks=\"i1,i2\" IconStoreLinks=\"c1\" IconImgLinks=\"j1\" "
                     "apiLevel=\"33\" BannerData=\"320,50,1,2\" moreURL=\"https://m\" rateURL=\"https://r\">"
                     "<IDs apiLevel=\"1\"/></IDs></root>");
    ReaderWorld w;
    std::vector<std::string> promo, icons;
    // Stores the shop links and then appends the image links, so one vector shows both lists and
    // how they were split.
    Reader::promoLinks = [&](auto& store, auto& img) {
        promo = store, promo.insert(promo.end(), img.begin(), img.end());
    };
    Reader::iconLinks = [&](auto& store, auto& img) {
        icons = store, icons.insert(icons.end(), img.begin(), img.end());
    };
    w.start(server.base());
    EXPECT_EQ(server.requested(), "com.pawbound.game.xml");
    AdsSequence& a = *w.ads;
    EXPECT_TRUE(a.Test_Ads);
    EXPECT_EQ(w.interstitials(0), (std::vector<I>{I::ADMOBINTERSTITIAL, I::FACEBOOKINTERSTITIAL}));
    EXPECT_EQ(w.interstitials(2), (std::vector<I>{I::CHARTBOOST, I::VUNGLEINTERSTITIAL}));
    EXPECT_EQ(w.interstitials(4), (std::vector<I>{I::APPLOVININTERSTITIAL}));
    EXPECT_EQ(w.rewarded(3), (std::vector<R>{R::FACEBOOKREWARDED, R::ADMOBREWARDEDVIDEO}));
    EXPECT_EQ(a.scenesArray[1].placeholderName, 1);
    EXPECT_EQ(a.apiLevelXml, 33);  // content inside an IDs element is not another element
    ASSERT_TRUE(a.BannerValus);
    EXPECT_EQ(*a.BannerValus, (std::vector<std::string>{"320", "50", "1", "2"}));
    EXPECT_EQ(a.moreURL, "https://m");
    EXPECT_EQ(a.rateURL, "https://r");
    EXPECT_EQ(promo, (std::vector<std::string>{"s1", "s2", "i1", "i2"}));
    EXPECT_EQ(icons, (std::vector<std::string>{"c1", "j1"}));
    EXPECT_EQ(a.AdIdList.AdmobInterstitialAdUnitID, "ca-app-pub-1/1");
    EXPECT_EQ(a.AdIdList.FacebookBannerId, "");  // slot 10 is saved, not copied
    EXPECT_EQ(w.prefs.getString("ID_10"), "fb-banner");
    EXPECT_EQ(w.prefs.getString("ID_5"), "77");
    // Only the networks whose identifiers start them may be running: the document's
    // FacebookBannerId alone does not start "meta".
    EXPECT_TRUE(w.net("admob").initialized());
    EXPECT_TRUE(w.net("vexa").initialized());
    EXPECT_FALSE(w.net("meta").initialized());
    EXPECT_TRUE(AdsSequence::Internet_Available);
}

TEST(Reader, EachDocumentShapeLeavesWhatItShould) {
    // Each flag is an expectation: whether the document's lists arrive, whether its identifiers
    // arrive, and whether the built-in lists replace them. An apiLevelXml of 30 is what remains
    // when the document gives no usable number.
    struct Case {
        const char* name;
        int status;
        std::string body;
        bool listsApplied, idsApplied, fallbacks;
        bool testAds;
        int apiLevelXml;
    };
    const std::string all = std::string(kLists) + "onNative=\"FacebookNative\" " + kIds;
    // Only the 404 brings the fallbacks; a page of HTML sent with 200 changes nothing. Of two IDs
    // elements the later apiLevel wins, 40 over 25, while the first one's lists stay. Without
    // onNative the lists are applied but the identifiers are not. "True" turns test ads on and
    // "yes" does not, "2x" is no number, and a lower-case ids element is not recognised.
    const Case cases[] = {
        {"not found", 404, "<html>gone</html>", false, false, true, false, 30},
        {"html with success", 200, "<!DOCTYPE html><html><body><p>Hello<br></body></html>", false, false,
         false, false, 30},
        {"two IDs elements", 200, "<r><IDs " + all + "apiLevel=\"25\"/><IDs apiLevel=\"40\"/></r>", true,
         true, false, false, 40},
        {"no onNative", 200, std::string("<r><IDs ") + kLists + kIds + "/></r>", true, false, false, false,
         30},
        {"testAds yes", 200, "<r><IDs testAds=\"yes\" " + all + "apiLevel=\"28\"/></r>", true, true, false,
         false, 28},
        {"apiLevel not a number", 200, "<r><IDs " + all + "apiLevel=\"2x\" testAds=\"True\"/></r>", true,
         true, false, true, 30},
        {"root without IDs", 200, "<r><ids " + all + "/></r>", false, false, false, false, 30},
    };
    ConfigServer server;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.serve(c.status, c.body);
        ReaderWorld w;
        // Saved before the reader starts, so that the 404 case can show where its rewarded unit
        // comes from.
        w.prefs.setString("ID_1", "saved-rewarded-unit");
        w.start(server.base());
        AdsSequence& a = *w.ads;
        EXPECT_EQ(!w.interstitials(0).empty(), c.listsApplied || c.fallbacks);
        if (c.listsApplied) {
            EXPECT_EQ(w.rewarded(3), (std::vector<R>{R::FACEBOOKREWARDED, R::ADMOBREWARDEDVIDEO}));
        }
        if (c.fallbacks) {
            EXPECT_EQ(w.rewarded(3), (std::vector<R>{R::VEXAADSREWARDEDVIDEO, R::ADMOBREWARDEDVIDEO,
                                                     R::FACEBOOKREWARDED, R::VUNGLEREWARDED}));
            // The fallback gives each of the five placements four interstitials. Only their number
            // and the range 0 to 4 are checked, not which codes they are or their order.
            for (int p = 0; p < 5; ++p) {
                ASSERT_EQ(w.interstitials(p).size(), 4u);
                for (I code : w.interstitials(p)) EXPECT_TRUE(int(code) >= 0 && int(code) <= 4);
            }
            EXPECT_EQ(a.AdIdList.AdmobRewardedVideoAdUnitID, "saved-rewarded-unit");
            EXPECT_TRUE(w.net("admob").initialized());
        }
        EXPECT_EQ(a.AdIdList.AdmobInterstitialAdUnitID, c.idsApplied ? "ca-app-pub-1/1" : "");
        EXPECT_EQ(w.prefs.getString("ID_0"), c.idsApplied ? "ca-app-pub-1/1" : "");
        // The fallback case is left out because there "admob" runs although idsApplied is false.
        if (!c.fallbacks) {
            EXPECT_EQ(w.net("admob").initialized(), c.idsApplied);
        }
        EXPECT_EQ(a.Test_Ads, c.testAds);
        EXPECT_EQ(a.apiLevelXml, c.apiLevelXml);
    }
}

TEST(Reader, OfflineAppliesNothingNotEvenTheFallbacks) {
    ConfigServer server;
    ReaderWorld w;
    w.app.online = false;
    w.start(server.base());
    // The pointer is checked, not rewarded(3), which would also read as empty for a list that was
    // set to nothing. After a 404 this same list holds four entries.
    EXPECT_FALSE(w.ads->scenesArray[3].rewardedScene.RewardedVideoDetails);
    EXPECT_FALSE(AdsSequence::Internet_Available);
    EXPECT_TRUE(w.log().contains("Internet Not Available..."));
    EXPECT_EQ(server.requested(), "");
}

TEST(Reader, ListsSplitAtEveryCommaAndUnknownNamesAreCodeZero) {
    // A list has one item more than it has commas, so three commas give four items, two of them
    // empty. Spaces are kept.
    EXPECT_EQ(splitList("a,,b,"), (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_EQ(splitList(" a"), (std::vector<std::string>{" a"}));
    // A text of digits becomes the code of that number, even where the tests know no name for it.
    EXPECT_EQ(interstitialCode("7"), I(7));
    EXPECT_EQ(interstitialCode("EMPTY"), I::FACEBOOKINTERSTITIAL);
    EXPECT_EQ(interstitialCode("admobinterstitial"), I::FACEBOOKINTERSTITIAL);  // exact case only
    EXPECT_EQ(rewardedCode("4"), R(4));
    EXPECT_EQ(rewardedCode(""), R::VEXAADSREWARDEDVIDEO);
    EXPECT_EQ(nativeCode("AdmobNative"), MyNativeAdsMediation::AdmobNative);
}

TEST(Reader, AnAnswerBeforeTheControllerIsLiveKeepsItsIdentifiers) {
    test::AdsWorld w;
    auto& reader = *w.make<Reader>("Reader").getComponent<Reader>();
    // The document is handed over directly, so this world needs neither the server nor a web
    // client.
    reader.localDocument = std::string("<r><IDs ") + kLists + "onNative=\"AdmobNative\" " + kIds + "/></r>";
    w.frames(5);  // the answer is in; no controller yet
    EXPECT_FALSE(w.net("admob").initialized());
    // The controller appears only after the answer. The identifiers must have been kept until now,
    // or its unit would be empty and neither network would start.
    w.controller();
    w.frames(2);
    ASSERT_TRUE(AdsSequence::instance);
    EXPECT_EQ(AdsSequence::instance->AdIdList.AdmobRewardedVideoAdUnitID, "ca-app-pub-1/2");
    EXPECT_TRUE(w.net("admob").initialized());
    EXPECT_TRUE(w.net("vexa").initialized());
}

}  // namespace
}  // namespace pb::game
