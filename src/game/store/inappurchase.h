#pragma once
// The game hub of the menu scene: starts the game (quest chain, free roaming or another world),
// unlocks free roaming by five rewarded videos, pays coins for a video, dresses the turntable dog
// with a body texture, a hat and glasses bought with coins, opens the store pages, toggles the
// sound and quits.
//
// Contract:
// - A purchase goes through payAndRecord: the real coin balance decides, and the price and the
//   owned flag are saved together. An item already owned is worn, never charged again.
// - The texture bought is the texture on offer, whose price is shown, also while the turntable's
//   0.4 s change is still running; buying it puts it on the dog at once.
// - watchVideo asks the rewarded-video provider for one video; only that video's completion pays,
//   once. ifVideoWatched pays nothing unless a requested video is still unpaid.
#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/core/component.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace pb::game {

struct PlayerIAP {
    Ref<GameObject> Player;
    Ref<MeshRenderer> PlayerBody;
    std::vector<std::string> P_BodyTexture;
    std::vector<Ref<GameObject>> Hats;
    std::vector<Ref<GameObject>> Glasses;
    std::vector<int> texturePrices;
    std::vector<int> HatsPrices;
    std::vector<int> GlassesPrices;
};

class inappurchase : public Component {
  public:
    static inline inappurchase* ins = nullptr;
    static constexpr int kRewardedPlacement = 3;
    static constexpr int kVideoCoins = 1000;
    static constexpr int kFreeModeVideos = 5;

    Ref<GameObject> buyy, BuyPnl, ExitPnl, ChooseGamePnl, languagePnl, playbtn, UnlockFM_Btn, FM_Btn,
        watchVideoPanel;
    Ref<Animator> PlatefomAnimator;
    Ref<Text> scoretxt, FM_AdsLeft, Playerprice;
    Ref<Image> volumeBtn;
    std::vector<std::string> volImg;
    std::vector<PlayerIAP> playerData = std::vector<PlayerIAP>(3);
    // The maker's developer page in the store; configuration, not code.
    std::string moreGamesLink = "https://play.google.com/store/apps/developer?id=Pawbound";

    int p = 0, textureNo = 0, HatNo = 0, GlassesNo = 0;
    bool Hatselected = false, GlassesSelected = false;
    int64_t scorecount = 0;
    int FM_Ads = 0;
    int adVal = 0;
    int ad = 0;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void play();
    void openChooseGame();
    void ChooseGame();
    void GoToFreeMode(int mode);
    void chooseWorld(int world);
    void GoToLevelSelection();
    void GotoHome();
    void ChooseTexture(int x);
    void Next();
    void Previous();
    void ChooseHat(int x);
    void ChooseGlasses(int x);
    void openbuyy();
    void openBuyPnl();
    void BuyLater();
    void close();
    void ifVideoNotWatched();
    void getCoins();
    void NowatchVideo();
    void watchVideo(int purpose);
    void ifVideoWatched();
    void triggerAudio();
    void moregames();
    void RateNow();
    void ExitWindow();
    void Exityes();
    void HideBanner() {}
    void UpdateFreeModeStatus();

    // The texture whose price is on show (textureNo follows it when the change has run).
    int offeredTexture() const { return offeredTexture_; }

  private:
    PlayerIAP* dog();
    Sequence textureChange(int x);
    void offerOwned(bool owned, const char* key, int index);
    void buy(int kind, int index);
    void load(const char* scene);

    int offeredTexture_ = 0;
    SequenceId change_ = 0;
    int videoRequest_ = 0;  // id of the video that may still pay; 0 when none
};

}  // namespace pb::game
