/*
 * Converts a LevelDataRecord to and from a binary object stream. The writer emits one fixed
 * sequence of records, while the reader loops over records by type byte and accepts members in
 * whatever order the class record lists them. An array member is stored as an id in the class
 * record, and its contents arrive later in an array record with that id, so the reader keeps a
 * list of arrays still owed. A fault is thrown with its byte offset from wherever it is found and
 * turned into a message at the public entry point. Both directions share one member table.
 */
#include "platform/formats/level_data_format.h"

#include <array>
#include <set>

namespace pb {
namespace {

// Record types and enum values of the format that this record uses.
constexpr uint8_t kHeader = 0;
constexpr uint8_t kClassWithMembersAndTypes = 5;
constexpr uint8_t kObjectString = 6;
constexpr uint8_t kMemberReference = 9;
constexpr uint8_t kObjectNull = 10;
constexpr uint8_t kMessageEnd = 11;
constexpr uint8_t kBinaryLibrary = 12;
constexpr uint8_t kArraySinglePrimitive = 15;
constexpr uint8_t kTypePrimitive = 0;
constexpr uint8_t kTypePrimitiveArray = 7;
constexpr uint8_t kBoolean = 1;
constexpr uint8_t kInt32 = 8;

constexpr const char* kLibraryName = "Pawbound, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
// Limits the library, class and member names, the only strings read, so a false length cannot
// cause a large copy.
constexpr size_t kMaxStringBytes = 4096;

// ---------------------------------------------------------------- writer

class Writer {
  public:
    void byte(uint8_t b) { out_.push_back(static_cast<char>(b)); }
    // Writes the low byte first, whatever the host's byte order. Going through uint32_t keeps the
    // shifts well defined for negative values: -1 becomes four 0xFF bytes, 1 becomes 01 00 00 00.
    void i32(int32_t v) {
        uint32_t u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) byte(static_cast<uint8_t>(u >> (8 * i)));
    }
    // The length goes first, seven bits per byte from the low end, with the top bit set while more
    // follow. A length of 300 is written as AC 02: 300 & 0x7f is 0x2C, plus 0x80, then 300 >> 7 is
    // 2. The do loop runs once even for an empty string, which still needs its zero length byte.
    void string(std::string_view s) {
        uint32_t n = static_cast<uint32_t>(s.size());
        do {
            uint8_t b = n & 0x7f;
            n >>= 7;
            byte(n ? (b | 0x80) : b);
        } while (n);
        out_.append(s);
    }
    // Moves the text out, so the writer is finished after this call.
    std::string take() { return std::move(out_); }

  private:
    std::string out_;
};

// ---------------------------------------------------------------- reader

struct Fault {
    // Byte offset into the input, shown to the user by decodeLevelData.
    size_t at;
    std::string what;
};

// Cursor over the caller's bytes, which must outlive it. pos_ never passes the end, because reads
// go through need() before they advance; left() relies on that, as its unsigned subtraction would
// wrap otherwise.
class Reader {
  public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    size_t offset() const { return pos_; }
    size_t left() const { return bytes_.size() - pos_; }
    bool atEnd() const { return pos_ == bytes_.size(); }

    // Reports the current position, which for a value already read is the byte just after it.
    [[noreturn]] void fail(std::string what) const { throw Fault{pos_, std::move(what)}; }
    void need(size_t n, const char* what) const {
        if (left() < n) fail(std::string("the file ends inside ") + what);
    }
    uint8_t byte(const char* what) {
        need(1, what);
        return static_cast<uint8_t>(bytes_[pos_++]);
    }
    int32_t i32(const char* what) {
        need(4, what);
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i)
            u |= static_cast<uint32_t>(static_cast<uint8_t>(bytes_[pos_ + i])) << (8 * i);
        pos_ += 4;
        return static_cast<int32_t>(u);
    }
    bool boolean(const char* what) {
        uint8_t b = byte(what);
        if (b > 1) {
            // Steps back so the fault names the offending byte and not the one after it.
            --pos_;
            fail(std::string(what) + " is " + std::to_string(b) + ", not a boolean");
        }
        return b == 1;
    }
    std::string string(const char* what) {
        uint32_t n = 0;
        for (int i = 0;; ++i) {
            uint8_t b = byte(what);
            // Four bytes carry 28 bits, so the fifth may add only three more to stay within 31.
            // The limit of 0x07 also rules out a continuation bit there, so the loop ends by the
            // fifth byte and the shift never exceeds 28.
            if (i == 4 && b > 0x07)
                fail(std::string("the length of ") + what + " is not a valid 5-byte count");
            n |= static_cast<uint32_t>(b & 0x7f) << (7 * i);
            if (!(b & 0x80)) break;
        }
        // Checked before need(), so an oversized claim is reported as such and not as a file that
        // ends early.
        if (n > kMaxStringBytes) fail(std::string(what) + " claims " + std::to_string(n) + " bytes");
        need(n, what);
        std::string s(bytes_.substr(pos_, n));
        pos_ += n;
        return s;
    }

