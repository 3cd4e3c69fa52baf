#pragma once
// The character shop: pages through the dogs, unlocks a dog for coins, dresses the shown dog from
// its item categories, collects the choices in a cart and pays for them in coins or cash. What is
// owned and worn is saved in the PrefStore for the game scenes to read.
//
// Contract:
// - Prices come from the records, never from the figures on the screen: a cart total is the sum of
//   its included lines, each line the price of an item not yet owned (owned and coin-free items
//   cost nothing), and a payment is taken from the wallet through payAndRecord together with the
//   ownership keys, so a failed save charges nothing and records nothing.
// - A cart line switched off is neither charged nor recorded. One confirmation pays once: the
//   confirm handler is dropped when it runs.
// - Each recolourable item keeps its own chosen colour; a purchase saves every chosen item's colour
//   under that item's index.
// - Tabs, item buttons and cart lines name themselves through the argument of their call (a tab
//   passes the object name of its MainButton; generated buttons bind their own index).
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/store/characters.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace pb::game {

class Charactercustomization : public Component {
  public:
    static inline Charactercustomization* ins = nullptr;

    Ref<AudioSource> Click;
    Ref<GameObject> ModePanel, Instantiate_inner_btn, Instantiate_cart_btn, InnerButtonsPanel,
        CartButtonsPanel, WarningPanel, successpanel, Character_Panel, Customize_Panel, Lock, MainCamera;
    Ref<Button> Buy_button;
    Ref<Text> Current_Price, totalprice_coins, totalprice_cash, Our_coins, Our_cash, PanelText,
        Price_Panel_Val, Character_Buy_Text, Character_Coins_val, Warning_message, Confirm_message;
    Ref<Animator> player_animator;
    std::vector<Characters> Character;

    int Character_Index = 0;
    int Category_Index = 0;
    int Item_Index = 0;
    std::string name, inner_name;
    Ref<GameObject> texture_btn_panel_temp;
    int haircolor = 0;
    std::vector<int> Selected_Item_Index, Coin_price_array, Cash_price_array, temp2, Store_Item_Index;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    // --- bound to the screen's controls ---
    void Main_panel_buttons(const std::string& tabName);
    void Ok();
    void Coins_buy_button();
    void Cash_buy_button();
    void Character_Buy();
    void Next();
    void Previous();
    void ModeSelection(const std::string& world);
    void Texturize_Object_button(int colourNumber);
    void HatInvoke();
    void Emotes();
    void Scene_Call();
    void Back_to_Character_Shop();
    void Cart_Empty();

    // --- bound by the screen itself ---
    void CutomButtonClick(int item);
    void CartButton(int category);
    void Buy_through_coins();
    void Buy_through_cash();

    // --- internal steps, public for tests ---
    void Onstart();
    void On_Start_character();
    void button_instantiator();
    void Lock_Unlock();
    void destroy();
    void destroy_buttons();
    // The cart's totals from the records (see the contract).
    int64_t cartTotal(bool coins) const;

  private:
    Characters* shown();
    std::vector<Categories>* categories();
    bool owned(const Items& item) const;
    void sizeArrays();
    void applyItem(std::vector<Items>& items, Items& item);
    void putColour(Items& item, int colour);
    void showTotals();
    void payWith(bool coins);
    void success();
    void logCoinTries();
    void setBuyHandler(void (Charactercustomization::*handler)());

    std::vector<GameObject*> itemButtons_;
    std::vector<GameObject*> cartLines_;
    std::map<std::pair<int, int>, int> chosenColour_;  // (category, item) -> colour chosen this visit
    void (Charactercustomization::*buyHandler_)() = nullptr;
};

}  // namespace pb::game
