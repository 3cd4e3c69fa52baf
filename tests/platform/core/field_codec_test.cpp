/*
 * Checks how JSON numbers decode into integer fields of three widths. Each text is parsed, passed
 * to the codec with a context that collects error messages, and counts as decoded when no message
 * was recorded. The table covers the edges of int, and the lines after it do the same for 64-bit
 * and unsigned 8-bit fields.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/type_builder.h"

namespace pb {
namespace {

// The look-ups answer "not found", which is enough here because number decoding needs just the
// error list.
struct Collect : DecodeContext {
    std::vector<std::string> errors;
    GameObject* resolveObject(const std::string&) override { return nullptr; }
    bool templateExists(const std::string&) override { return false; }
    bool assetExists(const std::string&, const std::string&) override { return false; }
    void error(const std::string& m) override { errors.push_back(m); }
};

template <class T>
bool decodes(const char* text, T& out) {
    Collect ctx;
    FieldCodec<T>::decode(nlohmann::json::parse(text), out, ctx);
    return ctx.errors.empty();
}

// A content number past an integer field's range is an error, never a converted value (the
// conversion itself is undefined: the template fuzzer found it with a health of 2e97).
TEST(FieldCodec, IntegerFieldsTakeOnlyWholeNumbersInTheirRange) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // The lowest int is written as -2147483647 - 1 because the literal 2147483648 does not fit an
    // int. 40.0 is accepted since its value is whole, while 2.5 is refused rather than rounded.
    const Case ints[] = {
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"22222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222240",
         false, 0},
        {"-2.2e97", false, 0},
        {"2.5", false, 0},
        {"40.0", true, 40},
    };
    for (const Case& c : ints) {
        SCOPED_TRACE(c.text);
        // Starts at 0, so a refused number must leave it 0.
        int out = 0;
        EXPECT_EQ(decodes(c.text, out), c.ok);
        EXPECT_EQ(out, c.value);
    }
    int64_t wide = 0;
    EXPECT_FALSE(decodes("9223372036854775808", wide)) << "2^63 is one past the largest";
    EXPECT_TRUE(decodes("-9223372036854775808", wide));
    EXPECT_EQ(wide, INT64_MIN);
    // A wrapping conversion would turn 256 into 0 and -1 into 255.
    unsigned char small = 0;
    EXPECT_FALSE(decodes("256", small));
    EXPECT_FALSE(decodes("-1", small));
    EXPECT_TRUE(decodes("255", small));
}

}  // namespace
}  // namespace pb
