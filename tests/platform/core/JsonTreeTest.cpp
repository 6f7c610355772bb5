// The scene loader's own JSON reader against nlohmann's: whatever it takes, nlohmann takes
// too and reads as the same value, of the same number types, in the same member order.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/JsonTree.h"

namespace hw {
namespace {

// The same value as nlohmann's, node by node: the same kind of number (nlohmann's == calls 1
// and 1.0 equal), doubles bit for bit, members in the order nlohmann walks them.
bool same(const JsonNode& a, const nlohmann::json& b, std::string& why) {
    using K = JsonNode::Kind;
    // Returns false in every case, so `check || differ(...)` fills in `why` only when the check
    // fails. Callers further up just pass the false on, which leaves the message of the innermost
    // mismatch in place.
    const auto differ = [&](const std::string& what) {
        why = what + " where nlohmann has " + b.dump();
        return false;
    };
    switch (a.kind()) {
        case K::Null: return b.is_null() || differ("null");
        case K::Boolean: return (b.is_boolean() && b.get<bool>() == a.boolean()) || differ("a bool");
        case K::Integer:
            // nlohmann's is_number_integer is also true for unsigned values, so those are excluded
            // by hand. Its parser stores 5 as unsigned and -5 as signed, and the reader has to
            // make the same choice.
            return (b.is_number_integer() && !b.is_number_unsigned() && b.get<int64_t>() == a.integer()) ||
                   differ("signed " + std::to_string(a.integer()));
        case K::Unsigned:
            return (b.is_number_unsigned() && b.get<uint64_t>() == a.unsignedInteger()) ||
                   differ("unsigned " + std::to_string(a.unsignedInteger()));
        case K::Real:
            // 0.0 == -0.0 holds, so the sign bit is compared as well; otherwise a reader that
            // dropped the minus of -0.0 would pass.
            return (b.is_number_float() && b.get<double>() == a.number() &&
                    std::signbit(b.get<double>()) == std::signbit(a.number())) ||
                   differ("double " + nlohmann::json(a.number()).dump());
        case K::String:
            return (b.is_string() && b.get_ref<const std::string&>() == a.text()) ||
                   differ("text " + std::string(a.text()));
        case K::Array: {
            // The sizes are compared first because the loop below indexes both lists with the same
            // i.
            if (!b.is_array() || b.size() != a.size()) return differ("a list of " + std::to_string(a.size()));
            for (size_t i = 0; i < a.size(); ++i)
                if (!same(a.elements()[i], b[i], why)) return false;
            return true;
        }
        case K::Object: {
            if (!b.is_object() || b.size() != a.size())
                return differ("an object of " + std::to_string(a.size()));
            // Both objects are walked in step, and the size check above keeps `it` from running
            // past the end. nlohmann keeps its members in a sorted map, so {"b": 1, "a": 2} must
            // come out as a, then b.
            auto it = b.begin();
            for (const JsonMember& m : a.members()) {
                if (it.key() != m.key)
                    return differ("key '" + std::string(m.key) + "' for '" + it.key() + "'");
                if (!same(m.value, it.value(), why)) return false;
                ++it;
            }
            return true;
        }
    }
    // Each case returns, so this is reached only by a kind that the switch does not list.
    return false;
}

struct Text {
    const char* name;
    // A std::string and not a char pointer, because some texts hold a NUL byte. Those are built
    // with an explicit length: the seven bytes of ["a\0b"] would otherwise end after the a.
    std::string json;
    // Whether the reader takes it itself; when it does not, the loader asks nlohmann.
    bool read;
};

// googletest finds this by argument-dependent lookup and prints the case name in place of the
// struct's raw bytes.
void PrintTo(const Text& t, std::ostream* os) { *os << t.name; }

class JsonTreeReads : public testing::TestWithParam<Text> {};

// nlohmann's verdict is taken first, then the reader's. [1e-400] shows why the two are kept apart:
// the reader declines it and nlohmann reads it, so only the fromJson comparison runs. For [01]
// both refuse, and the check of `read` is all that is left.
TEST_P(JsonTreeReads, WhatNlohmannReadsAsTheSameValue) {
    const Text& t = GetParam();
    nlohmann::json expected;
    bool nlohmannReads = true;
    try {
        expected = nlohmann::json::parse(t.json);
    } catch (const nlohmann::json::exception&) {
        nlohmannReads = false;
    }
    JsonTree tree;
    // 8 is the nesting limit that the two nested(...) cases in the table sit on: eight levels are
    // taken, nine are declined.
    const bool read = tree.parse(t.json, 8);
    EXPECT_EQ(read, t.read);
    std::string why;
    if (read) {
        // An ASSERT, since after a refusal `expected` is still a null value and comparing against
        // it would only produce a misleading message.
        ASSERT_TRUE(nlohmannReads) << "read a text nlohmann refuses";
        EXPECT_TRUE(same(tree.root(), expected, why)) << why;
        EXPECT_TRUE(same(tree.root(), toJson(tree.root()), why)) << "back as JSON: " << why;
    }
    if (nlohmannReads) {
        // The way round the loader takes for a text the reader left to nlohmann.
        const JsonTree copy = JsonTree::fromJson(expected);
        EXPECT_TRUE(same(copy.root(), expected, why)) << why;
    }
}

// nested(3) gives [[[]]], so the number of levels is the number of open lists at the deepest
// point.
std::string nested(int levels) { return std::string(size_t(levels), '[') + std::string(size_t(levels), ']'); }

// Each row gives a name, a text and whether the reader takes it. The value is never written down,
// because nlohmann's own result is the expectation. In RepeatedKeyKeepsTheLast, for instance, both
// sides must end with two members, a holding {"c": 4} and b holding 2. A false says only that the
// reader declines; whether nlohmann reads the text is found out when the test runs.
const Text kTexts[] = {
    {"Scene", R"({"name": "S", "objects": [{"name": "A", "position": [1, 2.5, -3], "active": false,
        "components": [{"type": "T", "fields": {"x": null, "list": [], "map": {}}}]}]})",
     true},
    {"KeysSortedAsAMapSortsThem", R"({"b": 1, "a": 2, "B": 3, "ab": 4, "": 5, "\u00e9": 6})", true},
    {"RepeatedKeyKeepsTheLast", R"({"a": 1, "b": 2, "a": [3], "a": {"c": 4}})", true},
    {"WhiteSpace", " \t\r\n{ \"a\" :\n[ 1 ,2\t] } \n", true},
    {"TopLevelScalars", "\"text\"", true},
    {"TopLevelNumber", "42", true},
    {"Literals", "[true, false, null]", true},
    {"Escapes", R"(["\"\\\/\b\f\n\r\t", "\u0041\u00e9\u20ac", "\ud83d\ude00", "\u0000"])", true},
    {"RawUtf8",
     "[\"\xc3\xa9\", \"\xe2\x82\xac\", \"\xf0\x9f\x98\x80\", \"\xed\x9f\xbf\", \"\xf4\x8f\xbf\xbf\"]", true},
    {"Integers", "[0, -0, 1, -1, 9223372036854775807, -9223372036854775808, 18446744073709551615]", true},
    {"IntegersBeyond64Bits", "[18446744073709551616, -9223372036854775809, 123456789012345678901234567890]",
     true},
    {"Doubles",
     "[0.0, -0.0, 1.5, -2.25e3, 1E-2, 1e+2, 0.1, 3.141592653589793238462643383279, 1.7976931348623157e308]",
     true},
    {"SmallestDouble", "[2.2250738585072014e-308]", true},
    // Digits and powers of ten at the edges of what a double holds exactly, and past them.
    {"DoublesAtTheEdgesOfExact",
     "[9007199254740992.0, 9007199254740993.0, 9007199254740993e-5, 900719925474099.3, 1e22, 1e23, "
     "-4.5e-22, 1.5e-23, 0.0000000000000000001, 0.00000000000000000001, 123456789012345678.9, "
     "1234567890123456789e-10, 12345678901234567890e-10, 0.30000000000000004, 2.5E+021, 7e-0, 0e5, "
     "-0.0e-3, 1.00000000000000011102230246251565404236316680908203125, 5e00000000000000000001]",
     true},
    {"IndentedWithRunsOfSpace",
     "{\n                    \"a\":         [\n\t\t  1,\r\n                 2]        \n}       ", true},
    {"SpaceRunsAroundOtherBytes", "[1,        \"        \"  ,   \t      true,\n\n        null  ]", true},
    {"NestedToTheLimit", nested(8), true},
    // Left to nlohmann, which reads them (the loader takes its value) ...
    {"DoubleUnderflows", "[1e-400]", false},
    {"ByteOrderMark", "\xef\xbb\xbf{\"a\": 1}", false},
    {"NestedBeyondTheLimit", nested(9), false},
    // ... or refuses them with its own words.
    {"Empty", "", false},
    {"OnlySpace", "  \n", false},
    {"TrailingCommaInList", "[1, 2,]", false},
    {"TrailingCommaInObject", R"({"a": 1,})", false},
    {"MissingColon", R"({"a" 1})", false},
    {"KeyNotText", R"({1: 2})", false},
    {"Unclosed", R"({"a": [1, 2})", false},
    {"UnclosedText", R"(["abc)", false},
    {"TextAfterValue", "[1] [2]", false},
    {"LeadingZero", "[01]", false},
    {"BareFraction", "[.5]", false},
    {"EmptyFraction", "[1.]", false},
    {"EmptyExponent", "[1e]", false},
    {"PlusSign", "[+1]", false},
    {"LoneMinus", "[-]", false},
    {"DoubleOverflows", "[1e400]", false},
    {"WordCut", "[tru]", false},
    {"WordRunsOn", "[nulls]", false},
    {"ControlCharacterInText", "[\"a\tb\"]", false},
    {"NulInText", std::string("[\"a\0b\"]", 7), false},
    {"NulAfterValue", std::string("[1]\0", 4), false},
    {"BadEscape", R"(["\x41"])", false},
    {"ShortUnicodeEscape", R"(["\u00e"])", false},
    {"LoneHighSurrogate", R"(["\ud83d"])", false},
    {"HighSurrogateThenText", R"(["\ud83dx"])", false},
    {"LoneLowSurrogate", R"(["\ude00"])", false},
    {"OverlongUtf8", "[\"\xc0\xaf\"]", false},
    {"Utf8Surrogate", "[\"\xed\xa0\x80\"]", false},
    {"Utf8BeyondUnicode", "[\"\xf4\x90\x80\x80\"]", false},
    {"Utf8Cut", "[\"\xe2\x82\"]", false},
    {"Utf8StrayContinuation", "[\"\x80\"]", false},
    {"Comment", "[1 /* one */]", false},
    {"SingleQuotes", "['a']", false},
};