  private:
    std::string_view bytes_;
    size_t pos_ = 0;
};

enum class Member { Stars, highScore, Levels, IsGameStartedFirstTime };

// Ties a member's name to the two type bytes the class record carries for it: the kind of value,
// then the primitive or element type.
struct MemberLayout {
    const char* name;
    Member member;
    uint8_t binaryType;
    uint8_t primitive;
};

// The order here is the order written to the file. decode() sizes its seen array and words its
// member-count message for four entries, and indexes seen by the Member value, so a new member has
// to be added in those places too.
constexpr std::array<MemberLayout, 4> kMembers = {{
    {"Stars", Member::Stars, kTypePrimitiveArray, kInt32},
    {"highScore", Member::highScore, kTypePrimitive, kInt32},
    {"Levels", Member::Levels, kTypePrimitiveArray, kBoolean},
    {"IsGameStartedFirstTime", Member::IsGameStartedFirstTime, kTypePrimitive, kBoolean},
}};

// The field a member name stands for: the plain name or a C# auto-property's backing field.
const MemberLayout* memberNamed(const std::string& name) {
    std::string_view n = name;
    // The suffix is 16 characters and the leading bracket is 1. For "<Stars>k__BackingField", 22
    // characters long, that leaves 22 - 1 - 16 = 5, giving "Stars". The shortest name that matches
    // has 17 characters, so the subtraction cannot wrap.
    if (n.starts_with("<") && n.ends_with(">k__BackingField")) n = n.substr(1, n.size() - 1 - 16);
    for (const auto& m : kMembers)
        if (n == m.name) return &m;
    return nullptr;
}

bool isLevelDataClass(std::string_view name) {
    // ".LevelData" is 10 characters, so a namespace of at least one character must stand before
    // the dot: "Game.LevelData" passes, ".LevelData" and "MyLevelData" do not.
    return name == "LevelData" || (name.size() > 10 && name.ends_with(".LevelData"));
}

// An array a member refers to by id but whose record has not been read yet.
struct ArrayRef {
    const MemberLayout* layout;
    int32_t id;
};

