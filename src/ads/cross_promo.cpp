/*
 * Turns lists of store links and picture addresses into promotions that can be shown at once.
 * PromoLinks stores the lists and starts the download sequence, which takes one position at a
 * time, tries the cached file, goes to the network, and files each usable picture under its
 * position. Reading, decoding and writing happen on detached threads that answer through
 * completions, while the maps are changed in the sequence itself. The show methods draw a random
 * position and look only at those maps. Awake has to run before the configuration is applied,
 * because it installs the hooks through which the lists arrive.
 */
#include "ads/cross_promo.h"

#include <fstream>
#include <thread>

#include "ads/ads_sequence.h"
#include "ads/reader.h"
#include "platform/core/completion.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/shared_statics.h"
#include "platform/core/type_builder.h"
#include "platform/net/web_client.h"
#include "platform/sdk/application.h"
#include "platform/storage/atomic_file.h"
#include "platform/storage/data_directory.h"
#include "platform/storage/pref_store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace pb::game {

namespace {

// 4 * 1,048,576 = 4,194,304 bytes. The same limit applies to a cached file and to a download, so
// the two must stay in step with the "4 MiB" message below.
constexpr size_t kMaxPictureBytes = size_t{4} << 20;

// Callers decide by `image` alone; `error` is the text for the log when it is null.
struct PictureResult {
    std::shared_ptr<const RgbaImage> image;  // null: none
    std::string error;
};

// Reads and checks a cached picture on a worker.
Completion<PictureResult> checkCached(Engine& engine, std::filesystem::path file) {
    auto done = engine.completion<PictureResult>();
    // The thread is detached and can outlive this call, so it holds its own copies of the
    // completion and the path and touches nothing of the component.
    std::thread([done, file] {
        PictureResult r;
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            r.error = file.string() + ": the cached picture is gone";
        } else {
            std::string bytes(std::istreambuf_iterator<char>(in), {});
            auto image = std::make_shared<RgbaImage>();
            // The size is tested first, so an oversized file is never decoded. In that case
            // `error` is still empty, which is how the next branch knows to report the size and
            // not a decoding failure.
            if (bytes.size() <= kMaxPictureBytes && decodePng(bytes, *image, file.string(), &r.error))
                r.image = std::move(image);
            else if (r.error.empty())
                r.error = file.string() + ": larger than 4 MiB";
        }
        done.complete(std::move(r));
    }).detach();
    return done;
}

// Checks a downloaded picture and keeps it as `file`, replaced atomically, on a worker.
Completion<PictureResult> saveDownloaded(Engine& engine, std::string bytes, std::string url,
                                         std::filesystem::path file) {
    auto done = engine.completion<PictureResult>();
    std::thread([done, bytes = std::move(bytes), url = std::move(url), file] {
        PictureResult r;
        auto image = std::make_shared<RgbaImage>();
        // Decoding comes before writing, so bytes that are not a readable picture never reach the
        // cache folder.
        if (decodePng(bytes, *image, url, &r.error)) {
            try {
                std::filesystem::create_directories(file.parent_path());
                atomicWriteFile(file, bytes);
                // Set only after the write succeeded: a picture that decodes but cannot be stored
                // is reported as a failure. The exceptions are caught here because one leaving a
                // thread's function ends the whole program.
                r.image = std::move(image);
            } catch (const std::exception& e) {
                r.error = e.what();
            }
        }
        // Reached after a failed decode or write too; without it the waiting sequence would never
        // resume.
        done.complete(std::move(r));
    }).detach();
    return done;
}

// current_No is static and so outlives each Icon_CrossPromo; this puts it back to its starting
// value whenever the engine resets shared statics.
const bool statics = registerStaticReset([] { Icon_CrossPromo::current_No = 0; });

}  // namespace

// For example "a/b/icon one.png?v=2" becomes "icon_one.png_v_2": the part after the last slash,
// with the space, '?' and '=' replaced.
std::string promoFileName(const std::string& url) {
    std::string name = url.substr(url.rfind('/') == std::string::npos ? 0 : url.rfind('/') + 1);
    for (auto& c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '.' || c == '-' || c == '_';
        if (!plain) c = '_';
    }
    // Catches the empty name as well as "." and "..", which would name a directory and not a file.
    if (name.find_first_not_of('.') == std::string::npos) return "";
    // The cut is made at the end, so a name over 200 characters can lose its extension.
    return name.size() > 200 ? name.substr(0, 200) : name;
}

