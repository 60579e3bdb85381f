// The word reader and the single-word check.
#include <gtest/gtest.h>

#include "model/wordreader.h"

namespace {

// Checks how the reader cuts a text into words, turns a word into a number and hands out what is
// left, and then the test for a single word. Each word call consumes the word and the one
// white-space character that ends it, so what number and rest return depends on the calls made
// before. The two differ on blanks: the reader gives an empty word for a leading one, while
// isSingleWord ignores blanks around the word.
TEST(WordReader, SplitsAtEachWhiteSpaceCharacterWithoutSkippingLeadingOnes) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> words;  // read until atEnd()
    };
    const Case cases[] = {
        {"two words", "0.50 p", {"0.50", "p"}},
        {"leading blank gives an empty word", " a", {"", "a"}},
        {"two blanks give an empty word between", "a  b", {"a", "", "b"}},
        {"every white-space kind ends a word",
         "a\tb\rc\nd\ve\ff g",
         {"a", "b", "c", "d", "e", "f", "g"}},
        {"trailing blank is consumed", "a ", {"a"}},
        {"zero byte is not white space", std::string("a\0b c", 5), {std::string("a\0b", 3), "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WordReader r(c.text);
        std::vector<std::string> words;
        // The cap of 20 ends the loop even if the reader never reported its end; the longest row
        // has 7 words.
        while (!r.atEnd() && words.size() < 20) {
            words.push_back(r.word());
        }
        EXPECT_EQ(words, c.words);
        EXPECT_EQ(r.word(), "");  // past the end, words are empty
    }
}

TEST(WordReader, NumbersAreDecimalPrefixesOfAWord) {
    struct Case {
        const char* text;
        int value;
    };
    // A leading blank gives 0 because the word before it is empty. Values too large stop at
    // 2147483647 on either side of zero, so the lowest is -2147483647.
    const Case cases[] = {{"42 x", 42},
                          {"-7", -7},
                          {"+3", 3},
                          {"12abc", 12},
                          {"abc", 0},
                          {"", 0},
                          {" 5", 0},
                          {"-", 0},
                          {"99999999999", 2147483647},
                          {"-99999999999", -2147483647}};
    for (const Case& c : cases) {
        WordReader r(c.text);
        EXPECT_EQ(r.number(), c.value) << c.text;
    }
}

TEST(WordReader, RestIsWhatFollowsTheLastWordAtMost99Characters) {
    WordReader r("f.c x  y\t");
    EXPECT_EQ(r.rest(), "f.c x  y\t");
    EXPECT_EQ(r.word(), "f.c");
    // The blank after the first word is gone, but the two blanks inside and the tab at the end are
    // kept.
    EXPECT_EQ(r.rest(), "x  y\t");
    const std::string text = "w " + std::string(150, 'r');  // the reader only views its text
    WordReader longer(text);
    longer.word();
    // 150 characters follow the word, and the first 99 of them come back.
    EXPECT_EQ(longer.rest(), std::string(99, 'r'));
    WordReader single("w");
    single.word();
    EXPECT_EQ(single.rest(), "");
}

TEST(IsSingleWord, OneRunOfNonBlanksWithBlanksAround) {
    struct Case {
        const char* text;
        bool single;
    };
    // White space on either side does not count, but a second run of characters after it does.
    const Case cases[] = {{"m1", true},   {"  m1  ", true}, {"", false},    {"   ", false},
                          {"m 1", false}, {"m1 x", false},  {"m\t1", true}, {"\tm1", true},
                          {"m1\n", true}, {" a b ", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(isSingleWord(c.text), c.single) << "[" << c.text << "]";
    }
}

}  // namespace
