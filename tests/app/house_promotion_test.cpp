// The house promotion script played against a local web server that serves the test ad
// configuration and the promotion pictures of content/ads/test/, as the maker's server would.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/headless_player.h"
#include "app/play_script.h"
#include "app/runtime.h"
#include "test_world.h"

namespace pb::app {
namespace {

using namespace std::chrono_literals;

// Binary mode keeps the picture bytes unchanged. A file that can't be opened gives an empty
// string, not an error.
std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Frames wait a moment for the network, so the pictures are in before the script needs them.
struct PacedDriver : FrameDriver {
    // Held by reference, so the Runtime must outlive the driver; Served declares the driver after
    // it in the same block.
    Runtime& rt;
    explicit PacedDriver(Runtime& r) : rt(r) {}
    bool beginFrame(float&) override {
        // The wait ends when no request is in flight or after two seconds, so a stuck request
        // slows a frame but can't hang the test.
        const auto until = std::chrono::steady_clock::now() + 2s;
        while (rt.web().inFlight() > 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(1ms);
        std::this_thread::sleep_for(1ms);
        // Always true, so the driver itself never ends the run; the frame time passed in is left
        // as it came.
        return true;
    }
    void endFrame() override {}
};

// Plays a script of content/scripts/served/ against the local server, from a fresh data folder.
struct Served {
    test::TempDir data;
    // Members are initialised in the order they are declared, so data has to stay above this line.
    std::filesystem::path dataDir = data.path() / "data";
    std::string timeline;
    // Stays -1 when the script doesn't load, so a test that expects 0 fails then as well.
    int rc = -1;

    explicit Served(const std::string& script) {
        const auto folder = defaultContentDir() / "ads" / "test";
        httplib::Server server;
        // The handler captures this by reference while it is still empty. The port is known only
        // after binding, and the listener thread starts after the string is filled in, so requests
        // see the finished value.
        std::string base;
        server.Get(R"(/ads/(.*))", [&](const httplib::Request& req, httplib::Response& res) {
            const std::string name = req.matches[1];
            // Only plain file names directly in the folder are served; a name with a slash, or one
            // that isn't a regular file there, gets a 404.
            if (name.find('/') != std::string::npos || !std::filesystem::is_regular_file(folder / name)) {
                res.status = 404;
                return;
            }
            std::string body = slurp(folder / name);
            // The XML can't know the port beforehand, so it holds {base} placeholders, six
            // characters each. Every pass searches from the start again, which ends because the
            // inserted text has no {base} of its own.
            if (name.ends_with(".xml"))
                for (size_t at; (at = body.find("{base}")) != std::string::npos;) body.replace(at, 6, base);
            res.set_content(body, name.ends_with(".xml") ? "text/xml" : "image/png");
        });
        const int port = server.bind_to_any_port("127.0.0.1");
        base = "http://127.0.0.1:" + std::to_string(port) + "/ads/";
        std::thread listener([&] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(1ms);

        const auto config = data.path() / "settings.json";
        // The temporary stream closes at the end of this statement, so the settings are fully on
        // disk before the Runtime is built.
        std::ofstream(config) << R"({"services": {"adConfigUrl": ")" << base << R"("}})";
        RuntimeOptions o;
        o.contentDir = defaultContentDir();
        o.dataDir = dataDir;
        o.configFile = config;
        o.echoLog = false;
        std::string error;
        HeadlessOptions h;
        h.script = loadScript(defaultContentDir() / "scripts" / "served" / script, error);
        EXPECT_TRUE(h.script) << error;
        std::ostringstream out;
        // The Runtime lives only in this block, so it is gone before the server stops.
        if (h.script) {
            Runtime rt(o);
            PacedDriver driver(rt);
            rc = runHeadless(rt, h, out, &driver);
        }
        // Stop has to come before join: the listener thread returns from listen_after_bind only
        // once the server is told to stop.
        server.stop();
        listener.join();
        timeline = out.str();
    }
};

TEST(HousePromotion, AServedConfigurationShowsThePromotionAndATapOpensItsPage) {
    Served run("house_promotion.txt");
    EXPECT_EQ(run.rc, 0) << run.timeline;
    EXPECT_NE(run.timeline.find("house promotion shown full screen"), std::string::npos) << run.timeline;
    EXPECT_TRUE(std::filesystem::exists(run.dataDir / "promo" / "promo_fox_run.png"));
    EXPECT_TRUE(std::filesystem::exists(run.dataDir / "promo" / "promo_cat_town.png"));
}

TEST(HousePromotion, TheMenusExitPanelShowsTheBannerAndAnIconAndTapsOpenTheirPages) {
    Served run("banner_and_icon.txt");
    EXPECT_EQ(run.rc, 0) << run.timeline;
    EXPECT_TRUE(std::filesystem::exists(run.dataDir / "promo" / "icon_owl.png"));
}

}  // namespace
}  // namespace pb::app