// Positions pair the two lists: store link n belongs to picture n. A store link without a picture
// throws before any download starts, and Reader logs that as a failure of its group. Surplus
// pictures are dropped: with 2 store links and 3 pictures, img_Links[2] stays empty and is not
// fetched.
void CrossPromoBase::PromoLinks(const std::vector<std::string>& storeLinks,
                                const std::vector<std::string>& imageLinks) {
    store_Ids.assign(storeLinks.size(), "");
    img_Links.assign(imageLinks.size(), "");
    auto* prefs = engine().service<PrefStore>();
    for (size_t n = 0; n < storeLinks.size(); ++n) {
        if (n >= imageLinks.size())
            throw std::runtime_error("promotion " + std::to_string(n) + " has a store link and no picture");
        store_Ids[n] = storeLinks[n];
        img_Links[n] = imageLinks[n];
        if (logLinks_) engine().log().info(storeLinks[n] + " " + imageLinks[n]);
        if (prefs) {
            prefs->setString(storeKey_ + std::to_string(n), storeLinks[n]);
            prefs->setString(imgKey_ + std::to_string(n), imageLinks[n]);
        }
    }
    engine().log().info("image ");
    // Cleared before the start, because the sequence itself sets it again when it ends.
    settled_ = false;
    startSequence(download(img_Links));
}

std::shared_ptr<const RgbaImage> CrossPromoBase::picture(int n) const {
    auto it = pictures_.find(n);
    return it == pictures_.end() ? nullptr : it->second;
}

// `links` is taken by value so the sequence keeps its own copy across every co_await, even if
// PromoLinks assigns img_Links again meanwhile. A failure at one position is logged and the loop
// goes on to the next.
Sequence CrossPromoBase::download(std::vector<std::string> links) {
    auto* prefs = engine().service<PrefStore>();
    auto* data = engine().service<DataDirectory>();
    auto* web = engine().service<WebClient>();
    for (size_t i = 0; i < links.size(); ++i) {
        const int n = static_cast<int>(i);
        const std::string key = nameKey_ + std::to_string(n);
        std::string cached = prefs ? prefs->getString(key) : "";
        if (!cached.empty() && data) {
            std::filesystem::path file;
            try {
                // Only the last path component of the saved name is used, so the file looked up
                // lies directly in "promo". A name that data->path rejects leaves `file` empty,
                // which selects the "not a usable" message below.
                file = data->root() / "promo" / data->path(cached).filename();
            } catch (const std::invalid_argument&) {
            }
            PictureResult checked;
            if (!file.empty())
                checked = co_await checkCached(engine(), file);
            else
                checked.error = "\"" + cached + "\" is not a usable cached picture name";
            if (checked.image) {
                // Both maps are filled before pictureArrived, which reads them to refresh images
                // already on show.
                pictures_[n] = checked.image;
                files_[n] = cached;
                pictureArrived(n);
            } else {
                // The saved name points at nothing usable: say so and fetch the picture again.
                engine().log().warning("promotion picture " + std::to_string(n) + ": " + checked.error +
                                       "; it is fetched again");
                pictures_.erase(n);
                if (prefs) prefs->setString(key, "");
                // Emptying `cached` is what lets the fetched picture past the check further down;
                // the saved name is cleared too, so a failed fetch does not leave it pointing at
                // the bad file.
                cached.clear();
            }
        }
        if (!web || links[i].empty()) continue;
        auto reply = engine().completion<WebResponse>();
        WebRequest req;
        req.url = links[i];
        req.maxBytes = kMaxPictureBytes;
        // Turns the callback of the web client into something the sequence can await; the callback
        // holds its own handle to the completion.
        web->fetch(req, [reply](const WebResponse& r) { reply.complete(r); });
        WebResponse got = co_await reply;
        if (!got.ok()) {
            engine().log().info(got.message);
            continue;
        }
        if (!cached.empty() || !data) continue;  // a cached picture is never replaced
        const std::string name = promoFileName(links[i]);
        if (name.empty()) {
            engine().log().warning("promotion picture " + links[i] + ": no file name in the address");
            continue;
        }
        PictureResult saved =
            co_await saveDownloaded(engine(), std::move(got.body), links[i], data->root() / "promo" / name);
        if (!saved.image) {
            engine().log().warning("promotion picture " + std::to_string(n) + ": " + saved.error);
            continue;
        }
        engine().log().info(name);
        // The name is saved only once the file is in place, so the next run does not look for a
        // picture that was never written.
        if (prefs) prefs->setString(key, name);
        pictures_[n] = saved.image;
        files_[n] = name;
        pictureArrived(n);
    }
    // Means that every position was tried, not that every one has a picture.
    settled_ = true;
}

// Callers check picture(n) first; files_[n] would otherwise insert an empty name for a position
// without one.
void CrossPromoBase::showPicture(Image& img, int n) {
    img.sprite = SpriteRef("promo/" + files_[n]);
    img.picture = picture(n);
    img.gameObject().setActive(true);
    // Drops images that no longer exist and any earlier entry for this image. Each image thus has
    // one position, and a late picture for its former position cannot overwrite what it shows now.
    std::erase_if(shown_, [&](const auto& s) { return !s.first || s.first.get() == &img; });
    shown_.emplace_back(&img, n);
}