// The row names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Engine, JsonTreeReads, testing::ValuesIn(kTexts),
                         [](const auto& p) { return std::string(p.param.name); });

// Numbers as scene files write them and as they come out of other tools: few and many
// digits, fractions, exponents, signs; each must read as nlohmann reads it, bit for bit.
TEST(JsonTree, ReadsManyNumbersAsNlohmannDoes) {
    // The seed is fixed so that a failing run can be repeated.
    std::mt19937_64 random(7);
    std::string text = "[";
    for (int i = 0; i < 20000; ++i) {
        if (i) text += ", ";
        if (random() % 4 == 0) text += '-';
        // From 1 to 20 digits. Twenty digits can go beyond 18446744073709551615, so whole numbers
        // too large for 64 bits turn up as well.
        const int digits = 1 + int(random() % 20);
        // The first digit is 1 to 9, because JSON does not allow a leading zero such as 042.
        std::string d = std::to_string(1 + random() % 9);
        while (int(d.size()) < digits) d += char('0' + random() % 10);
        // With d = "472", point 1 gives 4.72, point 0 leaves 472, and point 3 gives 472 or 0.472
        // by a further draw. An inserted point makes d longer, so the second condition cannot also
        // hold for the same number.
        const size_t point = random() % (d.size() + 1);
        if (point > 0 && point < d.size()) d.insert(point, ".");
        if (point == d.size() && random() % 2) d = "0." + d;
        text += d;
        // Exponents stay between -39 and 39. With at most 20 digits that is far from the limits of
        // a double, so no number here overflows or underflows, and the reader has to take the
        // whole list.
        if (random() % 3 == 0) text += (random() % 2 ? "e-" : "e") + std::to_string(random() % 40);
    }
    text += "]";
    JsonTree tree;
    // All the numbers are in one list, so a single one that the reader declines fails the parse
    // here, before any value is compared.
    ASSERT_TRUE(tree.parse(text, 4));
    const nlohmann::json expected = nlohmann::json::parse(text);
    std::string why;
    EXPECT_TRUE(same(tree.root(), expected, why)) << why;
}

