/*
 * Runs the dog shop: browsing and unlocking dogs, trying items on, and paying for a cart in coins
 * or cash. A category tab builds item buttons; a click previews an item and notes its index and
 * prices in arrays with one slot per category, where -1 means nothing chosen. Ok turns the slots
 * into cart lines, and payWith charges their sum and saves the items. Character_Index and
 * Category_Index select the dog and category being worked on. Onstart dresses the dog from saved
 * values, so it runs again after a purchase or a change of dog.
 */
#include "game/store/charactercustomization.h"

#include "game/quests/saved_keys.h"
#include "game/store/purchase.h"
#include "platform/core/engine.h"
#include "platform/core/shared_statics.h"
#include "platform/core/show_hide.h"
#include "platform/core/transform.h"
#include "platform/core/type_builder.h"
#include "platform/storage/pref_store.h"
#include "platform/storage/wallet_store.h"
#include "platform/ui/image.h"
#include "services/fb_analytics.h"

namespace pb::game {

namespace {

// The key carries no dog index, so the first-time defaults are written once for the whole shop,
// not once per dog.
constexpr const char* kFirstTime = "FirstTimeCustomization";

// Without a store every key reads as its default, so with the usual 0 nothing counts as owned or
// purchased.
int readInt(PrefStore* p, const std::string& key, int def = 0) {
    return p ? p->getInt(key, def) : def;
}
void writeInt(PrefStore* p, const std::string& key, int v) {
    if (p) p->setInt(key, v);
}

// Gives null for a null object, an absent child or a child without a Text. The pointer overload of
// setText accepts that null, so a template that lacks a label is simply left without one.
Text* childText(GameObject* go, size_t i) {
    if (!go) return nullptr;
    Transform* t = go->transform().child(i);
    return t ? t->gameObject().getComponent<Text>() : nullptr;
}
GameObject* child(GameObject* go, size_t i) {
    if (!go) return nullptr;
    Transform* t = go->transform().child(i);
    return t ? &t->gameObject() : nullptr;
}
void setText(const Ref<Text>& t, const std::string& s) {
    if (t) t->text = s;
}
void setText(Text* t, const std::string& s) {
    if (t) t->text = s;
}

}  // namespace

void Charactercustomization::Awake() {
    ins = this;
    // Owned-flag keys are built from these names, so every item has its final name before the
    // first-time defaults or a purchase read one, not only once its category has been opened.
    for (auto& dog : Character)
        for (auto& cat : dog.Category)
            for (size_t j = 0; j < cat.Item.size(); ++j)
                cat.Item[j].Name = cat.Name + " " + std::to_string(j);
}

// Clears the pointer only while it still names this object, so a shop that woke later and took
// over `ins` is not lost when the older one goes.
void Charactercustomization::OnDestroy() {
    if (ins == this) ins = nullptr;
}

// With 3 dogs, indexes 0 to 2 give a pointer, while -1 or 3 give null, which callers must check.
// The pointer reaches into the Character vector, so do not keep it across a change to that vector.
Characters* Charactercustomization::shown() {
    if (Character_Index < 0 || static_cast<size_t>(Character_Index) >= Character.size()) return nullptr;
    return &Character[static_cast<size_t>(Character_Index)];
}

std::vector<Categories>* Charactercustomization::categories() {
    Characters* c = shown();
    return c ? &c->Category : nullptr;
}

// The key is built from the current Character_Index as well as the name, so the answer is for the
// dog now shown. Name must already have the final form that Awake gives it.
bool Charactercustomization::owned(const Items& item) const {
    return readInt(engine().service<PrefStore>(), keys::OwnedItem(Character_Index, item.Name)) == 1;
}

// Gives the arrays one slot per category of the current dog. Selections and prices start again at
// -1, while temp2 and Store_Item_Index keep the values they have: growing from 4 to 5 categories
// leaves slots 0 to 3 alone and sets slot 4 to -1.
void Charactercustomization::sizeArrays() {
    size_t n = categories() ? categories()->size() : 0;
    Selected_Item_Index.assign(n, -1);
    Coin_price_array.assign(n, -1);
    Cash_price_array.assign(n, -1);
    temp2.resize(n, -1);
    Store_Item_Index.resize(n, -1);
}

// Until the first-time flag is saved, the setup is left to Start, which sizes the arrays before it
// calls Onstart.
void Charactercustomization::OnEnable() {
    Store_Item_Index.assign(categories() ? categories()->size() : 0, -1);
    if (readInt(engine().service<PrefStore>(), kFirstTime) != 0) Onstart();
}

void Charactercustomization::Start() {
    sizeArrays();
    Onstart();
    hide(WarningPanel);
}

// Cart lines and item buttons are copies this class created, so it has to remove them itself.
void Charactercustomization::OnDisable() {
    destroy();
    destroy_buttons();
}

// Receives saved colours as well as clicked ones, so it checks the range itself instead of relying
// on the caller.
void Charactercustomization::putColour(Items& item, int colour) {
    if (!item.is_colorizeable || !item.Texturize_Material) return;
    // A saved colour beyond the list is left unapplied rather than guessed.
    if (colour < 0 || static_cast<size_t>(colour) >= item.Colorize_Texture.size()) return;
    item.Texturize_Material->setMainTexture(item.Colorize_Texture[static_cast<size_t>(colour)]);
}

// Puts one item on the dog. `items` must be the whole category the item belongs to, because an
// Object item takes the place of its siblings.
void Charactercustomization::applyItem(std::vector<Items>& items, Items& item) {
    if (item.Type == Customize_Type::Texture) {
        // Textures and materials pair up by position and the shorter list sets the end: 3 textures
        // with 2 materials change 2 materials.
        for (size_t t = 0; t < item.texture.size() && t < item.Texture_Change_object.size(); ++t)
            if (item.Texture_Change_object[t]) item.Texture_Change_object[t]->setMainTexture(item.texture[t]);
    } else if (item.Type == Customize_Type::Object) {
        // Hiding comes first because the loop also covers the chosen item; in the reverse order it
        // would end up hidden too.
        for (auto& other : items) hide(other.Object);
        show(item.Object);
    } else {
        engine().log().info("You missed something in inspector panel, please check it and try again");
    }
}

// Refreshes the balances and puts the saved items on the current dog, so a preview that was not
// bought gives way to the saved choice. The first run has nothing saved yet: it applies item 0 of
// each category, writes the defaults and sets the first-time flag after them.
void Charactercustomization::Onstart() {
    PrefStore* p = engine().service<PrefStore>();
    WalletStore* w = engine().service<WalletStore>();
    setText(Our_coins, std::to_string(w ? w->getFunds("coins") : 0));
    setText(Our_cash, std::to_string(w ? w->getFunds("cash") : 0));
    show(Character_Panel);
    hide(Customize_Panel);
    auto* cats = categories();
    if (cats && Category_Index >= 0 && static_cast<size_t>(Category_Index) < cats->size())
        setText(PanelText, (*cats)[static_cast<size_t>(Category_Index)].Name);
    const int c = Character_Index;
    // Without a PrefStore the flag reads 0, so this branch runs on each call and its writes are
    // dropped.
    if (readInt(p, kFirstTime) == 0) {
        writeInt(p, keys::ActivePlayer, 0);
        writeInt(p, keys::IsCharacterPurchased(0), 1);
        On_Start_character();
        if (cats) {
            for (size_t k = 0; k < cats->size(); ++k) {
                auto& items = (*cats)[k].Item;
                if (!items.empty()) applyItem(items, items[0]);
                for (size_t j = 0; j < items.size(); ++j) {
                    writeInt(p, items[j].Name, 0);
                    writeInt(p, keys::ItemId(c, static_cast<int>(k)), 0);
                    if (items[j].is_colorizeable) {
                        writeInt(p, keys::HairColor(c, static_cast<int>(j)), 0);
                        putColour(items[j], 0);
                    }
                }
            }
        }
        writeInt(p, kFirstTime, 1);
    } else {
        On_Start_character();
        if (cats) {
            // The saved index of each category is collected before anything is applied. The values
            // stay in Store_Item_Index, where logCoinTries reads them later.
            Store_Item_Index.resize(cats->size(), -1);
            for (size_t k = 0; k < cats->size(); ++k)
                Store_Item_Index[k] = readInt(p, keys::ItemId(c, static_cast<int>(k)), 0);
            for (size_t k = 0; k < cats->size(); ++k) {
                auto& items = (*cats)[k].Item;
                int s = Store_Item_Index[k];
                // A saved index past a shortened list is skipped, never rewritten.
                if (s < 0 || static_cast<size_t>(s) >= items.size()) continue;
                Items& item = items[static_cast<size_t>(s)];
                if (item.Type == Customize_Type::Object) {
                    // This does the hiding that applyItem would do, and restores colours in the
                    // same loop. The saved item is shown after the loop, because the loop hides it
                    // as well.
                    for (size_t j = 0; j < items.size(); ++j) {
                        hide(items[j].Object);
                        putColour(items[j], readInt(p, keys::HairColor(c, static_cast<int>(j)), 0));
                    }
                    show(item.Object);
                } else {
                    applyItem(items, item);
                }
            }
        }
    }
    writeInt(p, keys::TotalCategories, cats ? static_cast<int>(cats->size()) : 0);
}

void Charactercustomization::On_Start_character() {
    PrefStore* p = engine().service<PrefStore>();
    WalletStore* w = engine().service<WalletStore>();
    setText(Character_Coins_val, std::to_string(w ? w->getFunds("coins") : 0));
    for (size_t a = 0; a < Character.size(); ++a) {
        // A saved purchase can only raise isunlock. A dog whose own data marks it as unlocked
        // stays so without a saved flag.
        if (readInt(p, keys::IsCharacterPurchased(static_cast<int>(a))) == 1) Character[a].isunlock = true;
        if (a == 1) {
            if (Characters* c = shown()) show(c->Character);
            Lock_Unlock();
        }
    }
}

// Sets the lock, price and button label for the dog shown. The label is also state: Character_Buy
// compares it with "Select" and "Unlock", so a wording changed here must change there too. "Coming
// Soon" matches neither, so Character_Buy then does nothing.
void Charactercustomization::Lock_Unlock() {
    Characters* c = shown();
    if (!c) return;
    Button* buyButton = nullptr;
    GameObject* pricePanel = nullptr;
    // The button and the price panel are reached as the parents of their labels. Moving a label to
    // another parent in the scene would break that link.
    if (Character_Buy_Text) {
        if (Transform* parent = Character_Buy_Text->transform().parent())
            buyButton = parent->gameObject().getComponent<Button>();
    }
    if (Price_Panel_Val) {
        if (Transform* parent = Price_Panel_Val->transform().parent()) pricePanel = &parent->gameObject();
    }
    if (c->ispurchaseable) {
        if (buyButton) buyButton->interactable = true;
        if (pricePanel) pricePanel->setActive(true);
        if (c->isunlock) {
            hide(Lock);
            setText(Price_Panel_Val, "Free");
            setText(Character_Buy_Text, "Select");
        } else {
            show(Lock);
            setText(Price_Panel_Val, std::to_string(c->Price));
            setText(Character_Buy_Text, "Unlock");
        }
    } else {
        if (buyButton) buyButton->interactable = false;
        setText(Character_Buy_Text, "Coming Soon");
        if (pricePanel) pricePanel->setActive(false);
    }
}

// Opens the category whose MainButton object has the given name. An unknown name leaves
// Category_Index as it was, so the buttons of the previous category are built again.
void Charactercustomization::Main_panel_buttons(const std::string& tabName) {
    destroy_buttons();
    if (auto* cats = categories())
        for (size_t k = 0; k < cats->size(); ++k)
            if ((*cats)[k].MainButton && (*cats)[k].MainButton->name() == tabName)
                Category_Index = static_cast<int>(k);
    name = tabName;
    button_instantiator();
}

// Builds one button per item of the current category from the template. It only adds buttons, so
// its callers run destroy_buttons first; otherwise the panel would hold two sets.
void Charactercustomization::button_instantiator() {
    auto* cats = categories();
    if (!cats || Category_Index < 0 || static_cast<size_t>(Category_Index) >= cats->size()) return;
    Categories& cat = (*cats)[static_cast<size_t>(Category_Index)];
    if (cat.MainButton) setText(PanelText, cat.MainButton->name());
    for (size_t j = 0; j < cat.Item.size(); ++j) {
        Items& item = cat.Item[j];
        item.Name = cat.Name + " " + std::to_string(j);
        if (Instantiate_inner_btn) {
            GameObject& copy = engine().instantiate(
                *Instantiate_inner_btn, InnerButtonsPanel ? &InnerButtonsPanel->transform() : nullptr);
            copy.setName(std::to_string(j));
            copy.setActive(true);
            if (auto* img = copy.getComponent<Image>()) img->sprite = item.sprites;
            // The listener captures this copy by value, so each button keeps its own number after
            // the loop has moved on.
            const int index = static_cast<int>(j);
            if (auto* b = copy.getComponent<Button>()) {
                b->onClick.clear();
                b->addListener([this, index] { CutomButtonClick(index); });
            }
            // Children of the button are found by position: 0 is the coin price, 1 the cash price
            // and 2 the mark of the chosen item. The template has to keep that order.
            if (GameObject* mark = child(&copy, 2)) mark->setActive(false);
            item.inner_button = &copy;
            itemButtons_.push_back(&copy);
        }
        // A coin price of 0 means the item is open, whatever its cash price says. An owned item at
        // 500 coins and 20 cash becomes 0 and 0, and the zeros stay in the item, so a later click
        // copies them into the cart arrays and the item adds nothing to either total.
        if (item.Coin_price == 0 || owned(item)) {
            item.Coin_price = 0;
            item.Cash_price = 0;
        }
        if (item.inner_button) {
            bool open = item.Coin_price == 0;
            setText(childText(item.inner_button.get(), 0), open ? "Open" : std::to_string(item.Coin_price));
            setText(childText(item.inner_button.get(), 1), open ? "Open" : std::to_string(item.Cash_price));
        }
        // The first item decides for the whole category whether a colour panel is shown.
        // texture_btn_panel_temp remembers the panel opened last, so a category without colours
        // can hide the one another category left open.
        if (j == 0) {
            if (item.is_colorizeable) {
                show(item.Texture_buttons_panel);
                texture_btn_panel_temp = item.Texture_buttons_panel;
            } else if (texture_btn_panel_temp) {
                hide(texture_btn_panel_temp);
            }
        }
    }
}

// Previews an item at once and notes it as the choice of its category; nothing is paid or saved
// here. Each category has one slot, so clicking item 2 and then item 4 leaves 4.
void Charactercustomization::CutomButtonClick(int index) {
    auto* cats = categories();
    if (!cats || Category_Index < 0 || static_cast<size_t>(Category_Index) >= cats->size()) return;
    const size_t k = static_cast<size_t>(Category_Index);
    auto& items = (*cats)[k].Item;
    if (index < 0 || static_cast<size_t>(index) >= items.size()) return;
    for (auto& it : items)
        if (GameObject* mark = child(it.inner_button.get(), 2)) mark->setActive(false);
    Item_Index = index;
    inner_name = std::to_string(index);
    Items& item = items[static_cast<size_t>(index)];
    if (GameObject* mark = child(item.inner_button.get(), 2)) mark->setActive(true);
    setText(Current_Price, item.Coin_price < 1 ? "Open" : std::to_string(item.Coin_price));
    if (Click) Click->Play();
    applyItem(items, item);
    // Guarantees a slot for k, without which the four writes below would run past the arrays. The
    // price is that selections in other categories are reset.
    if (k >= Selected_Item_Index.size()) sizeArrays();
    Selected_Item_Index[k] = index;
    // This second copy survives when CartButton sets the slot to -1, so the item can be put back
    // into the cart.
    temp2[k] = index;
    Coin_price_array[k] = item.Coin_price;
    Cash_price_array[k] = item.Cash_price;
}

// Buttons count from 1 and colours from 0, so button 3 asks for colour 2. The colour goes to the
// item at Item_Index in the open category, and a number outside its list changes no material.
void Charactercustomization::Texturize_Object_button(int n) {
    haircolor = n - 1;
    auto* cats = categories();
    if (!cats || Category_Index < 0 || static_cast<size_t>(Category_Index) >= cats->size()) return;
    auto& items = (*cats)[static_cast<size_t>(Category_Index)].Item;
    if (Item_Index < 0 || static_cast<size_t>(Item_Index) >= items.size()) return;
    Items& item = items[static_cast<size_t>(Item_Index)];
    if (!item.is_colorizeable) return;
    if (haircolor < 0 || static_cast<size_t>(haircolor) >= item.Colorize_Texture.size()) return;
    putColour(item, haircolor);
    // The tried colour lives only in memory until payWith saves it. The key holds category and
    // item, so trying a colour on one item does not replace the colour tried on another.
    chosenColour_[{Category_Index, Item_Index}] = haircolor;
}

// Adds up one currency over the chosen slots. With selections 1, -1, 0 and coin prices 200, 50,
// 300 the total is 500: the middle slot is not chosen, so its price is ignored. Prices of -1,
// meaning not set, are left out as well.
int64_t Charactercustomization::cartTotal(bool coins) const {
    int64_t total = 0;
    for (size_t k = 0; k < Selected_Item_Index.size(); ++k) {
        if (Selected_Item_Index[k] < 0) continue;
        const auto& arr = coins ? Coin_price_array : Cash_price_array;
        if (k < arr.size() && arr[k] > 0) total += arr[k];
    }
    return total;
}

void Charactercustomization::showTotals() {
    setText(totalprice_coins, std::to_string(cartTotal(true)));
    setText(totalprice_cash, std::to_string(cartTotal(false)));
}

// Builds the cart from the selection slots. Earlier lines are destroyed first, so calling it again
// replaces the cart instead of adding to it. Slots that are empty or point past the item list get
// no line.
void Charactercustomization::Ok() {
    WalletStore* w = engine().service<WalletStore>();
    setText(Our_coins, std::to_string(w ? w->getFunds("coins") : 0));
    setText(Our_cash, std::to_string(w ? w->getFunds("cash") : 0));
    destroy();
    auto* cats = categories();
    if (!cats) return;
    for (size_t k = 0; k < Selected_Item_Index.size() && k < cats->size(); ++k) {
        int s = Selected_Item_Index[k];
        if (s < 0 || static_cast<size_t>(s) >= (*cats)[k].Item.size()) continue;
        Items& item = (*cats)[k].Item[static_cast<size_t>(s)];
        // An item owned since it was chosen costs nothing.
        if (item.Coin_price == 0 || owned(item)) Coin_price_array[k] = Cash_price_array[k] = 0;
        if (!Instantiate_cart_btn) continue;
        GameObject& line = engine().instantiate(*Instantiate_cart_btn,
                                                CartButtonsPanel ? &CartButtonsPanel->transform() : nullptr);
        // The line is named after its category index, and CartButton searches for that name to
        // find it again.
        line.setName(std::to_string(k));
        line.setActive(true);
        if (GameObject* pic = child(&line, 0))
            if (auto* img = pic->getComponent<Image>()) img->sprite = item.sprites;
        if (GameObject* mark = child(&line, 1)) mark->setActive(true);
        const int category = static_cast<int>(k);
        if (auto* b = line.getComponent<Button>()) {
            b->onClick.clear();
            b->addListener([this, category] { CartButton(category); });
        }
        bool free = Coin_price_array[k] == 0;
        setText(childText(&line, 2), free ? "Free" : std::to_string(Coin_price_array[k]));
        setText(childText(&line, 3), free ? "Free" : std::to_string(Cash_price_array[k]));
        cartLines_.push_back(&line);
    }
    showTotals();
}

// Takes one category out of the cart or puts it back. The mark on the line tells which; without a
// mark the slot decides. Removing item 4 sets the slot to -1 while temp2 still holds 4, and the
// next press restores it. Prices need no change, because cartTotal ignores them while the slot is
// negative.
void Charactercustomization::CartButton(int k) {
    if (Click) Click->Play();
    if (k < 0 || static_cast<size_t>(k) >= Selected_Item_Index.size()) return;
    GameObject* line = nullptr;
    for (GameObject* l : cartLines_)
        if (l->name() == std::to_string(k)) line = l;
    GameObject* mark = child(line, 1);
    const bool included = mark ? mark->activeSelf() : Selected_Item_Index[static_cast<size_t>(k)] >= 0;
    if (included) {
        if (mark) mark->setActive(false);
        Selected_Item_Index[static_cast<size_t>(k)] = -1;
    } else {
        if (mark) mark->setActive(true);
        Selected_Item_Index[static_cast<size_t>(k)] = temp2[static_cast<size_t>(k)];
    }
    showTotals();
}

// Prepares the shared confirmation button for one way of paying. The listener reads buyHandler_
// when pressed, so the latest choice counts, and removing old listeners keeps them from piling up
// as the player switches between coins and cash.
void Charactercustomization::setBuyHandler(void (Charactercustomization::*handler)()) {
    buyHandler_ = handler;
    if (!Buy_button) return;
    Buy_button->removeAllListeners();
    Buy_button->addListener([this] {
        auto h = buyHandler_;
        // One confirmation pays once: a second press finds no handler until a payment is chosen again.
        buyHandler_ = nullptr;
        if (h) (this->*h)();
    });
}

// Asks the question and sets the handler; payment does not start until Buy_button is pressed.
void Charactercustomization::Coins_buy_button() {
    setText(Confirm_message, "You really want to buy these item by Coins?");
    setBuyHandler(&Charactercustomization::Buy_through_coins);
}

void Charactercustomization::Cash_buy_button() {
    setText(Confirm_message, "You really want to buy these item by Cash?");
    setBuyHandler(&Charactercustomization::Buy_through_cash);
}

void Charactercustomization::Buy_through_coins() {
    payWith(true);
}
void Charactercustomization::Buy_through_cash() {
    payWith(false);
}

// Passes the fund, the cart total and a recording step to payAndRecord, then acts on the result.
// With too few funds the warning appears and the selection is kept, so the player can drop items
// or pay the other way.
void Charactercustomization::payWith(bool coins) {
    const char* fund = coins ? "coins" : "cash";
    PrefStore* p = engine().service<PrefStore>();
    auto* cats = categories();
    const int c = Character_Index;
    // Saves for each chosen slot that the item is owned, that it is the one worn, and its colour
    // if one was tried. The first failed write returns false and skips the rest. It captures
    // locals by reference, so it must not be kept beyond this call.
    auto record = [&]() {
        if (!cats || !p) return false;
        for (size_t k = 0; k < Selected_Item_Index.size() && k < cats->size(); ++k) {
            int s = Selected_Item_Index[k];
            if (s < 0 || static_cast<size_t>(s) >= (*cats)[k].Item.size()) continue;
            Items& item = (*cats)[k].Item[static_cast<size_t>(s)];
            if (!p->setInt(keys::OwnedItem(c, item.Name), 1)) return false;
            if (!p->setInt(keys::ItemId(c, static_cast<int>(k)), s)) return false;
            auto colour = chosenColour_.find({static_cast<int>(k), s});
            if (item.is_colorizeable && colour != chosenColour_.end() &&
                !p->setInt(keys::HairColor(c, s), colour->second))
                return false;
        }
        return true;
    };
    PurchaseResult r = payAndRecord(engine(), fund, cartTotal(coins), record);
    WalletStore* w = engine().service<WalletStore>();
    if (r == PurchaseResult::TooFewFunds) {
        show(WarningPanel);
        setText(Warning_message, coins ? "You don't have enough Coins to buy these items"
                                       : "You don't have enough Cash to buy these items");
    } else if (r == PurchaseResult::Bought) {
        engine().log().event(std::string("shop bought with ") + fund);
        setText(coins ? Our_coins : Our_cash, std::to_string(w ? w->getFunds(fund) : 0));
        // success reads the saved choices again through Onstart, so the items just recorded are
        // the ones the dog wears afterwards.
        success();
        hide(WarningPanel);
    }
    if (coins) logCoinTries();
}

// Reports a coin payment attempt whatever its result. The four prefixes belong to categories 0 to
// 3, so a 3 in slot 1 is logged as "Coin Glasses 3", and slots at -1 are left out.
void Charactercustomization::logCoinTries() {
    if (!FbAnalytics::f_base) return;
    static const char* kinds[] = {"Coin Hat ", "Coin Glasses ", "Coin Skin ", "Coin Pet "};
    for (size_t k = 0; k < 4 && k < Store_Item_Index.size(); ++k)
        if (Store_Item_Index[k] != -1)
            FbAnalytics::f_base->LogTryPurchase(kinds[k] + std::to_string(Store_Item_Index[k]));
}

// Emptying the slots keeps the items just paid for out of the next cart.
void Charactercustomization::success() {
    show(successpanel);
    Back_to_Character_Shop();
    for (size_t k = 0; k < Selected_Item_Index.size(); ++k) {
        Selected_Item_Index[k] = -1;
        Coin_price_array[k] = 0;
        Cash_price_array[k] = 0;
    }
    chosenColour_.clear();
}

// Onstart puts the saved items back on the dog, which ends a preview. The selection slots are not
// touched here.
void Charactercustomization::Back_to_Character_Shop() {
    Onstart();
    destroy_buttons();
    destroy();
}

// One button does two jobs, told apart by its label. Select saves the dog as the active one and
// opens its first category; Unlock pays its coin price. Unlocking does not select the dog: the
// label changes to Select and needs a second press.
void Charactercustomization::Character_Buy() {
    if (!Character_Buy_Text) return;
    Characters* c = shown();
    if (!c) return;
    const std::string label = Character_Buy_Text->text;
    if (label == "Select") {
        show(ModePanel);
        writeInt(engine().service<PrefStore>(), keys::ActivePlayer, Character_Index);
        destroy_buttons();
        destroy();
        Category_Index = 0;
        button_instantiator();
    } else if (label == "Unlock") {
        const int index = Character_Index;
        PrefStore* p = engine().service<PrefStore>();
        PurchaseResult r = payAndRecord(engine(), "coins", c->Price,
                                        [&] { return p && p->setInt(keys::IsCharacterPurchased(index), 1); });
        if (r == PurchaseResult::TooFewFunds) {
            show(WarningPanel);
        } else if (r == PurchaseResult::Bought) {
            WalletStore* w = engine().service<WalletStore>();
            setText(Character_Coins_val, std::to_string(w ? w->getFunds("coins") : 0));
            // Must be set before Lock_Unlock, which reads it to turn the label from Unlock into
            // Select.
            c->isunlock = true;
            engine().log().event("shop unlocked dog " + std::to_string(index));
            Lock_Unlock();
        }
        if (FbAnalytics::f_base) FbAnalytics::f_base->LogTryPurchase("Coin Dog " + std::to_string(index));
    }
}

// Moves to the next dog and wraps round: with 3 dogs, index 2 goes to 0.
void Charactercustomization::Next() {
    if (Character.empty()) return;
    int left = Character_Index;
    Character_Index = (Character_Index + 1) % static_cast<int>(Character.size());
    show(Character[static_cast<size_t>(Character_Index)].Character);
    // With a single dog the old and new index are equal, and hiding it would leave no dog on
    // screen.
    if (left != Character_Index) hide(Character[static_cast<size_t>(left)].Character);
    Lock_Unlock();
    // Dogs may differ in their number of categories, so the arrays are fitted to the new dog
    // before its saved items are loaded.
    sizeArrays();
    Onstart();
    Cart_Empty();
    if (Character[static_cast<size_t>(Character_Index)].Character)
        player_animator = Character[static_cast<size_t>(Character_Index)].Character->getComponent<Animator>();
}

// Same steps as Next in the other direction. Index 0 is handled apart because subtracting 1 would
// leave the range: with 3 dogs, 0 goes to 2 and 2 goes to 1.
void Charactercustomization::Previous() {
    if (Character.empty()) return;
    int left = Character_Index;
    Character_Index = Character_Index == 0 ? static_cast<int>(Character.size()) - 1 : Character_Index - 1;
    show(Character[static_cast<size_t>(Character_Index)].Character);
    if (left != Character_Index) hide(Character[static_cast<size_t>(left)].Character);
    Lock_Unlock();
    sizeArrays();
    Onstart();
    Cart_Empty();
    if (Character[static_cast<size_t>(Character_Index)].Character)
        player_animator = Character[static_cast<size_t>(Character_Index)].Character->getComponent<Animator>();
}

// The mode is saved before the scene is requested, so it is already stored when level selection
// starts.
void Charactercustomization::ModeSelection(const std::string& world) {
    if (PrefStore* p = engine().service<PrefStore>()) p->setString(keys::Mode, world);
    if (SceneControl* s = engine().scenes()) s->loadScene("LevelSelection");
}

// Goes through the button of the first category instead of calling Main_panel_buttons, so what
// happens depends on how that button is wired.
void Charactercustomization::HatInvoke() {
    auto* cats = categories();
    if (!cats || cats->empty() || !(*cats)[0].MainButton) return;
    if (auto* b = (*cats)[0].MainButton->getComponent<Button>()) b->press();
}

// Animation states are chosen by a number written as text, so the animator needs states with such
// names.
void Charactercustomization::Emotes() {
    if (player_animator) player_animator->play(std::to_string(engine().random().range(0, 12)));
}

void Charactercustomization::Scene_Call() {
    if (Characters* c = shown()) hide(c->Character);
    Onstart();
}

// Resets the slots and the tried colours. Prices stay in their arrays, where cartTotal ignores
// them, and lines already built remain until destroy runs.
void Charactercustomization::Cart_Empty() {
    for (auto& s : Selected_Item_Index) s = -1;
    chosenColour_.clear();
}

// The list holds raw pointers, so it is emptied at once; otherwise the next call would destroy the
// same lines again.
void Charactercustomization::destroy() {
    for (GameObject* l : cartLines_) engine().destroy(*l);
    cartLines_.clear();
}

// The items' links to their buttons are dropped together with the buttons, so a later look at an
// item finds no button instead of a destroyed one.
void Charactercustomization::destroy_buttons() {
    for (GameObject* b : itemButtons_) engine().destroy(*b);
    itemButtons_.clear();
    if (auto* cats = categories())
        for (auto& cat : *cats)
            for (auto& item : cat.Item) item.inner_button.reset();
}

static const bool statics = registerStaticReset([] { Charactercustomization::ins = nullptr; });

// Fields and operations are registered under plain strings. Renaming a C++ member does not change
// its string, and whatever looks it up by name depends on the string.
static const bool registered = registerComponent<Charactercustomization>(
    "Charactercustomization", [](TypeBuilder<Charactercustomization>& t) {
        using C = Charactercustomization;
        t.field("Click", &C::Click)
            .field("ModePanel", &C::ModePanel)
            .field("Instantiate_inner_btn", &C::Instantiate_inner_btn)
            .field("Instantiate_cart_btn", &C::Instantiate_cart_btn)
            .field("InnerButtonsPanel", &C::InnerButtonsPanel)
            .field("CartButtonsPanel", &C::CartButtonsPanel)
            .field("WarningPanel", &C::WarningPanel)
            .field("successpanel", &C::successpanel)
            .field("Character_Panel", &C::Character_Panel)
            .field("Customize_Panel", &C::Customize_Panel)
            .field("Buy_button", &C::Buy_button)
            .field("Lock", &C::Lock)
            .field("MainCamera", &C::MainCamera)
            .field("Current_Price", &C::Current_Price)
            .field("totalprice_coins", &C::totalprice_coins)
            .field("totalprice_cash", &C::totalprice_cash)
            .field("Our_coins", &C::Our_coins)
            .field("Our_cash", &C::Our_cash)
            .field("PanelText", &C::PanelText)
            .field("Price_Panel_Val", &C::Price_Panel_Val)
            .field("Character_Buy_Text", &C::Character_Buy_Text)
            .field("Character_Coins_val", &C::Character_Coins_val)
            .field("Warning_message", &C::Warning_message)
            .field("Confirm_message", &C::Confirm_message)
            .field("player_animator", &C::player_animator)
            .field("Character", &C::Character);
        t.op("Main_panel_buttons", &C::Main_panel_buttons)
            .op("Ok", &C::Ok)
            .op("Coins_buy_button", &C::Coins_buy_button)
            .op("Cash_buy_button", &C::Cash_buy_button)
            .op("Character_Buy", &C::Character_Buy)
            .op("Next", &C::Next)
            .op("Previous", &C::Previous)
            .op("ModeSelection", &C::ModeSelection)
            .op("Texturize_Object_button", &C::Texturize_Object_button)
            .op("HatInvoke", &C::HatInvoke)
            .op("Emotes", &C::Emotes)
            .op("Scene_Call", &C::Scene_Call)
            .op("Back_to_Character_Shop", &C::Back_to_Character_Shop)
            .op("Cart_Empty", &C::Cart_Empty)
            .op("CutomButtonClick", &C::CutomButtonClick)
            .op("CartButton", &C::CartButton);
    });

}  // namespace pb::game