void CrossPromoBase::pictureArrived(int n) {
    // A picture on show whose position got a new one (fetched again) shows the new one.
    for (auto& [img, at] : shown_)
        if (img && at == n) {
            img->sprite = SpriteRef("promo/" + files_[n]);
            img->picture = picture(n);
        }
}

// --- Promo_Image ---

void Promo_Image::Awake() {
    ins = this;  // from creation, so links that arrive early find it
    // The hooks are static and can be called when this component is gone, so they hold a Ref and
    // test it before use.
    Ref<Promo_Image> self = this;
    Reader::promoLinks = [self](const auto& store, const auto& images) {
        if (self) self->PromoLinks(store, images);
    };
    AdsSequence::crossPromoInterstitial = [self] { return self && self->showPopUp(1); };
    AdsSequence::crossPromoBannerHide = [self] {
        if (self) self->destroyPromo();
    };
}

void Promo_Image::OnDestroy() {
    // If a newer instance has taken over `ins` and the hooks, destroying the older one must leave
    // them alone.
    if (ins != this) return;
    ins = nullptr;
    Reader::promoLinks = nullptr;
    AdsSequence::crossPromoInterstitial = nullptr;
    AdsSequence::crossPromoBannerHide = nullptr;
}

// Type 1 is the full-screen promotion and type 0 the banner. There is a single draw: if that
// position has no picture yet the answer is false, even when other positions have one.
bool Promo_Image::showPopUp(int type) {
    engine().log().info("In");
    if (img_Links.empty()) return false;
    random_No = engine().random().range(0, static_cast<int>(img_Links.size()));
    engine().log().info("Not Clicked");
    if (!picture(random_No)) return false;
    if (type == 1) {
        if (!Interst_promoImage) return false;
        showPicture(*Interst_promoImage, random_No);
        // Kept apart from random_No, which the next banner draw changes, so play_InterstLink opens
        // the promotion that was shown full screen.
        Interst_storeLink = store_Ids[static_cast<size_t>(random_No)];
        engine().log().event("house promotion shown full screen: " + Interst_storeLink);
    } else if (type == 0) {
        if (!promoImage) return false;
        showPicture(*promoImage, random_No);
        bannerNo_ = random_No;
        engine().log().event("house promotion banner shown: " + store_Ids[static_cast<size_t>(random_No)]);
    }
    return true;
}

void Promo_Image::destroyPromo() {
    if (promoImage) promoImage->gameObject().setActive(false);
}

void Promo_Image::destroyInterstPromo() {
    if (Interst_promoImage) Interst_promoImage->gameObject().setActive(false);
}

void Promo_Image::playLink() {
    // bannerNo_ is -1 until a banner has been shown, and the list may since have been replaced by
    // a shorter one.
    if (bannerNo_ < 0 || bannerNo_ >= static_cast<int>(store_Ids.size())) return;
    if (auto* app = engine().service<Application>()) app->openUrl(store_Ids[static_cast<size_t>(bannerNo_)]);
}

void Promo_Image::play_InterstLink() {
    if (Interst_storeLink.empty()) return;
    if (auto* app = engine().service<Application>()) app->openUrl(Interst_storeLink);
}

// --- Icon_CrossPromo ---

void Icon_CrossPromo::Awake() {
    ins = this;
    Ref<Icon_CrossPromo> self = this;
    Reader::iconLinks = [self](const auto& store, const auto& images) {
        if (self) self->PromoLinks(store, images);
    };
}

void Icon_CrossPromo::OnDestroy() {
    if (ins != this) return;
    ins = nullptr;
    Reader::iconLinks = nullptr;
}

void Icon_CrossPromo::showPopUp(Image& img) {
    engine().log().info("In");
    const int n = static_cast<int>(img_Links.size());
    if (n == 0) return;
    for (;;) {
        random_No = engine().random().range(0, n);
        // Avoids the same icon twice in a row by stepping to the next position and wrapping. With
        // n = 3 and current_No = 2, a draw of 2 becomes 3 and then 0; with n = 1 it stays 0.
        if (random_No == current_No && ++random_No >= n) random_No = 0;
        current_No = random_No;
        // Passes the drawn position to the slot, so Showgame opens the link that belongs to it.
        if (Show_IconPromo::ins) Show_IconPromo::ins->storeLinkNo = random_No;
        engine().log().info("RandomNo " + std::to_string(random_No));
        auto* prefs = engine().service<PrefStore>();
        // playLink saves this mark when an icon is opened. Without a PrefStore no icon counts as
        // opened.
        if (prefs && prefs->getInt("IconImageclick_" + std::to_string(random_No)) == 1) {
            engine().log().info("Clicked");
            if (++clicked < n) continue;
            return;
        }
        if (picture(random_No)) {
            engine().log().info("NOt Clicked");
            showPicture(img, random_No);
        }
        return;
    }
}