TEST(JsonTree, FindsMembersAndReadsNumbersAsNlohmannConvertsThem) {
    JsonTree tree;
    ASSERT_TRUE(
        tree.parse(R"({"z": -5, "m": 18446744073709551615, "a": 2.5, "t": "x\ny", "l": [1, [2]]})", 4));
    const JsonNode& root = tree.root();
    ASSERT_TRUE(root.isObject());
    EXPECT_EQ(root.size(), 5u);
    // A missing key gives a null pointer. The lookups below use the result without a check because
    // their keys are in the text above.
    EXPECT_EQ(root.find("q"), nullptr);
    EXPECT_EQ(root.find("a")->number(), 2.5);
    EXPECT_EQ(root.find("z")->integer(), -5);
    EXPECT_EQ(root.find("z")->number(), -5.0);
    EXPECT_TRUE(root.find("m")->isUnsigned());
    EXPECT_EQ(root.find("m")->unsignedInteger(), UINT64_MAX);
    // The value does not fit an int64_t, so the expectation comes from nlohmann's own conversion
    // instead of a number written here.
    EXPECT_EQ(root.find("m")->integer(), nlohmann::json(UINT64_MAX).get<int64_t>());
    EXPECT_EQ(root.find("t")->text(), "x\ny");
    EXPECT_EQ(root.find("l")->elements()[1].elements()[0].integer(), 2);
    EXPECT_EQ(root.find("l")->find("x"), nullptr) << "a list has no members";
    EXPECT_TRUE(root.find("t")->elements().empty());

    // The nodes stay where they are when the tree moves.
    const JsonNode* list = root.find("l");
    // From here on only `moved` is used. The pointer taken before the move must still be the
    // address that find returns, so a caller may keep node pointers while the tree changes hands.
    JsonTree moved = std::move(tree);
    EXPECT_EQ(moved.root().find("l"), list);
}

}  // namespace
}  // namespace hw
