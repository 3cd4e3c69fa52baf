#pragma once
// The saved-state keys the game uses: fixed names with their value types and the defaults their
// readers use, and the composed keys built by plain concatenation of text and decimal numbers
// (no leading zeros, no separators beyond those shown).
#include <span>
#include <string>
#include <string_view>

namespace pb::game::keys {

enum class KeyType { Int, Float, String };

struct KeyInfo {
    std::string_view name;
    KeyType type;
    std::string_view defaultValue;  // "" with `hasDefault` false: the key has no reader
    bool hasDefault;
    std::string_view meaning;
};

// Every fixed key, for listing and for showing a default when a key is absent.
std::span<const KeyInfo> table();
const KeyInfo* find(std::string_view name);

inline constexpr const char* IsFirstTimeGame = "IsFirstTimeGame";
inline constexpr const char* DayNightTime = "DayNightTime";
inline constexpr const char* CurrentLevel = "CurrentLevel";
inline constexpr const char* Complete = "Complete";
inline constexpr const char* CurrentQuest = "CurrentQuest";
inline constexpr const char* FreeMode = "FreeMode";
inline constexpr const char* Mode = "Mode";
inline constexpr const char* Level = "Level";
inline constexpr const char* HP = "HP";
inline constexpr const char* MP = "MP";
inline constexpr const char* Exp = "Exp";
inline constexpr const char* MaxExp = "MaxExp";
inline constexpr const char* EatStat = "EatStat";
inline constexpr const char* DrinkStat = "DrinkStat";
inline constexpr const char* ActivePlayer = "ActivePlayer";
inline constexpr const char* TotalCategories = "TotalCategories";
inline constexpr const char* SetTexture = "setTexture";
inline constexpr const char* SetHat = "setHat";
inline constexpr const char* SetGlasses = "setGlasses";
inline constexpr const char* DM_Progress = "DM_Progress";
inline constexpr const char* Current_DM = "Current_DM";
inline constexpr const char* C_Date = "C_Date";
inline constexpr const char* Tutorial = "Tutorial";
inline constexpr const char* Guide = "Guide";
inline constexpr const char* Care = "Care";
inline constexpr const char* Cake = "Cake";
inline constexpr const char* Bone = "Bone";
inline constexpr const char* Milk = "Milk";
inline constexpr const char* Toy = "Toy";
// Never written by the game, so it reads 0; not the same key as CurrentQuest.
inline constexpr const char* currentQuest = "currentQuest";

inline constexpr int kDefaultCurrentLevel = 1;
inline constexpr int kDefaultLevel = 1;
inline constexpr int kDefaultHP = 75;
inline constexpr int kDefaultMP = 50;
inline constexpr int kDefaultMaxExp = 50;
inline constexpr int kDefaultEatStat = 30;
inline constexpr int kDefaultDrinkStat = 30;
inline constexpr int kDefaultS_Atk = 1;
inline constexpr int kDefaultAttackCount = 2;

// "IsCharacterPurchased" + c
std::string IsCharacterPurchased(int c);
// "ItemId" + c + " " + k
std::string ItemId(int c, int k);
// "HairColor" + c + j
std::string HairColor(int c, int j);
// c + item name, e.g. "1Hats 9"
std::string OwnedItem(int c, std::string_view itemName);
// "info" + n
std::string Info(int n);
// "Pack" + n
std::string Pack(int n);
// "AttackCount" + n
std::string AttackCount(int n);
// "ID_" + n
std::string AdId(int n);
std::string StoreLink(int n);
std::string ImgLink(int n);
std::string IconStoreLink(int n);
std::string IconImgLink(int n);
std::string ImageName(int n);
std::string IconImageName(int n);
std::string IconImageclick(int n);

}  // namespace pb::game::keys
