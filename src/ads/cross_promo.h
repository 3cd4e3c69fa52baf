#pragma once
// The house promotions of the maker's other games: lists of store links and picture addresses
// from the ad configuration; each picture is downloaded, checked and kept in the data folder,
// and a promotion is shown only with a picture that decodes. Pictures are decoded and written
// (atomically) on worker threads and held decoded in memory, so no show ever waits on the disk.
// A cached picture that is gone or damaged is said so and fetched again.
//
// Promo_Image: the full-screen promotion (also an interstitial of the mediation) and the banner
// promotion. Icon_CrossPromo: small icons, each opened once marked clicked. Show_IconPromo,
// ShowNativeBanner and DestroyNativeBanner drive them from the screens.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "platform/formats/png_image.h"

namespace pb {
class Image;
}

namespace pb::game {

// The cache file name for a picture address: what follows its last "/", with every character
// outside letters, digits, '.', '-' and '_' made '_'; empty when nothing usable is left.
std::string promoFileName(const std::string& url);

class CrossPromoBase : public Component {
  public:
    std::vector<std::string> store_Ids;
    std::vector<std::string> img_Links;
    int random_No = 0;

    void PromoLinks(const std::vector<std::string>& storeLinks, const std::vector<std::string>& imageLinks);
    // The checked picture of position n, if it has one.
    std::shared_ptr<const RgbaImage> picture(int n) const;
    // Whether the download sequence has gone through every position.
    bool settled() const { return settled_; }

  protected:
    CrossPromoBase(const char* storeKey, const char* imgKey, const char* nameKey)
        : storeKey_(storeKey), imgKey_(imgKey), nameKey_(nameKey) {}
    bool logLinks_ = false;
    // Puts a checked picture into `img` and shows its object.
    void showPicture(Image& img, int n);
    void pictureArrived(int n);

  private:
    Sequence download(std::vector<std::string> links);
    const char* storeKey_;
    const char* imgKey_;
    const char* nameKey_;
    std::map<int, std::shared_ptr<const RgbaImage>> pictures_;
    std::map<int, std::string> files_;
    std::vector<std::pair<Ref<Image>, int>> shown_;  // images given a picture, with its position
    bool settled_ = false;
};

class Promo_Image : public CrossPromoBase {
  public:
    Promo_Image() : CrossPromoBase("storeLink", "imgLink", "ImageName_") {}
    static inline Promo_Image* ins = nullptr;
    Ref<Image> promoImage;
    Ref<Image> Interst_promoImage;
    std::string Interst_storeLink;
    int clicked = 0;

    void Awake() override;
    void OnDestroy() override;
    bool showPopUp(int type);
    void destroyPromo();
    void destroyInterstPromo();
    // Opens the link of the banner promotion on show (not of whatever was drawn since).
    void playLink();
    void play_InterstLink();

  private:
    int bannerNo_ = -1;
};

class Icon_CrossPromo : public CrossPromoBase {
  public:
    Icon_CrossPromo() : CrossPromoBase("IconStoreLink", "IconImgLink", "IconImageName_") { logLinks_ = true; }
    static inline Icon_CrossPromo* ins = nullptr;
    static inline int current_No = 0;
    int clicked = 0;

    void Awake() override;
    void OnDestroy() override;
    void showPopUp(Image& img);
    void destroyPopUp() {}
    void playLink(int n);
};

class Show_IconPromo : public Component {
  public:
    static inline Show_IconPromo* ins = nullptr;
    Ref<Image> IconImage;
    int storeLinkNo = 0;
    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;
    void Showgame();
};

class ShowNativeBanner : public Component {
  public:
    int BanerArgue = 0;
    int Nativeargu = 0;
    void OnEnable() override;
    void OnDisable() override;
};

class DestroyNativeBanner : public Component {
  public:
    void OnEnable() override;
    void OnDisable() override;
    void onClick();
};

}  // namespace pb::game
