// House promotions with pictures served by the test's own server on 127.0.0.1: the cache in the
// data folder, checked when read back, and the links opened by taps.
#include "ads/cross_promo.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "ads_world.h"
#include "platform/core/game_object.h"
#include "platform/net/web_client.h"
#include "platform/storage/data_directory.h"
#include "platform/ui/image.h"

namespace pb::game {
namespace {

using namespace std::chrono_literals;

// 3 by 2 pixels of 4 bytes make the 24 bytes, each set to the shade, so two shades give pictures
// that can be told apart.
std::string picturePng(uint8_t shade) {
    RgbaImage img;
    img.width = 3;
    img.height = 2;
    img.pixels.assign(24, shade);
    return encodePng(img);
}

// A small picture server on its own thread. The handler runs on the server's threads while the
// test puts and removes files, so both sides take the lock.
class PictureServer {
  public:
    PictureServer() {
        // The match is on the path alone, so a request for b.png?v=2 is answered with the file put
        // as b.png.
        server_.Get(R"(/img/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            ++hits_;
            auto it = files_.find(req.matches[1]);
            if (it == files_.end()) {
                res.status = 404;
                return;
            }
            res.set_content(it->second, "image/png");
        });
        // Takes a free port before the thread starts, so url can name it as soon as the
        // constructor returns, which itself waits until the server runs.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(1ms);
    }
    ~PictureServer() {
        // Stopping makes listen_after_bind return; without it the join would wait for ever.
        server_.stop();
        thread_.join();
    }
    void put(const std::string& name, std::string bytes) {
        std::lock_guard lock(mutex_);
        files_[name] = std::move(bytes);
    }
    void remove(const std::string& name) {
        std::lock_guard lock(mutex_);
        files_.erase(name);
    }
    std::string url(const std::string& name) const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/img/" + name;
    }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::map<std::string, std::string> files_;
    int hits_ = 0;
};

struct PromoWorld : test::AdsWorld {
    WebClient web{engine.mainThreadQueueRef()};
    DataDirectory data;
    Promo_Image* promo = nullptr;
    Image* full = nullptr;
    Image* banner = nullptr;
    // The saved values and the picture cache both live in the given folder, so a second world on
    // the same folder starts from what the first one left.
    explicit PromoWorld(const std::filesystem::path& folder) : AdsWorld(defaults(), folder), data(folder) {
        engine.setService<WebClient>(&web);
        engine.setService<DataDirectory>(&data);
        GameObject& go = make<Promo_Image>("Promo");
        promo = go.getComponent<Promo_Image>();
        full = &make<Image>("Full").addComponent<Image>();
        banner = &make<Image>("Banner").addComponent<Image>();
        full->gameObject().setActive(false);
        banner->gameObject().setActive(false);
        promo->Interst_promoImage = full;
        promo->promoImage = banner;
        frames(1);
    }
    // Hands over the lists and runs frames until the component reports itself settled, since web
    // answers come in through the main thread's queue. Gives up after 10 s of real time; the
    // failed assertion then leaves only this helper, not the calling test.
    template <class C>
    void settle(C& c, std::vector<std::string> store, std::vector<std::string> images) {
        c.PromoLinks(store, images);
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (!c.settled() && std::chrono::steady_clock::now() < until) {
            frames(1);
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_TRUE(c.settled());
    }
    std::filesystem::path cached(const std::string& name) { return data.root() / "promo" / name; }
};

TEST(CrossPromo, PicturesAreCachedAndAShowOpensTheLinkOfThePromotionOnScreen) {
    PictureServer server;
    server.put("a.png", picturePng(10));
    server.put("b.png", picturePng(20));
    test::TempDir folder;
    PromoWorld w(folder.path());
    w.settle(*w.promo, {"store://a", "store://b"}, {server.url("a.png"), server.url("b.png?v=2")});
    EXPECT_EQ(w.prefs.getString("ImageName_0"), "a.png");
    // The query is part of the cached name, with ? and = turned into _, so another v gives another
    // file.
    EXPECT_EQ(w.prefs.getString("ImageName_1"), "b.png_v_2");
    EXPECT_EQ(w.prefs.getString("storeLink1"), "store://b");
    EXPECT_TRUE(std::filesystem::exists(w.cached("a.png")));

    std::set<int> drawn;
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(w.promo->showPopUp(1));
        drawn.insert(w.promo->random_No);
        EXPECT_TRUE(w.full->gameObject().activeSelf());
        w.log().clear();
        w.promo->play_InterstLink();
        EXPECT_TRUE(
            w.log().containsEvent(std::string("open link store://") + (w.promo->random_No ? "b" : "a")));
    }
    EXPECT_EQ(drawn.size(), 2u);

    // The banner's tap opens the banner's promotion even after a full-screen draw moved on.
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(w.promo->showPopUp(0));
        // Keeps the banner's number. The loop then draws full screen until random_No differs, so
        // playLink can only open the right link if it remembers the banner's own number.
        const int shown = w.promo->random_No;
        do w.promo->showPopUp(1);
        while (w.promo->random_No == shown);
        w.log().clear();
        w.promo->playLink();
        EXPECT_TRUE(w.log().containsEvent(std::string("open link store://") + (shown ? "b" : "a")));
    }
}

