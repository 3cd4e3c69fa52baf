/*
 * Drives the shop screen through its buttons and handlers, then checks the wallet, the saved keys
 * and the labels. ShopWorld puts the preferences and the wallet on one database, and build() wires
 * a screen by hand and runs two frames so that it starts. A purchase goes through choose(), Ok()
 * to open the cart, one of the two pay buttons and finally confirm(). The Purchase tests call
 * payAndRecord directly to check that a charge and its record stand or fall together.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "game/quests/saved_keys.h"
#include "game/store/charactercustomization.h"
#include "game/store/purchase.h"
#include "platform/core/transform.h"
#include "platform/render/material.h"
#include "platform/storage/database.h"
#include "platform/storage/pref_store.h"
#include "platform/storage/wallet_store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "test_world.h"

namespace pb::game {
namespace {

struct ShopWorld : pb::test::TestWorld {
    // Both stores are built on db, so db is declared before them. Sharing one database is also
    // what lets a purchase undo the price and the ownership together.
    ShopWorld() : db(dataDir.path() / "prefs.db", engine.log()), prefs(db), wallet(db, {{"coins", 0}}) {
        engine.setService<PrefStore>(&prefs);
        engine.setService<WalletStore>(&wallet);
    }

    Text* text(const char* n, GameObject* parent) {
        return make<Text>(n, &parent->transform()).getComponent<Text>();
    }

    // Two dogs (the second costs 300 coins), each with hats (0 free, 1 for 100 coins or 5 cash,
    // recolourable) and glasses (0 free, 1 for 50 coins or 2 cash).
    Charactercustomization& build() {
        GameObject& canvas = make<>("Canvas");
        GameObject& root = make<>("Shop", &canvas.transform());
        shop = &root.addComponent<Charactercustomization>();
        GameObject& tmpl = make<Button, Image>("ItemTemplate", &root.transform());
        // Child order matters: the tests read the coin label of an item button as child 0.
        text("Coins", &tmpl);
        text("Cash", &tmpl);
        make<>("Mark", &tmpl.transform());
        tmpl.setActive(false);
        GameObject& line = make<Button>("LineTemplate", &root.transform());
        // Pic and Included come first here, which puts the coin label of a cart line at child 2.
        make<Image>("Pic", &line.transform());
        make<>("Included", &line.transform());
        text("Coins", &line);
        text("Cash", &line);
        line.setActive(false);
        shop->Instantiate_inner_btn = &tmpl;
        shop->Instantiate_cart_btn = &line;
        shop->InnerButtonsPanel = &make<>("Items", &root.transform());
        shop->CartButtonsPanel = &make<>("Cart", &root.transform());
        shop->WarningPanel = &make<>("Warning", &root.transform());
        shop->Warning_message = text("Message", shop->WarningPanel.get());
        shop->successpanel = &make<>("Success", &root.transform());
        shop->successpanel->setActive(false);
        shop->Buy_button = make<Button>("Confirm", &root.transform()).getComponent<Button>();
        shop->Confirm_message = text("ConfirmText", &root);
        shop->totalprice_coins = text("TotalCoins", &root);
        shop->totalprice_cash = text("TotalCash", &root);
        shop->Our_coins = text("OurCoins", &root);
        shop->Our_cash = text("OurCash", &root);
        GameObject& dogButton = make<Button>("DogButton", &root.transform());
        shop->Character_Buy_Text = text("Label", &dogButton);
        GameObject& pricePanel = make<>("PricePanel", &root.transform());
        shop->Price_Panel_Val = text("Price", &pricePanel);
        shop->Lock = &make<>("Lock", &root.transform());
        colour = make<Material>("HatMat").getComponent<Material>();
        for (int d = 0; d < 2; ++d) {
            Characters dog;
            dog.Character = &make<>("Dog" + std::to_string(d));
            dog.Price = d == 0 ? 0 : 300;
            const char* names[] = {"Hats", "Glasses"};
            for (int k = 0; k < 2; ++k) {
                Categories cat;
                cat.Name = names[k];
                // The tab name ends in the dog number because the shop is told by name which tab
                // was pressed, so HatsTab0 and HatsTab1 have to stay apart.
                cat.MainButton =
                    &make<Button>(std::string(names[k]) + "Tab" + std::to_string(d), &root.transform());
                for (int j = 0; j < 2; ++j) {
                    Items item;
                    item.Object = &make<>(std::string(names[k]) + std::to_string(d) + std::to_string(j));
                    // Choosing item 1 of both categories costs 100 + 50 = 150 coins or 5 + 2 = 7
                    // cash, the totals the cart tests expect.
                    item.Coin_price = j == 0 ? 0 : (k == 0 ? 100 : 50);
                    item.Cash_price = j == 0 ? 0 : (k == 0 ? 5 : 2);
                    if (k == 0 && j == 1) {
                        item.is_colorizeable = true;
                        item.Texturize_Material = colour;
                        item.Colorize_Texture = {"white", "brown", "black"};
                    }
                    cat.Item.push_back(item);
                }
                dog.Category.push_back(cat);
            }
            shop->Character.push_back(dog);
        }
        // The references above have to be set before these frames, as the screen starts on them.
        frames(2);
        return *shop;
    }

    // Chooses item `j` of category `k` through the screen's own buttons.
    void choose(int k, int j) {
        // Opening the tab fills the Items panel with buttons named by item index, so Items/1 means
        // a hat or a pair of glasses depending on the tab opened last.
        shop->Main_panel_buttons(shop->Character[static_cast<size_t>(shop->Character_Index)]
                                     .Category[static_cast<size_t>(k)]
                                     .MainButton->name());
        GameObject* b = engine.find("Canvas/Shop/Items/" + std::to_string(j));
        // A fatal assertion here leaves only choose(), not the test that called it.
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->getComponent<Button>()->press());
    }
    // Pays with whichever currency Coins_buy_button or Cash_buy_button picked last.
    void confirm() { shop->Buy_button->press(); }

    Database db;
    PrefStore prefs;
    WalletStore wallet;
    Charactercustomization* shop = nullptr;
    Material* colour = nullptr;
};

TEST(CharacterShop, FirstOpeningOwnsDogZeroAndFreeItemsReadOpen) {
    ShopWorld w;
    auto& shop = w.build();
    EXPECT_EQ(w.prefs.getInt("IsCharacterPurchased0"), 1);
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(w.prefs.getInt("ActivePlayer", -1), 0);
    EXPECT_EQ(w.prefs.getInt("TotalCategories"), 2);
    EXPECT_EQ(shop.Character_Buy_Text->text, "Select");
    shop.Main_panel_buttons("HatsTab0");
    EXPECT_EQ(
        w.engine.find("Canvas/Shop/Items/0")->transform().child(0)->gameObject().getComponent<Text>()->text,
        "Open");
    EXPECT_EQ(
        w.engine.find("Canvas/Shop/Items/1")->transform().child(0)->gameObject().getComponent<Text>()->text,
        "100");
}

// Hat 100 plus glasses 50 makes 150, so 150 coins end at 0, and 149 must leave the wallet, the
// ownership and the chosen look untouched. Ownership keys join dog number, category name and item,
// as in 0Hats 1; ItemId0 0 holds the item dog 0 wears in category 0.
TEST(CharacterShop, PaysWithExactlyThePriceAndRefusesOneCoinShort) {
    struct Case {
        int64_t coins;
        bool bought;
    };
    for (Case c : {Case{150, true}, Case{149, false}}) {
        SCOPED_TRACE(c.coins);
        ShopWorld w;
        w.wallet.setFunds("coins", c.coins);
        auto& shop = w.build();
        w.choose(0, 1);
        w.choose(1, 1);
        shop.Ok();
        EXPECT_EQ(shop.totalprice_coins->text, "150");
        shop.Coins_buy_button();
        w.confirm();
        EXPECT_EQ(w.wallet.getFunds("coins"), c.bought ? 0 : c.coins);
        EXPECT_EQ(w.prefs.getInt("0Hats 1"), c.bought ? 1 : 0);
        EXPECT_EQ(w.prefs.getInt("0Glasses 1"), c.bought ? 1 : 0);
        EXPECT_EQ(w.prefs.getInt("ItemId0 0"), c.bought ? 1 : 0);
        EXPECT_EQ(shop.WarningPanel->activeSelf(), !c.bought);
        if (!c.bought) {
            EXPECT_EQ(shop.Warning_message->text, "You don't have enough Coins to buy these items");
        }
    }
}

TEST(CharacterShop, LineSwitchedOffIsNeitherChargedNorRecorded) {
    ShopWorld w;
    w.wallet.setFunds("cash", 10);
    auto& shop = w.build();
    w.choose(0, 1);
    w.choose(1, 1);
    shop.Ok();
    // Cart/1 is the glasses line at 2 cash, so the total goes from 7 to 5, back to 7 and to 5
    // again as it is pressed. In the end 5 of the 10 cash remain.
    w.engine.find("Canvas/Shop/Cart/1")->getComponent<Button>()->press();
    EXPECT_EQ(shop.totalprice_cash->text, "5");
    w.engine.find("Canvas/Shop/Cart/1")->getComponent<Button>()->press();  // on again restores it
    EXPECT_EQ(shop.totalprice_cash->text, "7");
    w.engine.find("Canvas/Shop/Cart/1")->getComponent<Button>()->press();
    // The cart opened again leaves the line out: it shows no line for it and counts no price.
    shop.Ok();
    EXPECT_FALSE(w.engine.find("Canvas/Shop/Cart/1"));
    EXPECT_EQ(shop.totalprice_cash->text, "5");
    shop.Cash_buy_button();
    w.confirm();
    EXPECT_EQ(w.wallet.getFunds("cash"), 5);
    EXPECT_EQ(w.prefs.getInt("0Hats 1"), 1);
    EXPECT_EQ(w.prefs.getInt("0Glasses 1"), 0);
}

// The expected 1400 is 500 + 1000 - 100. Paying from the balance shown when the cart opened would
// give 400, and charging again on the second confirm would give 1300.
TEST(CharacterShop, CoinsEarnedWhileTheCartIsOpenAreKeptAndConfirmPaysOnce) {
    ShopWorld w;
    w.wallet.setFunds("coins", 500);
    auto& shop = w.build();
    w.choose(0, 1);
    shop.Ok();
    EXPECT_EQ(shop.Our_coins->text, "500");
    w.wallet.increaseFunds("coins", 1000);  // a reward paid while the dialog is open
    shop.Coins_buy_button();
    shop.Cash_buy_button();  // the last choice of payment is the one made
    shop.Coins_buy_button();
    w.confirm();
    w.confirm();
    EXPECT_EQ(w.wallet.getFunds("coins"), 1400);
}

TEST(CharacterShop, ColourIsSavedUnderTheRecolouredItem) {
    ShopWorld w;
    w.wallet.setFunds("coins", 500);
    auto& shop = w.build();
    w.choose(0, 1);
    // Colour buttons count from 1, so button 3 selects entry 2, black, and 2 is the number saved.
    shop.Texturize_Object_button(3);
    EXPECT_EQ(w.colour->mainTexture, "black");
    w.choose(1, 1);  // the item clicked last is another category's item 1
    w.choose(1, 0);
    shop.Ok();
    shop.Coins_buy_button();
    w.confirm();
    // The key joins dog 0 and hat 1. The later clicks on the glasses must not redirect the colour
    // to the item clicked last, which would have written HairColor00.
    EXPECT_EQ(w.prefs.getInt("HairColor01"), 2);
    EXPECT_FALSE(w.prefs.hasKey("HairColor00") && w.prefs.getInt("HairColor00") != 0);
}

TEST(CharacterShop, OwnedItemsAreFreeAfterwards) {
    ShopWorld w;
    w.wallet.setFunds("coins", 100);
    auto& shop = w.build();
    w.choose(0, 1);
    shop.Ok();
    shop.Coins_buy_button();
    w.confirm();
    // An empty purse gives the second purchase its meaning: it can only go through if the hat now
    // costs nothing.
    ASSERT_EQ(w.wallet.getFunds("coins"), 0);
    w.frames(1);
    w.choose(0, 1);
    EXPECT_EQ(
        w.engine.find("Canvas/Shop/Items/1")->transform().child(0)->gameObject().getComponent<Text>()->text,
        "Open");
    shop.Ok();
    EXPECT_EQ(
        w.engine.find("Canvas/Shop/Cart/0")->transform().child(2)->gameObject().getComponent<Text>()->text,
        "Free");
    EXPECT_EQ(shop.totalprice_coins->text, "0");
    shop.Coins_buy_button();
    w.confirm();
    EXPECT_EQ(w.wallet.getFunds("coins"), 0);
    EXPECT_FALSE(shop.WarningPanel->activeSelf());
}

// Dog 1 costs 300, so 300 coins leave 0 and turn the label to Select, while 299 leave the wallet
// and the purchase flag as they were and raise the warning.
TEST(CharacterShop, UnlocksADogWithExactlyItsPriceAndRefusesOneCoinShort) {
    for (int64_t coins : {300, 299}) {
        SCOPED_TRACE(coins);
        ShopWorld w;
        w.wallet.setFunds("coins", coins);
        auto& shop = w.build();
        shop.Previous();  // from dog 0 to the last dog
        EXPECT_EQ(shop.Character_Index, 1);
        EXPECT_TRUE(shop.Character[1].Character->activeSelf());
        EXPECT_FALSE(shop.Character[0].Character->activeSelf());
        EXPECT_EQ(shop.Character_Buy_Text->text, "Unlock");
        shop.Character_Buy();
        bool bought = coins == 300;
        EXPECT_EQ(w.wallet.getFunds("coins"), bought ? 0 : coins);
        EXPECT_EQ(w.prefs.getInt("IsCharacterPurchased1"), bought ? 1 : 0);
        EXPECT_EQ(shop.Character_Buy_Text->text, bought ? "Select" : "Unlock");
        EXPECT_EQ(shop.WarningPanel->activeSelf(), !bought);
    }
}

TEST(Purchase, AFailedRecordChargesNothing) {
    ShopWorld w;
    w.wallet.setFunds("coins", 100);
    // The callback writes its key and then reports failure, so neither the charge of 60 coins nor
    // the key already written may remain.
    auto r = payAndRecord(w.engine, "coins", 60, [&] {
        w.prefs.setInt("0Hats 1", 1);
        return false;
    });
    EXPECT_EQ(r, PurchaseResult::NotSaved);
    EXPECT_EQ(w.wallet.getFunds("coins"), 100);
    EXPECT_FALSE(w.prefs.hasKey("0Hats 1"));
}

TEST(Purchase, ACrashMidPurchaseLeavesNeitherPriceNorOwnership) {
    pb::test::TempDir dir;
    {
        // The scope closes this database before fork, so the child does not inherit an open one.
        Log log;
        Database db(dir.path() / "prefs.db", log);
        WalletStore(db).setFunds("coins", 100);
    }
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Engine engine;
        Database db(dir.path() / "prefs.db", engine.log());
        PrefStore prefs(db);
        WalletStore wallet(db);
        engine.setService<PrefStore>(&prefs);
        engine.setService<WalletStore>(&wallet);
        payAndRecord(engine, "coins", 60, [&]() -> bool {
            prefs.setInt("0Hats 1", 1);
            // _exit skips destructors and exit handlers, so nothing gets a chance to finish or
            // undo the purchase in an orderly way. Status 3 shows that the callback was reached;
            // the 0 below would mean that payAndRecord returned.
            _exit(3);  // the process dies between the charge and the commit
        });
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // WEXITSTATUS has meaning only after a normal exit. Without status 3 the checks below could
    // pass with no purchase ever begun.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 3);
    Log log;
    Database db(dir.path() / "prefs.db", log);
    PrefStore prefs(db);
    WalletStore wallet(db);
    EXPECT_EQ(wallet.getFunds("coins"), 100);
    EXPECT_FALSE(prefs.hasKey("0Hats 1"));
}

}  // namespace
}  // namespace pb::game

namespace pb::game {
namespace {

TEST(CharacterShop, ADogNotYetAvailableShowsComingSoonWithoutPriceOrButton) {
    ShopWorld w;
    auto& shop = w.build();
    // The flag is changed after the screen has started; Next() moves to dog 1 and draws its label
    // and button from it.
    shop.Character[1].ispurchaseable = false;
    shop.Next();
    auto* dogButton = shop.Character_Buy_Text->transform().parent()->gameObject().getComponent<Button>();
    EXPECT_EQ(shop.Character_Buy_Text->text, "Coming Soon");
    EXPECT_FALSE(dogButton->interactable);
    EXPECT_FALSE(shop.Price_Panel_Val->transform().parent()->gameObject().activeSelf());
}

// The hat costs 5 cash and only 4 are held. The 1000 coins must not be drawn on in their place.
TEST(CharacterShop, TooLittleCashChangesNothing) {
    ShopWorld w;
    w.wallet.setFunds("cash", 4);
    w.wallet.setFunds("coins", 1000);
    auto& shop = w.build();
    w.choose(0, 1);
    shop.Ok();
    shop.Cash_buy_button();
    w.confirm();
    EXPECT_EQ(shop.Warning_message->text, "You don't have enough Cash to buy these items");
    EXPECT_EQ(w.wallet.getFunds("cash"), 4);
    EXPECT_EQ(w.wallet.getFunds("coins"), 1000);
    EXPECT_EQ(w.prefs.getInt("0Hats 1"), 0);
    EXPECT_EQ(shop.Selected_Item_Index[0], 1);  // the choice stays for another try
}

}  // namespace
}  // namespace pb::game
