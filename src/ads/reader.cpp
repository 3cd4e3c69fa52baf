/*
 * Fetches the ad configuration, an XML document, and hands its values to the ad controller and the
 * promotion components. Start prepares the identifier slots and seturl picks a local document or a
 * web address. WaitForRequest then awaits the answer and the controller, and applies either the
 * document or the fallbacks. The values are read in numbered groups, each with its own error
 * handling, so a fault in one does not stop the others. Promotion lists leave through the
 * promoLinks and iconLinks hooks, which are called only if set.
 */
#include "ads/reader.h"

#include <pugixml.hpp>
#include <stdexcept>

#include "ads/ads_sequence.h"
#include "platform/core/completion.h"
#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/net/web_client.h"
#include "platform/sdk/application.h"

namespace pb::game {

namespace {

// 1,048,576 bytes, applied to the local document and to the download alike.
constexpr size_t kMaxDocumentBytes = 1u << 20;

std::string lower(std::string s) {
    // The cast matters: std::tolower is undefined for negative values, which a plain char can hold
    // for bytes above 127.
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The attribute's value; throws when the attribute is absent, which ends the group.
std::string need(const pugi::xml_node& ids, const char* name) {
    pugi::xml_attribute a = ids.attribute(name);
    if (!a) throw std::runtime_error(std::string("attribute \"") + name + "\" is missing");
    return a.value();
}

}  // namespace

// Empty entries are kept, so positions in paired lists stay aligned: "a,,b" gives "a", "", "b". An
// empty value gives one empty string, never an empty list.
std::vector<std::string> splitList(const std::string& value) {
    std::vector<std::string> out;
    size_t from = 0;
    for (;;) {
        size_t comma = value.find(',', from);
        out.push_back(value.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return out;
}

void Reader::Start() {
    // Before the request, so an answer can never find the slots missing.
    Adids.assign(kAdIdSlots, "");
    seturl();
}

void Reader::seturl() {
    auto* app = engine().service<Application>();
    // The package identifier names the document. It is appended to baseUrl as it is, so baseUrl
    // has to bring its own trailing separator.
    const std::string file = (app ? app->packageId() : std::string("com.pawbound.game")) + ".xml";
    local_ = baseUrl.empty();
    url = local_ ? "content/ads/" + file : baseUrl + file;
    if (local_ && !localDocument) {
        engine().log().info("ads: no ad configuration address; the game runs without ads");
        return;
    }
    // A local document needs no connection, so reachability is asked only for a web address.
    if (local_ || (app && app->internetReachable())) {
        AdsSequence::Internet_Available = true;
        SendRequest();
    } else {
        engine().log().info("Internet Not Available...");
        AdsSequence::Internet_Available = false;
    }
}

void Reader::SendRequest() {
    startSequence(WaitForRequest());
}

// The local document, the download and the missing web client all complete the same reply, so the
// code after the co_await handles one kind of response.
Sequence Reader::WaitForRequest() {
    Completion<WebResponse> reply = engine().completion<WebResponse>();
    if (local_) {
        WebResponse r;
        // Lets a local document pass as a successful download; the size check below can still turn
        // it into an error.
        r.status = 200;
        r.body = *localDocument;
        if (r.body.size() > kMaxDocumentBytes) {
            r.error = WebError::TooLarge;
            r.message = url + ": larger than 1 MiB";
            r.body.clear();
        }
        reply.complete(std::move(r));
    } else if (auto* web = engine().service<WebClient>()) {
        WebRequest req;
        req.url = url;
        req.maxBytes = kMaxDocumentBytes;
        web->fetch(req, [reply](const WebResponse& r) { reply.complete(r); });
    } else {
        WebResponse r;
        r.error = WebError::Other;
        r.message = url + ": no web client";
        reply.complete(r);
    }
    WebResponse response = co_await reply;
    // Applied only once the controller is live, so nothing it is handed is lost.
    co_await waitUntil([] { return AdsSequence::instance != nullptr; });
    if (!response.ok()) {
        engine().log().info("Error");
        engine().log().warning("ad configuration " + url + ": " +
                               (response.message.empty() ? webErrorName(response.error) : response.message) +
                               "; using the built-in lists and the saved identifiers");
        applyFallbacks();
        co_return;
    }
    engine().log().debug("ad configuration " + url + ": " + std::to_string(response.body.size()) + " bytes");
    applyDocument(response.body);
}

void Reader::applyFallbacks() {
    AdsSequence* ads = AdsSequence::instance;
    if (!ads) return;
    ads->InspectorInterstitialAdsInit_Withoutnet();
    ads->InspectorRewardAdsInit_Withoutnet();
    ads->InspectorNativeAdsInit_Withoutnet();
    ads->AdsIdsInit_withoutNet();
}

bool Reader::applyDocument(const std::string& text) {
    auto doc = std::make_shared<pugi::xml_document>();
    pugi::xml_parse_result parsed =
        doc->load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed || !doc->document_element()) {
        engine().log().warning("ad configuration " + url + ": not an XML document (" +
                               (parsed ? std::string("no root element") : std::string(parsed.description())) +
                               " at byte " + std::to_string(parsed.offset) + "); nothing applied");
        return false;
    }
    // Replaced only after a successful parse, so a malformed document leaves the one held before
    // in place.
    xmlObj = std::move(doc);
    getIDs();
    return true;
}

// Several IDs elements are applied in document order, so for plain values such as moreURL the last
// one that has the attribute wins.
void Reader::getIDs() {
    AdsSequence* ads = AdsSequence::instance;
    if (!xmlObj || !ads) return;
    // Keeps the indexing below in range if the list was not prepared by Start.
    if (Adids.size() != kAdIdSlots) Adids.assign(kAdIdSlots, "");
    int element = 0;
    for (pugi::xml_node ids : xmlObj->document_element().children("IDs")) {
        ++element;
        // Catches whatever a group throws and logs it with the element and byte offset; the groups
        // after it still run.
        auto group = [&](int n, const std::function<void()>& body) {
            try {
                body();
            } catch (const std::exception& e) {
                engine().log().warning(
                    "ad configuration " + url + ": IDs element " + std::to_string(element) + " (at byte " +
                    std::to_string(ids.offset_debug()) + "), group " + std::to_string(n) + ": " + e.what());
            }
        };
        group(1, [&] {
            if (pugi::xml_attribute a = ids.attribute("testAds")) {
                const std::string v = lower(a.value());
                // Any other text leaves Test_Ads as it was, and the log line shows the value in
                // force.
                if (v == "true" || v == "false") ads->Test_Ads = v == "true";
                engine().log().info(std::string("testAds ") + (ads->Test_Ads ? "true" : "false"));
            }
        });
        group(2, [&] {
            // Each call takes effect before the next attribute is read. If "OnFailure" is missing,
            // types 0 and 1 are already set, while the later lists and AdsIdsInit are skipped.
            ads->InspectorInterstitialAdsInit(splitList(need(ids, "MainMenu")), 0);
            ads->InspectorInterstitialAdsInit(splitList(need(ids, "OnSuccess")), 1);
            ads->InspectorInterstitialAdsInit(splitList(need(ids, "OnFailure")), 2);
            ads->InspectorInterstitialAdsInit(splitList(need(ids, "LoadingScene1")), 4);
            ads->InspectorRewardAdsInit(splitList(need(ids, "onReward")), 3);
            ads->InspectorNativeAdsInit(splitList(need(ids, "onNative")), 3);
            // Maps attribute names to slots in Adids. The highest slot is 15, so kAdIdSlots must
            // be at least 16; slots not listed, such as 6, are not written here.
            static const std::pair<const char*, int> kSlots[] = {{"AdmobInterstitialAdUnitID", 0},
                                                                 {"AdmobRewardedVideoAdUnitID", 1},
                                                                 {"AdmobBannerAdUnitID", 2},
                                                                 {"AdmobNativeAdUnitID", 3},
                                                                 {"AdmobAppID", 15},
                                                                 {"ApplovinID", 4},
                                                                 {"VexaadsAppID", 5},
                                                                 {"FacebookInterstitialUnitId", 7},
                                                                 {"FacebookRewardedUnitId", 8},
                                                                 {"FacebookNativeId", 9},
                                                                 {"FacebookBannerId", 10}};
            for (auto& [name, slot] : kSlots)
                if (pugi::xml_attribute a = ids.attribute(name)) Adids[static_cast<size_t>(slot)] = a.value();
            // Passes the whole list. An identifier whose attribute is absent keeps its earlier
            // value, which is empty on a first run.
            ads->AdsIdsInit(Adids);
        });
        group(3, [&] {
            // Both lists are read before the hook is called, so a missing attribute leaves the
            // promotions untouched. A mismatch that PromoLinks throws on is also caught by this
            // group.
            auto store = splitList(need(ids, "storeLink"));
            auto images = splitList(need(ids, "imgLinks"));
            if (promoLinks) promoLinks(store, images);
        });
        group(4, [&] {
            auto store = splitList(need(ids, "IconStoreLinks"));
            auto images = splitList(need(ids, "IconImgLinks"));
            if (iconLinks) iconLinks(store, images);
        });
        group(5, [&] {
            // Optional, unlike the attributes read with need(): when it is absent the controller
            // is simply not called.
            if (pugi::xml_attribute a = ids.attribute("apiLevel")) ads->ApiLevel(a.value());
        });
        group(6, [&] {
            if (pugi::xml_attribute a = ids.attribute("BannerData")) ads->bannerData(splitList(a.value()));
        });
        group(7, [&] {
            if (pugi::xml_attribute a = ids.attribute("moreURL")) {
                ads->moreURL = a.value();
                engine().log().info(ads->moreURL);
            }
            if (pugi::xml_attribute a = ids.attribute("rateURL")) {
                ads->rateURL = a.value();
                engine().log().info(ads->rateURL);
            }
        });
    }
}

// Runs during static initialisation and exposes baseUrl as a field; left empty, it selects the
// local document.
static const bool registered =
    registerComponent<Reader>("Reader", [](TypeBuilder<Reader>& t) { t.field("baseUrl", &Reader::baseUrl); });

}  // namespace pb::game
