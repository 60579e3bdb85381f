// The one integer scanner and its three variants: what each skips first and where its value
// stops.
#include <gtest/gtest.h>

#include <climits>

#include "model/numberscan.h"

namespace {

using tarvel::archiveNumber;
using tarvel::typedNumber;
using tarvel::wordNumber;

// Runs the three integer scanners over the same texts, first for what each skips before the sign,
// then for where its value stops when the digits go on too long. Each row of the first test feeds
// one text to all three, so columns that differ show a difference in rule. Only typedNumber also
// reports whether it found a number, which tells a 0 that was read from a text without digits.
TEST(NumberScan, EachVariantSkipsWhatItsRuleAllows) {
    const struct {
        const char* name;
        const char* text;
        int32_t archive;
        int word;
        int64_t typed;
        bool typedFound;
    } cases[] = {
        {"plain", "42", 42, 42, 42, true},
        {"signs", "-7", -7, -7, -7, true},
        {"plus", "+5x", 5, 5, 5, true},
        {"digits stop at the first other character", "12ab3", 12, 12, 12, true},
        {"blank first: a word starts there, so no number", " 9", 9, 0, 9, true},
        {"tab first", "\t9", 9, 0, 9, true},
        {"line feed first: only a typed field skips it", "\n9", 0, 0, 9, true},
        {"sign then blank", "- 3", 0, 0, 0, false},
        {"nothing", "", 0, 0, 0, false},
        {"letters", "abc", 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(archiveNumber(c.text), c.archive);
        EXPECT_EQ(wordNumber(c.text), c.word);
        EXPECT_EQ(typedNumber(c.text).value, c.typed);
        EXPECT_EQ(typedNumber(c.text).found, c.typedFound);
    }
}

TEST(NumberScan, ValuesStopWhereTheirRuleSaysInsteadOfOverflowing) {
    EXPECT_EQ(archiveNumber("2147483647"), INT32_MAX);
    // One past the limit stays at INT32_MAX; wrapping would give INT32_MIN.
    EXPECT_EQ(archiveNumber("2147483648"), INT32_MAX);
    EXPECT_EQ(archiveNumber("-2147483648"), INT32_MIN);
    EXPECT_EQ(archiveNumber("-99999999999999999999999"), INT32_MIN);
    EXPECT_EQ(wordNumber("99999999999999999999999"), INT_MAX);
    // The word scanner stops at -INT_MAX, one above INT_MIN, while the archive scanner goes down
    // to INT32_MIN itself.
    EXPECT_EQ(wordNumber("-99999999999999999999999"), -INT_MAX);
    // Far beyond 16 bits either way, never wrapped back into them.
    EXPECT_GT(typedNumber("32768").value, 32767);
    EXPECT_GT(typedNumber("99999999999999999999999").value, 32767);
    EXPECT_LT(typedNumber("-99999999999999999999999").value, -32768);
    EXPECT_TRUE(typedNumber("99999999999999999999999").found);
}

}  // namespace
