/*
 * Checks a store of typed values kept under text keys in a database file: a value reads back only
 * through the getter of its own type, and the other getters give the caller's default. A table of
 * cases is written, read, and read again after the file is reopened. Further tests cover absent
 * and look-alike keys, a change of type, the sorted listing and refused writes. The tests open a
 * SaveFile on the fixture's path, where the wallet shares the store's connection, so a refusal set
 * on that connection hits both.
 */
#include <cmath>
#include <limits>
#include <optional>

#include "platform/storage/storage_test_support.h"

namespace pb::test {
namespace {

using PrefStoreTest = StorageTest;

// Defaults no case stores, so a read that fell back to the default cannot pass for a stored value.
constexpr int kIntDefault = -7;
// Not a whole number, so it cannot be mistaken for a converted int, and exact in binary, so it can
// be compared with ==.
constexpr float kFloatDefault = -7.5f;
const std::string kStringDefault = "default";

// One row of the table. The setter is held as a function so that ints, floats and strings fit in
// the same list. Just one of the three optionals is filled, the one that matches the type; an
// empty one means that getter must return its default.
struct TypedCase {
    const char* key;
    std::function<bool(PrefStore&, const std::string&)> write;
    PrefType type;
    std::optional<int> asInt;
    std::optional<float> asFloat;
    std::optional<std::string> asString;
};

// NaN is not equal to itself, so two NaNs are matched by hand. Other values are compared without
// tolerance, since a stored float must come back exactly.
bool sameFloat(float a, float b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

// Builds the rows from small factories that capture their value by copy, so the setters stay
// usable after this function has returned. Columns after the setter are the type, then the
// expected int, float and string.
std::vector<TypedCase> typedCases() {
    auto setInt = [](int v) { return [v](PrefStore& s, const std::string& k) { return s.setInt(k, v); }; };
    auto setFloat = [](float v) {
        return [v](PrefStore& s, const std::string& k) { return s.setFloat(k, v); };
    };
    auto setString = [](std::string v) {
        return [v](PrefStore& s, const std::string& k) { return s.setString(k, v); };
    };
    // SQLite turns a NaN bound as a real into NULL, so the row using this shows that the store
    // still gives back a float and not an absent value.
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // The length is given because a plain C string would end at the NUL and leave only "Kn". It
    // counts 8 bytes up to the blank, the NUL included, and 4 for the emoji.
    const std::string withNul("Kn\0chen \xF0\x9F\xA6\xB4", 12);
    return {
        {"Level", setInt(7), PrefType::Int, 7, {}, {}},
        {"zero is stored, not absent", setInt(0), PrefType::Int, 0, {}, {}},
        {"int min",
         setInt(std::numeric_limits<int>::min()),
         PrefType::Int,
         std::numeric_limits<int>::min(),
         {},
         {}},
        {"int max",
         setInt(std::numeric_limits<int>::max()),
         PrefType::Int,
         std::numeric_limits<int>::max(),
         {},
         {}},
        {"DayNightTime", setFloat(0.28f), PrefType::Float, {}, 0.28f, {}},
        {"whole float is no int", setFloat(1.0f), PrefType::Float, {}, 1.0f, {}},
        {"float smallest",
         setFloat(std::numeric_limits<float>::denorm_min()),
         PrefType::Float,
         {},
         std::numeric_limits<float>::denorm_min(),
         {}},
        {"float max",
         setFloat(std::numeric_limits<float>::max()),
         PrefType::Float,
         {},
         std::numeric_limits<float>::max(),
         {}},
        {"float infinity", setFloat(-kInf), PrefType::Float, {}, -kInf, {}},
        {"float nan", setFloat(kNan), PrefType::Float, {}, kNan, {}},
        {"C_Date", setString("2024-05-01"), PrefType::String, {}, {}, "2024-05-01"},
        {"empty string is stored", setString(""), PrefType::String, {}, {}, ""},
        {"digits are no int", setString("42"), PrefType::String, {}, {}, "42"},
        {"decimal text is no float", setString("0.5"), PrefType::String, {}, {}, "0.5"},
        {"bytes kept", setString(withNul), PrefType::String, {}, {}, withNul},
    };
}

// Asks all three getters for the same key. For "Level" holding 7 they must give 7, -7.5 and
// "default"; for the text "42" they give -7, -7.5 and "42", so no getter converts.
void expectReadsOnlyAsItsType(const PrefStore& prefs, const TypedCase& c) {
    SCOPED_TRACE(c.key);
    EXPECT_TRUE(prefs.hasKey(c.key));
    EXPECT_EQ(prefs.typeOf(c.key), c.type);
    EXPECT_EQ(prefs.getInt(c.key, kIntDefault), c.asInt.value_or(kIntDefault));
    float f = prefs.getFloat(c.key, kFloatDefault);
    EXPECT_TRUE(sameFloat(f, c.asFloat.value_or(kFloatDefault))) << f;
    EXPECT_EQ(prefs.getString(c.key, kStringDefault), c.asString.value_or(kStringDefault));
}

TEST_F(PrefStoreTest, EachValueReadsOnlyAsItsOwnTypeAndSurvivesReopen) {
    const auto cases = typedCases();
    {
        // The block closes the database, so the second pass below reads what reached the file and
        // not what this connection held.
        SaveFile save(saveFile(), log());
        for (const auto& c : cases) ASSERT_TRUE(c.write(save.prefs, c.key)) << c.key;
        // A loop of its own, run once all the values are in, so a write that disturbed an earlier
        // key would be seen.
        for (const auto& c : cases) expectReadsOnlyAsItsType(save.prefs, c);
    }
    SaveFile reopened(saveFile(), log());
    // Odd but valid values, such as NaN and text with a NUL, must not make the file count as
    // recovered.
    EXPECT_FALSE(reopened.prefs.recovered());
    for (const auto& c : cases) expectReadsOnlyAsItsType(reopened.prefs, c);
}

TEST_F(PrefStoreTest, AbsentKeysReadTheirDefaults) {
    SaveFile save(saveFile(), log());
    // The one stored key. The keys asked for below differ from it by a prefix, by case, by a
    // trailing blank, or by being empty, and none may find the 3.
    save.prefs.setInt("Level", 3);
    for (const char* key : {"CurrentLevel", "level", "Level ", ""}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(save.prefs.hasKey(key));
        EXPECT_EQ(save.prefs.typeOf(key), std::nullopt);
        // Without a default the getters fall back to 0, 0 and the empty text; with one they give
        // back what was passed.
        EXPECT_EQ(save.prefs.getInt(key), 0);
        EXPECT_EQ(save.prefs.getInt(key, 1), 1);
        EXPECT_EQ(save.prefs.getFloat(key), 0.f);
        EXPECT_EQ(save.prefs.getFloat(key, 0.28f), 0.28f);
        EXPECT_EQ(save.prefs.getString(key), "");
        EXPECT_EQ(save.prefs.getString(key, "none"), "none");
    }
}

TEST_F(PrefStoreTest, KeysAreExactTextBlanksAndAll) {
    // Composed keys such as "ItemId" + "1" + " " + "0" must not meet "ItemId" + "10".
    const std::vector<std::string> keys = {
        "ItemId1 0",
        "ItemId10",
        "ItemId1  0",
        " Level",
        "Level ",
        "Level",
        "level",
        "",
        "two\nlines",
        "it's \"quoted\"",
        "x'); DROP TABLE prefs; --",
        std::string("nul\0key", 7),
        "nul",
        "Knochen \xF0\x9F\xA6\xB4",
    };
    SaveFile save(saveFile(), log());
    // Numbers start at 1 because getInt gives 0 for an absent key, and they all differ so that two
    // keys meeting would show. Were "nul\0key" cut at its NUL, its 12 would be overwritten by the
    // 13 of "nul".
    for (size_t i = 0; i < keys.size(); ++i) ASSERT_TRUE(save.prefs.setInt(keys[i], static_cast<int>(i) + 1));
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(save.prefs.getInt(keys[i]), static_cast<int>(i) + 1) << keys[i];
    // One entry for each of the 14 keys, so none were merged and no extra one was made.
    EXPECT_EQ(save.prefs.list().size(), keys.size());
}

// Takes one key from int to string to float and back to int, checking after each step that the
// former type reads as absent.
TEST_F(PrefStoreTest, SettingAnotherTypeReplacesTheValue) {
    SaveFile save(saveFile(), log());
    auto& prefs = save.prefs;
    prefs.setInt("Pack0", 5);
    prefs.setString("Pack0", "five");
    EXPECT_EQ(prefs.typeOf("Pack0"), PrefType::String);
    EXPECT_EQ(prefs.getInt("Pack0", kIntDefault), kIntDefault);
    EXPECT_EQ(prefs.getString("Pack0"), "five");

    prefs.setFloat("Pack0", 2.5f);
    EXPECT_EQ(prefs.typeOf("Pack0"), PrefType::Float);
    EXPECT_EQ(prefs.getString("Pack0", kStringDefault), kStringDefault);
    EXPECT_EQ(prefs.getFloat("Pack0"), 2.5f);

    // Coming back to int would bring out a leftover: an old row for the int 5 would show as a
    // second entry or as the wrong number.
    prefs.setInt("Pack0", 6);
    ASSERT_EQ(prefs.list().size(), 1u);
    EXPECT_EQ(prefs.list()[0].type, PrefType::Int);
    EXPECT_EQ(prefs.getFloat("Pack0", kFloatDefault), kFloatDefault);
    EXPECT_EQ(prefs.getInt("Pack0"), 6);
}

TEST_F(PrefStoreTest, ListGivesEveryEntrySortedByKeyWithItsValueAsText) {
    SaveFile save(saveFile(), log());
    save.prefs.setInt("b", -3);
    save.prefs.setString("a b", "two words");
    save.prefs.setFloat("B", 0.1f);
    save.prefs.setFloat("a", 0.28f);
    save.prefs.setFloat("c", std::numeric_limits<float>::quiet_NaN());

    // Collected as tuples so that one comparison covers order, type and text. Keys sort by byte,
    // so "B" comes before "a", and "a" before the longer "a b". NaN is compared as the text "nan",
    // which is equal to itself.
    std::vector<std::tuple<std::string, PrefType, std::string>> listed;
    for (const auto& e : save.prefs.list()) listed.emplace_back(e.key, e.type, e.value);
    // Floats print as their shortest exact text, not as the double they widen to (0.10000000149...).
    const std::vector<std::tuple<std::string, PrefType, std::string>> expected = {
        {"B", PrefType::Float, "0.1"}, {"a", PrefType::Float, "0.28"}, {"a b", PrefType::String, "two words"},
        {"b", PrefType::Int, "-3"},    {"c", PrefType::Float, "nan"},
    };
    EXPECT_EQ(listed, expected);
}

// Four writes are refused in a row, two by the store and two by the wallet, and the log must hold
// one line for them all.
TEST_F(PrefStoreTest, RefusedWriteKeepsTheOldValueAndIsReported) {
    SaveFile save(saveFile(), log());
    save.prefs.setInt("Exp", 10);
    // A connection that may only read refuses writes the way a full or read-only disk would.
    save.db.run("PRAGMA query_only = ON");
    EXPECT_FALSE(save.prefs.setInt("Exp", 20));
    EXPECT_FALSE(save.prefs.setString("Exp", "twenty"));
    EXPECT_FALSE(save.wallet.setFunds("coins", 5));
    // An empty result tells a failed increase apart from a new balance.
    EXPECT_EQ(save.wallet.increaseFunds("coins", 5), std::nullopt);
    EXPECT_EQ(save.prefs.getInt("Exp"), 10);
    EXPECT_EQ(save.wallet.getFunds("coins"), 0);
    // A run of failures is said once, by its first write, and once more when saving works again.
    ASSERT_EQ(log().entries().size(), 1u);
    EXPECT_EQ(log().entries()[0].level, LogLevel::Error);
    EXPECT_TRUE(log().contains("could not save value 'Exp'"));
    save.db.run("PRAGMA query_only = OFF");
    // The first write to get through ends the run and logs the second line, whose count of 4 is
    // made up of setInt, setString, setFunds and increaseFunds above.
    EXPECT_TRUE(save.wallet.setFunds("coins", 5));
    EXPECT_TRUE(
        log().contains(saveFile().string() + ": saving works again; 4 writes were not saved meanwhile"));
    EXPECT_EQ(log().entries().size(), 2u);
}

}  // namespace
}  // namespace pb::test