TEST(CrossPromo, AShownPromotionCarriesItsDecodedPictureAndTakesTheNewOneWhenItArrives) {
    PictureServer server;
    server.put("a.png", picturePng(10));
    test::TempDir folder;
    PromoWorld w(folder.path());
    w.settle(*w.promo, {"store://a"}, {server.url("a.png")});
    ASSERT_TRUE(w.promo->showPopUp(1));
    // Holding a reference keeps the first picture alive, so its address cannot be reused by the
    // new one and the comparison at the end tells the two apart.
    const std::shared_ptr<const RgbaImage> first = w.full->picture;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width, 3);
    EXPECT_EQ(first->pixels.front(), 10) << "what the renderer draws, decoded off the main thread";
    // A second configuration of the run reads the cache again: the picture on show is replaced.
    w.settle(*w.promo, {"store://a"}, {server.url("a.png")});
    EXPECT_EQ(w.full->picture, w.promo->picture(0));
    EXPECT_NE(w.full->picture, first);
}

TEST(CrossPromo, AGoneOrDamagedCachedPictureIsSaidAndFetchedAgain) {
    PictureServer server;
    server.put("a.png", picturePng(10));
    test::TempDir folder;
    {
        // Fills the cache and the saved names, then closes its database with the block before the
        // cases open the same folder.
        PromoWorld w(folder.path());
        w.settle(*w.promo, {"store://a"}, {server.url("a.png")});
    }
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> harm;
        bool served;
        bool shownAfter;
    };
    // Each of the first three cases ends with the picture fetched again, which the next one harms;
    // the last leaves none, so it has to stay last.
    const Case cases[] = {
        {"deleted", [](auto& f) { std::filesystem::remove(f); }, true, true},
        {"truncated", [](auto& f) { std::filesystem::resize_file(f, 30); }, true, true},
        {"garbage", [](auto& f) { std::ofstream(f, std::ios::binary | std::ios::trunc) << "<html>"; }, true,
         true},
        {"damaged and the server has none", [](auto& f) { std::ofstream(f, std::ios::trunc) << "x"; }, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.served)
            server.put("a.png", picturePng(10));
        else
            server.remove("a.png");
        PromoWorld w(folder.path());
        // Harmed before PromoLinks runs in settle, which is when the cache is read back.
        c.harm(w.cached("a.png"));
        w.settle(*w.promo, {"store://a"}, {server.url("a.png")});
        EXPECT_TRUE(w.log().contains("it is fetched again"));
        EXPECT_EQ(w.promo->showPopUp(1), c.shownAfter);
        EXPECT_EQ(w.full->gameObject().activeSelf(), c.shownAfter);
        EXPECT_EQ(w.prefs.getString("ImageName_0"), c.shownAfter ? "a.png" : "");
        RgbaImage back;
        // Reads the file itself, as a picture in memory alone would not help the next run.
        EXPECT_EQ(readPng(w.cached("a.png"), back), c.shownAfter);
    }
}

TEST(CrossPromo, PicturesThatDoNotDecodeOrListsThatDoNotMatchAreNeverShown) {
    PictureServer server;
    server.put("page.png", "<!DOCTYPE html><html></html>");
    server.put("cut.png", picturePng(1).substr(0, 40));
    test::TempDir folder;
    PromoWorld w(folder.path());
    EXPECT_FALSE(w.promo->showPopUp(1));  // no lists yet
    // Four ways to get no picture: a page in place of an image, a PNG cut at 40 bytes, a 404, and
    // an address the test's server does not answer.
    w.settle(*w.promo, {"s0", "s1", "s2", "s3"},
             {server.url("page.png"), server.url("cut.png"), server.url("missing.png"),
              "http://127.0.0.1:1/x.png"});
    // Draws are random, so one refusal would not show that none of the four can come up.
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(w.promo->showPopUp(1));
    EXPECT_FALSE(w.full->gameObject().activeSelf());
    EXPECT_FALSE(std::filesystem::exists(w.cached("page.png")));
    EXPECT_THROW(w.promo->PromoLinks({"a", "b"}, {"only one"}), std::runtime_error);
    // A last part of .. gives an empty name, so it cannot lead out of the folder. The name starts
    // after the last slash, even one inside the query, hence 2 for the next address.
    EXPECT_EQ(promoFileName("http://h/p/../.."), "");
    EXPECT_EQ(promoFileName("http://h/a b?x=1&y=/2"), "2");
    EXPECT_EQ(promoFileName("http://h/a b?x=1"), "a_b_x_1");
}

TEST(CrossPromo, IconsNeverRepeatAtOnceAndClickedOnesAreNotShown) {
    PictureServer server;
    for (auto n : {"i0.png", "i1.png", "i2.png"}) server.put(n, picturePng(5));
    test::TempDir folder;
    PromoWorld w(folder.path());
    auto& icons = *w.make<Icon_CrossPromo>("Icons").getComponent<Icon_CrossPromo>();
    GameObject& slotObject = w.make<Image>("Slot");
    auto& slot = slotObject.addComponent<Show_IconPromo>();
    slot.IconImage = slotObject.getComponent<Image>();
    w.frames(1);
    w.settle(icons, {"s0", "s1", "s2"}, {server.url("i0.png"), server.url("i1.png"), server.url("i2.png")});
    int last = -1;
    for (int i = 0; i < 20; ++i) {
        icons.showPopUp(*slot.IconImage);
        EXPECT_NE(icons.random_No, last);
        EXPECT_EQ(slot.storeLinkNo, icons.random_No);
        last = icons.random_No;
    }
    w.log().clear();
    slot.Showgame();
    EXPECT_TRUE(w.log().containsEvent("open link s" + std::to_string(last)));
    EXPECT_EQ(w.prefs.getInt("IconImageclick_" + std::to_string(last)), 1);
    // The icon clicked through Showgame is played again here: four clicks on three icons, and
    // clicked must still come to 3.
    for (int n = 0; n < 3; ++n) icons.playLink(n);
    slotObject.setActive(false);
    w.frames(1);
    slotObject.setActive(true);  // every icon clicked: the slot is given nothing
    EXPECT_EQ(icons.clicked, 3);
}

}  // namespace
}  // namespace pb::game