// Reads the header, then records until the end marker, and finally checks that nothing is owed or
// left over. Libraries must come before the class that names them, and arrays after it. The record
// is built locally and returned only at the end, so a fault part-way discards it whole.
LevelDataRecord decode(Reader& in) {
    // Header: root id, header id, version 1.0.
    if (in.byte("the header") != kHeader) in.fail("not a binary object file (no header record)");
    const int32_t rootId = in.i32("the header");
    // Read only to step over it; its value is not checked.
    in.i32("the header");
    const int32_t major = in.i32("the header");
    const int32_t minor = in.i32("the header");
    if (rootId == 0) in.fail("the header names no root object");
    if (major != 1 || minor != 0)
        in.fail("format version " + std::to_string(major) + "." + std::to_string(minor) +
                " (only 1.0 is read)");

    std::set<int32_t> ids;
    // Libraries, the class and arrays share one id space: an id must be positive and may be
    // defined once.
    auto claimId = [&](int32_t id, const char* what) {
        if (id <= 0) in.fail(std::string(what) + " has id " + std::to_string(id));
        if (!ids.insert(id).second) in.fail(std::string(what) + " reuses id " + std::to_string(id));
    };
    std::set<int32_t> libraries;
    bool haveClass = false;
    LevelDataRecord record;
    std::vector<ArrayRef> pending;  // array members waiting for their array record
    bool seen[4] = {false, false, false, false};

    for (;;) {
        // Kept so that an unknown type is reported at its own byte; fail() would point one past
        // it.
        const size_t recordAt = in.offset();
        const uint8_t type = in.byte("a record");
        if (type == kMessageEnd) break;
        if (type == kBinaryLibrary) {
            int32_t id = in.i32("a library record");
            claimId(id, "a library");
            in.string("a library name");
            libraries.insert(id);
        } else if (type == kClassWithMembersAndTypes) {
            if (haveClass) in.fail("a second class record");
            haveClass = true;
            int32_t id = in.i32("the class record");
            claimId(id, "the class record");
            if (id != rootId) in.fail("the class record is object " + std::to_string(id) + ", not the root");
            std::string name = in.string("the class name");
            if (!isLevelDataClass(name)) in.fail("the class is \"" + name + "\", not LevelData");
            int32_t count = in.i32("the member count");
            // With exactly four members required, and unknown or repeated names refused below,
            // passing the loop means all four are present. No separate check for a missing member
            // is needed.
            if (count != static_cast<int32_t>(kMembers.size()))
                in.fail("LevelData has " + std::to_string(count) + " members, not 4");
            // The file's own member order. Both runs of type bytes and the values follow it, not
            // the order of kMembers.
            std::vector<const MemberLayout*> order;
            for (int32_t i = 0; i < count; ++i) {
                std::string member = in.string("a member name");
                const MemberLayout* layout = memberNamed(member);
                if (!layout) in.fail("unknown member \"" + member + "\"");
                if (seen[static_cast<int>(layout->member)]) in.fail("member \"" + member + "\" comes twice");
                seen[static_cast<int>(layout->member)] = true;
                order.push_back(layout);
            }
            // All the kind bytes come first and then all the element types, not in pairs, hence
            // two loops.
            for (const MemberLayout* layout : order)
                if (in.byte("the member types") != layout->binaryType)
                    in.fail(std::string("member ") + layout->name + " has the wrong kind of type");
            for (const MemberLayout* layout : order)
                if (in.byte("the member types") != layout->primitive)
                    in.fail(std::string("member ") + layout->name + " has the wrong element type");
            int32_t library = in.i32("the class record");
            if (!libraries.count(library))
                in.fail("the class names library " + std::to_string(library) + ", not written before it");
            for (const MemberLayout* layout : order) {
                switch (layout->member) {
                    case Member::highScore:
                        record.highScore = in.i32("highScore");
                        break;
                    case Member::IsGameStartedFirstTime:
                        record.IsGameStartedFirstTime = in.boolean("IsGameStartedFirstTime");
                        break;
                    case Member::Stars:
                    case Member::Levels: {
                        uint8_t value = in.byte(layout->name);
                        // Leaves the optional empty, so a null array stays distinct from an array
                        // of length 0.
                        if (value == kObjectNull) break;
                        if (value != kMemberReference)
                            in.fail(std::string(layout->name) +
                                    " is neither null nor a reference to an array");
                        const int32_t target = in.i32(layout->name);
                        // An array record fills one member only, so two members sharing an id
                        // could not both be filled.
                        for (const auto& p : pending)
                            if (p.id == target)
                                in.fail(std::string(layout->name) + " and " + p.layout->name +
                                        " both refer to object " + std::to_string(target));
                        pending.push_back({layout, target});
                        break;
                    }
                }
            }
        } else if (type == kArraySinglePrimitive) {
            // Only the class record fills pending, so an array met earlier could not be matched to
            // a member.
            if (!haveClass) in.fail("an array before the class record");
            int32_t id = in.i32("an array record");
            claimId(id, "an array");
            int32_t length = in.i32("an array record");
            uint8_t element = in.byte("an array record");
            const ArrayRef* ref = nullptr;
            for (const auto& p : pending)
                if (p.id == id) ref = &p;
            if (!ref) in.fail("array " + std::to_string(id) + " belongs to no member");
            if (element != ref->layout->primitive)
                in.fail(std::string("the array of ") + ref->layout->name + " holds the wrong element type");
            if (length < 0)
                in.fail(std::string("the array of ") + ref->layout->name + " claims a negative length");
            // In 64 bits, so a claimed 2^31 elements of 4 bytes cannot wrap below what is left.
            const uint64_t size = static_cast<uint64_t>(length) * (element == kInt32 ? 4u : 1u);
            // Checked before the vectors are allocated, so a false length cannot reserve memory
            // the input does not back. With 10 bytes left, 3 ints need 12 and are refused, while
            // 10 booleans fit.
            if (size > in.left())
                in.fail(std::string("the array of ") + ref->layout->name + " claims " +
                        std::to_string(length) + " elements, more than the file holds");
            if (ref->layout->member == Member::Stars) {
                std::vector<int32_t> stars(static_cast<size_t>(length));
                for (auto& s : stars) {
                    s = in.i32("Stars");
                    if (s < 0 || s > kMaxLevelStars) in.fail("a level has " + std::to_string(s) + " stars");
                }
                record.Stars = std::move(stars);
            } else {
                std::vector<bool> levels(static_cast<size_t>(length));
                for (size_t i = 0; i < levels.size(); ++i) levels[i] = in.boolean("Levels");
                record.Levels = std::move(levels);
            }
            // ref points into pending and is invalid from here on, so this has to stay the last
            // step.
            std::erase_if(pending, [&](const ArrayRef& p) { return p.id == id; });
        } else if (type == kObjectString) {
            in.fail("a string record, which LevelData has no place for");
        } else {
            throw Fault{recordAt, "record type " + std::to_string(type) + " is not part of a LevelData file"};
        }
    }
    if (!haveClass) in.fail("the file holds no LevelData record");
    // Reached when a member named an array id but the end marker came before its record.
    if (!pending.empty())
        in.fail(std::string("the array of ") + pending.front().layout->name + " (object " +
                std::to_string(pending.front().id) + ") is missing");
    // Bytes after the end marker are refused, so a valid record followed by other data does not
    // pass.
    if (!in.atEnd()) in.fail(std::to_string(in.left()) + " bytes after the end of the record");
    return record;
}

}  // namespace

