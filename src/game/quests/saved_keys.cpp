/*
 * Holds the fixed saved-state keys with the type, reader default and meaning of each, and builds
 * the composed keys from numbers and names. The fixed keys are one compile-time array, which
 * table() exposes as a whole and find() searches by name. The builders return new strings and
 * touch no storage, so reading or writing the value is left to the caller. Stored values are
 * reached by exact text, so a builder must spell a key the same way for writing and for reading.
 */
#include "game/quests/saved_keys.h"

#include <array>

namespace pb::game::keys {

namespace {
using enum KeyType;
// The array length is deduced from the rows, so a new fixed key needs only a new row. Defaults are
// kept as text whatever the type, and some repeat a constant of the header: "75" for HP stands
// beside kDefaultHP = 75, and the two have to change together.
constexpr std::array kTable = {
    KeyInfo{"IsFirstTimeGame", Int, "0", true,
            "1 once the first game scene has started; DayNightTime then holds the sky time"},
    KeyInfo{"DayNightTime", Float, "0", true, "sky time, the fraction of the day the sky controller keeps"},
    KeyInfo{"CurrentLevel", Int, "1", true, "1-based number of the quest level to play"},
    KeyInfo{"Complete", Int, "0", true, "1-based number of the level being played, to unlock the next"},
    KeyInfo{"CurrentQuest", Int, "", false, "0-based index of the last completed quest"},
    KeyInfo{"FreeMode", Int, "0", true, "1 = the next game scene starts in free roaming"},
    KeyInfo{"Mode", String, "", true, "world chosen for play: City or Village"},
    KeyInfo{"World", Int, "", false, "index of the world button last chosen in the hub"},
    KeyInfo{"IsUnlockcityMode", Int, "0", true, "1 = the city-mode button is usable"},
    KeyInfo{"Time Trial", Int, "", false, "highest unlocked level number of that list"},
    KeyInfo{"MultiPlayer", Int, "", false, "highest unlocked level number of that list"},
    KeyInfo{"Level", Int, "1", true, "player level"},
    KeyInfo{"HP", Int, "75", true, "maximum health"},
    KeyInfo{"MP", Int, "50", true, "maximum mana (stamina)"},
    KeyInfo{"Exp", Int, "0", true, "experience toward the next level"},
    KeyInfo{"MaxExp", Int, "50", true, "experience needed for the next level"},
    KeyInfo{"EatStat", Int, "30", true, "capacity of the hunger bar"},
    KeyInfo{"DrinkStat", Int, "30", true, "capacity of the thirst bar"},
    KeyInfo{"PlayerX", Float, "", false, "world position of the player when spawned"},
    KeyInfo{"PlayerY", Float, "", false, "world position of the player when spawned"},
    KeyInfo{"PlayerZ", Float, "", false, "world position of the player when spawned"},
    KeyInfo{"FirstTimeCustomization", Int, "0", true, "1 = the customisation defaults have been written"},
    KeyInfo{"ActivePlayer", Int, "0", true, "index of the character the player plays"},
    KeyInfo{"TotalCategories", Int, "0", true, "how many ItemId keys to read for the active character"},
    KeyInfo{"Line22", Int, "", false, "written together with IsUnlockcityMode"},
    KeyInfo{"setTexture", Int, "0", true, "body texture picked in the hub"},
    KeyInfo{"setHat", Int, "0", true, "hat picked in the hub"},
    KeyInfo{"setGlasses", Int, "0", true, "glasses picked in the hub"},
    KeyInfo{"setP", Int, "", false, "picked player index in the hub"},
    KeyInfo{"Lang", Int, "0", true, "0 = show the language panel when the hub opens"},
    KeyInfo{"FM_Ads", Int, "0", true, "rewarded videos watched toward unlocking free roaming"},
    KeyInfo{"DM_Progress", Int, "0", true, "1 = the next game scene plays the daily mission"},
    KeyInfo{"Current_DM", Int, "0", true, "quest index of the daily mission, 0 to 5"},
    KeyInfo{"C_Date", String, "", true, "date of the last daily reset (default: today)"},
    KeyInfo{"Tutorial", Int, "0", true, "1 = the opening tutorial is done"},
    KeyInfo{"Guide", Int, "0", true, "1 = the herding guide is done"},
    KeyInfo{"Care", Int, "", false, "care tutorial done"},
    KeyInfo{"S_Atk", Int, "1", true, "super attacks left"},
    KeyInfo{"Cake", Int, "", false, "care-reward stock"},
    KeyInfo{"Bone", Int, "", false, "care-reward stock"},
    KeyInfo{"Milk", Int, "", false, "care-reward stock"},
    KeyInfo{"Toy", Int, "", false, "care-reward stock"},
    KeyInfo{"currentQuest", Int, "0", true, "never written; always reads 0"},
};
}  // namespace

// The span refers to static data, so it stays valid for the whole run and lists the keys in row
// order.
std::span<const KeyInfo> table() {
    return kTable;
}

// Compares the rows one after another by exact text and case, so "CurrentQuest" and "currentQuest"
// find different rows. The pointer leads into the static table and must not be freed.
const KeyInfo* find(std::string_view name) {
    for (const auto& k : kTable)
        if (k.name == name) return &k;
    // Composed keys such as "ItemId1 2" have no row and end here too, so a caller has to test for
    // null.
    return nullptr;
}

std::string IsCharacterPurchased(int c) {
    return "IsCharacterPurchased" + std::to_string(c);
}
// The space keeps the two numbers apart: (1, 12) gives "ItemId1 12" and (11, 2) gives "ItemId11
// 2".
std::string ItemId(int c, int k) {
    return "ItemId" + std::to_string(c) + " " + std::to_string(k);
}
// Unlike in ItemId, the numbers are joined directly: (1, 2) gives "HairColor12".
std::string HairColor(int c, int j) {
    return "HairColor" + std::to_string(c) + std::to_string(j);
}
// The number comes first, and the name is used exactly as passed, spaces and case included.
std::string OwnedItem(int c, std::string_view itemName) {
    return std::to_string(c) + std::string(itemName);
}
std::string Info(int n) {
    return "info" + std::to_string(n);
}
std::string Pack(int n) {
    return "Pack" + std::to_string(n);
}
std::string AttackCount(int n) {
    return "AttackCount" + std::to_string(n);
}
std::string AdId(int n) {
    return "ID_" + std::to_string(n);
}
// The key starts in lower case, unlike the function name: 1 gives "storeLink1".
std::string StoreLink(int n) {
    return "storeLink" + std::to_string(n);
}
std::string ImgLink(int n) {
    return "imgLink" + std::to_string(n);
}
std::string IconStoreLink(int n) {
    return "IconStoreLink" + std::to_string(n);
}
std::string IconImgLink(int n) {
    return "IconImgLink" + std::to_string(n);
}
// This key and the two below put an underscore before the number, as in "ImageName_2"; the link
// keys above do not.
std::string ImageName(int n) {
    return "ImageName_" + std::to_string(n);
}
std::string IconImageName(int n) {
    return "IconImageName_" + std::to_string(n);
}
std::string IconImageclick(int n) {
    return "IconImageclick_" + std::to_string(n);
}

}  // namespace pb::game::keys