void Icon_CrossPromo::playLink(int n) {
    engine().log().info(std::to_string(n));
    // Also covers a tap before any list has arrived: storeLinkNo is 0 and the list is empty, so
    // nothing opens.
    if (n < 0 || n >= static_cast<int>(store_Ids.size())) return;
    if (auto* app = engine().service<Application>()) app->openUrl(store_Ids[static_cast<size_t>(n)]);
    if (auto* prefs = engine().service<PrefStore>()) prefs->setInt("IconImageclick_" + std::to_string(n), 1);
}

// --- the screens' components ---

void Show_IconPromo::Awake() {
    ins = this;
    engine().log().info("Show_IconPromo");
}
void Show_IconPromo::OnDestroy() {
    if (ins == this) ins = nullptr;
}
// An image on this component's own object is not hidden, since that would deactivate the component
// while it is being enabled.
void Show_IconPromo::OnEnable() {
    // The slot starts empty each time it shows, so one whose icons were all opened shows nothing
    // rather than the icon it had before.
    if (IconImage && &IconImage->gameObject() != &gameObject()) IconImage->gameObject().setActive(false);
    if (Icon_CrossPromo::ins && IconImage) Icon_CrossPromo::ins->showPopUp(*IconImage);
}
void Show_IconPromo::OnDisable() {
    if (Icon_CrossPromo::ins) Icon_CrossPromo::ins->destroyPopUp();
}
void Show_IconPromo::Showgame() {
    if (Icon_CrossPromo::ins) Icon_CrossPromo::ins->playLink(storeLinkNo);
}

// Requests the house banner and the mediated banner together; OnDisable takes both down again.
void ShowNativeBanner::OnEnable() {
    if (Promo_Image::ins) Promo_Image::ins->showPopUp(0);
    if (AdsSequence::instance) AdsSequence::instance->ShowBannerAds(BanerArgue);
}
void ShowNativeBanner::OnDisable() {
    if (Promo_Image::ins) Promo_Image::ins->destroyPromo();
    if (AdsSequence::instance) AdsSequence::instance->DestroyBannerAds();
}

void DestroyNativeBanner::OnEnable() {
    auto* button = gameObject().getComponent<Button>();
    if (!button) return;
    Ref<DestroyNativeBanner> self = this;
    // Added on each enable and removed on disable; otherwise listeners would pile up and one tap
    // would run onClick several times.
    button->addListener([self] {
        if (self) self->onClick();
    });
}
void DestroyNativeBanner::OnDisable() {
    if (auto* button = gameObject().getComponent<Button>()) button->removeAllListeners();
}
void DestroyNativeBanner::onClick() {
    if (!AdsSequence::instance) return;
    AdsSequence::instance->DestroyBannerAds();
    AdsSequence::instance->NativeDestroy();
}

// Runs during static initialisation; the bool exists only to trigger it. The strings are separate
// from the C++ names, so renaming a member does not rename its registered field or operation.
static const bool registered = [] {
    registerComponent<Promo_Image>("Promo_Image", [](TypeBuilder<Promo_Image>& t) {
        t.field("promoImage", &Promo_Image::promoImage)
            .field("Interst_promoImage", &Promo_Image::Interst_promoImage)
            .op("destroyPromo", &Promo_Image::destroyPromo)
            .op("destroyInterstPromo", &Promo_Image::destroyInterstPromo)
            .op("playLink", &Promo_Image::playLink)
            .op("play_InterstLink", &Promo_Image::play_InterstLink);
    });
    // No fields, because the image to fill is passed to showPopUp by Show_IconPromo.
    registerComponent<Icon_CrossPromo>("Icon_CrossPromo", [](TypeBuilder<Icon_CrossPromo>&) {});
    registerComponent<Show_IconPromo>("Show_IconPromo", [](TypeBuilder<Show_IconPromo>& t) {
        t.field("IconImage", &Show_IconPromo::IconImage).op("Showgame", &Show_IconPromo::Showgame);
    });
    registerComponent<ShowNativeBanner>("ShowNativeBanner", [](TypeBuilder<ShowNativeBanner>& t) {
        t.field("BanerArgue", &ShowNativeBanner::BanerArgue)
            .field("Nativeargu", &ShowNativeBanner::Nativeargu);
    });
    registerComponent<DestroyNativeBanner>("DestroyNativeBanner", [](TypeBuilder<DestroyNativeBanner>& t) {
        t.op("onClick", &DestroyNativeBanner::onClick);
    });
    return true;
}();

}  // namespace pb::game
