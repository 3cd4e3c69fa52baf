/*
 * Checks how a LevelDataRecord becomes a binary object file and how it is read back, then how a
 * damaged progress file is handled on disk. Expected input is either laid out by hand with Bytes
 * or taken from the encoder and altered at a known offset, so both the writer's exact bytes and
 * the reader's refusals are pinned. A file holds a header, a library, a class with its member
 * values, the arrays and an end record. Members refer to arrays by object id, so several refusal
 * cases turn on ids.
 */
#include "platform/formats/level_data_format.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/formats/level_progress_file.h"
#include "test_world.h"

namespace pb {
namespace {

// Builds files as other writers of the format lay them out, one field at a time.
struct Bytes {
    std::string s;
    Bytes& u8(uint8_t b) {
        s.push_back(static_cast<char>(b));
        return *this;
    }
    // Lowest byte first, so 2 becomes 02 00 00 00. The cast to unsigned comes before the shift,
    // which makes -1 come out as four ff bytes.
    Bytes& i32(int32_t v) {
        for (int i = 0; i < 4; ++i) u8(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return *this;
    }
    // The length goes first, seven bits to a byte, low bits first, with 0x80 set while more
    // follow. A length of 200 would be written as c8 01. The do loop still writes one zero byte
    // for an empty string.
    Bytes& str(const std::string& t) {
        uint32_t n = static_cast<uint32_t>(t.size());
        do {
            uint8_t b = n & 0x7f;
            n >>= 7;
            u8(n ? (b | 0x80) : b);
        } while (n);
        s += t;
        return *this;
    }
};

// With both arrays present, Stars is written as object 3 and Levels as object 4. The byte searches
// in the refusal test depend on those ids.
LevelDataRecord sample() {
    LevelDataRecord r;
    r.Stars = std::vector<int32_t>{3, 2, 0, 0, 0};
    r.Levels = std::vector<bool>{true, true, true, false, false};
    return r;
}

TEST(LevelDataFormat, WritesWhatTheStandardSerializerWrites) {
    LevelDataRecord r;
    r.Stars = std::vector<int32_t>{3, 0};
    r.highScore = 0;
    r.Levels = std::vector<bool>{true, false};
    const std::string lib = "Pawbound, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    Bytes want;
    want.u8(0).i32(1).i32(-1).i32(1).i32(0);
    want.u8(12).i32(2).str(lib);
    want.u8(5)
        .i32(1)
        .str("LevelData")
        .i32(4)
        .str("Stars")
        .str("highScore")
        .str("Levels")
        .str("IsGameStartedFirstTime");
    // One kind byte per member in the order of the names (7 for an array, 0 for a plain value),
    // then one element type per member (8 for int32, 1 for boolean), then the id of the library
    // record above.
    want.u8(7).u8(0).u8(7).u8(0).u8(8).u8(8).u8(1).u8(1).i32(2);
    // The member values: Stars refers to object 3, highScore is 0 in place, Levels refers to
    // object 4, and the flag is false. The arrays themselves follow the class record.
    want.u8(9).i32(3).i32(0).u8(9).i32(4).u8(0);
    want.u8(15).i32(3).i32(2).u8(8).i32(3).i32(0);
    want.u8(15).i32(4).i32(2).u8(1).u8(1).u8(0);
    want.u8(11);
    EXPECT_EQ(encodeLevelData(r), want.s);

    // A null array is ObjectNull and no array record; the next array takes the next id.
    r.Stars.reset();
    // With Stars null, Levels moves from id 4 to id 3. The pattern is an array record with id 3,
    // length 2 and element type boolean; its explicit size of 10 keeps the zero bytes from ending
    // the string early.
    std::string noStars = encodeLevelData(r);
    EXPECT_EQ(noStars.find(std::string("\x0f\x03\x00\x00\x00\x02\x00\x00\x00\x01", 10)) != std::string::npos,
              true);
    EXPECT_EQ(decodeLevelData(noStars), r);
}

// A null array and an array of length zero are separate shapes, and each has to come back as it
// went in.
TEST(LevelDataFormat, RoundTripsEveryShape) {
    std::vector<LevelDataRecord> cases(4, sample());
    cases[1].Stars.reset();
    cases[2].Levels.reset();
    cases[3].Stars = std::vector<int32_t>{};
    cases[3].Levels = std::vector<bool>{};
    cases[3].IsGameStartedFirstTime = true;
    cases[3].highScore = -7;
    for (auto& c : cases) {
        std::string why;
        auto back = decodeLevelData(encodeLevelData(c), &why);
        ASSERT_TRUE(back) << why;
        EXPECT_EQ(*back, c);
    }
}

// Another program's file: its own library, a namespace, auto-property backing fields, members
// in another order, the arrays written before the values' order would suggest.
TEST(LevelDataFormat, ReadsFilesOfOtherWriters) {
    Bytes b;
    b.u8(0).i32(1).i32(-1).i32(1).i32(0);
    b.u8(12).i32(7).str("Assembly-CSharp, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null");
    b.u8(5).i32(1).str("Game.Data.LevelData").i32(4);
    b.str("<Levels>k__BackingField").str("<IsGameStartedFirstTime>k__BackingField");
    b.str("<highScore>k__BackingField").str("<Stars>k__BackingField");
    // The kinds and types follow this file's member order: Levels, flag, highScore, Stars. Levels
    // refers to object 5 and Stars to object 3, yet object 3 is written first, so a reader must
    // match arrays by id and not by position.
    b.u8(7).u8(0).u8(0).u8(7).u8(1).u8(1).u8(8).u8(8).i32(7);
    b.u8(9).i32(5).u8(1).i32(42).u8(9).i32(3);
    b.u8(15).i32(3).i32(2).u8(8).i32(1).i32(2);
    b.u8(15).i32(5).i32(2).u8(1).u8(1).u8(1);
    b.u8(11);
    std::string why;
    auto r = decodeLevelData(b.s, &why);
    ASSERT_TRUE(r) << why;
    EXPECT_EQ(*r->Stars, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(*r->Levels, (std::vector<bool>{true, true}));
    EXPECT_EQ(r->highScore, 42);
    EXPECT_TRUE(r->IsGameStartedFirstTime);
}

TEST(LevelDataFormat, RefusesEveryTruncationAndEveryTrailingByte) {
    const std::string good = encodeLevelData(sample());
    for (size_t n = 0; n < good.size(); ++n) {
        std::string why;
        EXPECT_FALSE(decodeLevelData(good.substr(0, n), &why)) << "cut at " << n;
        EXPECT_FALSE(why.empty());
    }
    std::string why;
    // The extra byte is itself an end record, and it is still refused: nothing may follow the
    // first one.
    EXPECT_FALSE(decodeLevelData(good + '\x0b', &why));
    EXPECT_NE(why.find("1 bytes after the end"), std::string::npos) << why;
    EXPECT_FALSE(decodeLevelData("", &why));
    EXPECT_EQ(why, "the file is empty");
}

// Each case edits the writer's own file at one place; the reason names what is wrong.
TEST(LevelDataFormat, RefusesHostileFiles) {
    const std::string good = encodeLevelData(sample());
    // Finds the class record by its type byte, which works only while no earlier byte of the
    // header or library record is 5. From here, +1 is the class id, +5 the length of its name and
    // +6 the first letter.
    const size_t classAt = good.find('\x05');
    // Within an array record, +1 is the id, +5 the length, +9 the element type and +10 the first
    // value. The cases below use these offsets.
    const size_t starsArray = good.find(std::string("\x0f\x03\x00\x00\x00", 5));
    const size_t levelsArray = good.find(std::string("\x0f\x04\x00\x00\x00", 5));
    // Overwrites in place without changing the file's length, so the offsets found in the good
    // file hold for each case.
    auto patch = [&](size_t at, const std::string& with) {
        std::string s = good;
        s.replace(at, with.size(), with);
        return s;
    };
    auto le = [](int32_t v) { return Bytes().i32(v).s; };
    struct Case {
        const char* name;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"claimed length 2^31", patch(starsArray + 5, le(INT32_MIN)), "negative length"},
        {"claimed length 2^31-1", patch(starsArray + 5, le(INT32_MAX)), "more than the file holds"},
        {"duplicate object id", patch(levelsArray + 1, le(3)), "reuses id 3"},
        {"library id reused by the class", patch(classAt + 1, le(2)), "reuses id 2"},
        {"unknown record type", patch(starsArray, "\x13"), "record type 19"},
        {"method call record", patch(starsArray, "\x15"), "record type 21"},
        {"version 2.0", patch(9, le(2)), "version 2.0"},
        {"root 0", patch(1, le(0)), "no root"},
        {"wrong class", patch(classAt + 6, "X"), "not LevelData"},
        {"boolean 2", patch(levelsArray + 10, "\x02"), "not a boolean"},
        {"four stars", patch(starsArray + 10, le(4)), "4 stars"},
        {"wrong element type", patch(levelsArray + 9, "\x08"), "wrong element type"},
        {"no header", patch(0, "\x0c"), "no header"},
        {"string record", patch(starsArray, "\x06"), "string record"},
        {"array of no member", patch(levelsArray + 1, le(9)), "belongs to no member"},
        {"two members, one array", patch(good.find(std::string("\x09\x04\x00\x00\x00", 5)) + 1, le(3)),
         "both refer to object 3"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(decodeLevelData(c.bytes, &why)) << c.name;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
        EXPECT_NE(why.find("at byte"), std::string::npos) << c.name;
    }
    // A second member of the same name, and a missing array.
    std::string twice = good;
    const size_t levelsName = twice.find("\x06Levels");
    twice.replace(levelsName + 1, 6, "Stars\x01");  // keeps the length, "Stars" plus a stray byte
    EXPECT_FALSE(decodeLevelData(twice));
    // Ends the file properly after the Stars array, so the Levels member refers to object 4, which
    // never appears.
    std::string noArray = good.substr(0, levelsArray) + "\x0b";
    std::string why;
    EXPECT_FALSE(decodeLevelData(noArray, &why));
    EXPECT_NE(why.find("is missing"), std::string::npos) << why;
}

TEST(LevelProgressFile, DamagedFileIsKeptAsideAndNamedInTheLog) {
    test::TempDir dir;
    Log log;
    log.setEcho(false);
    const auto file = dir.path() / "Village.dat";
    EXPECT_FALSE(loadLevelProgress(file, log)) << "a missing file is a fresh world";
    EXPECT_TRUE(log.entries().empty());

    saveLevelProgress(file, sample());
    EXPECT_EQ(loadLevelProgress(file, log), sample());
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::others_read,
              std::filesystem::perms::none);

    // The second round finds damaged-1 already taken and must move on to damaged-2, leaving the
    // first copy in place.
    for (int n = 1; n <= 2; ++n) {
        std::ofstream(file, std::ios::binary) << "not progress";
        EXPECT_FALSE(loadLevelProgress(file, log));
        const auto aside = dir.path() / ("Village.dat.damaged-" + std::to_string(n));
        EXPECT_TRUE(std::filesystem::exists(aside)) << n;
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_TRUE(log.contains(aside.string()));
        EXPECT_TRUE(log.contains("Village.dat: at byte 1: not a binary object file"));
    }
}

}  // namespace
}  // namespace pb
