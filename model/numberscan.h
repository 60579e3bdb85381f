#pragma once
// The one scanner behind every decimal integer read from text: white space first where the
// rule allows it, an optional sign, then the digits up to the first other character. The
// variants below are named for the rules they serve and differ only in what they skip and how
// far the value may grow.

#include <cstdint>
#include <string_view>

namespace tarvel {

struct NumberScan {
    bool found = false;  // at least one digit
    int64_t value = 0;   // signed; its magnitude stops at the variant's cap
};

enum class LeadingSpace {
    None,           // a word: nothing to skip
    BlanksAndTabs,  // an archive number line
    WhiteSpace,     // a typed field: blank, tab, CR, LF, VT, FF
};

NumberScan scanNumber(std::string_view text, LeadingSpace leading, int64_t cap);

// A number line of a diagram file: blanks and tabs first; no digits give 0; values beyond 32
// bits saturate.
int32_t archiveNumber(std::string_view line);
// The word reader's number word; no digits give 0; saturates at the int range.
int wordNumber(std::string_view word);
// What the dialogs read from a field the user typed a number into ("%d"): white space first.
// The magnitude stops far beyond 16 bits, so a caller sees a value it must refuse, never an
// overflow.
NumberScan typedNumber(std::string_view text);

}  // namespace tarvel