// Uses id 1 for the root object and 2 for the library; the class record repeats the 2 after its
// type bytes to name that library. Member values follow in kMembers order and have to be kept in
// step with that table by hand.
std::string encodeLevelData(const LevelDataRecord& r) {
    Writer w;
    w.byte(kHeader);
    w.i32(1);
    w.i32(-1);
    w.i32(1);
    w.i32(0);
    w.byte(kBinaryLibrary);
    w.i32(2);
    w.string(kLibraryName);
    w.byte(kClassWithMembersAndTypes);
    w.i32(1);
    w.string("LevelData");
    w.i32(static_cast<int32_t>(kMembers.size()));
    for (const auto& m : kMembers) w.string(m.name);
    for (const auto& m : kMembers) w.byte(m.binaryType);
    for (const auto& m : kMembers) w.byte(m.primitive);
    w.i32(2);
    // Ids in the order the objects are met: the arrays after the root and its library.
    int32_t next = 3;
    // Ids are given only to arrays that exist. With both present, Stars gets 3 and Levels 4; with
    // Stars null, Levels gets 3. The 0 stands for null and is never written as an id.
    const int32_t starsId = r.Stars ? next++ : 0;
    const int32_t levelsId = r.Levels ? next++ : 0;
    auto reference = [&](int32_t id) {
        if (id == 0) {
            w.byte(kObjectNull);
        } else {
            w.byte(kMemberReference);
            w.i32(id);
        }
    };
    reference(starsId);
    w.i32(r.highScore);
    reference(levelsId);
    w.byte(r.IsGameStartedFirstTime ? 1 : 0);
    // The bodies follow in the order their ids were given, Stars before Levels.
    if (r.Stars) {
        w.byte(kArraySinglePrimitive);
        w.i32(starsId);
        w.i32(static_cast<int32_t>(r.Stars->size()));
        w.byte(kInt32);
        for (int32_t s : *r.Stars) w.i32(s);
    }
    if (r.Levels) {
        w.byte(kArraySinglePrimitive);
        w.i32(levelsId);
        w.i32(static_cast<int32_t>(r.Levels->size()));
        w.byte(kBoolean);
        for (bool b : *r.Levels) w.byte(b ? 1 : 0);
    }
    w.byte(kMessageEnd);
    return w.take();
}

// The size limits are checked before parsing and give messages without an offset; faults from
// decode() carry one. why may be null, and is left untouched on success.
std::optional<LevelDataRecord> decodeLevelData(std::string_view bytes, std::string* why) {
    if (bytes.empty()) {
        if (why) *why = "the file is empty";
        return std::nullopt;
    }
    if (bytes.size() > kMaxLevelDataBytes) {
        if (why)
            *why = "the file is " + std::to_string(bytes.size()) + " bytes, too large for level progress";
        return std::nullopt;
    }
    Reader in(bytes);
    try {
        return decode(in);
    } catch (const Fault& f) {
        if (why) *why = "at byte " + std::to_string(f.at) + ": " + f.what;
        return std::nullopt;
    }
}

}  // namespace pb
