// Files never depend on the user's locale: a save and a listing under a locale with a decimal
// comma and thousands grouping give the same bytes as under "C".
#include <gtest/gtest.h>

#include <clocale>
#include <locale>

#include "model/ictmodel.h"
#include "tests/model/modeltestsupport.h"

namespace {

// What a German locale does to numbers: "1.234,5".
struct CommaNumbers : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

// Installs the comma locale for C++ streams and, where one is installed, for the C library.
class CommaLocale {
public:
    CommaLocale()
        : previous(std::locale::global(std::locale(std::locale::classic(), new CommaNumbers))) {
        const char* saved = std::setlocale(LC_ALL, nullptr);
        previousC = saved ? saved : "C";
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8"}) {
            if (std::setlocale(LC_ALL, name)) {
                cLocale = name;
                break;
            }
        }
    }
    ~CommaLocale() {
        std::setlocale(LC_ALL, previousC.c_str());
        std::locale::global(previous);
    }

private:
    std::string cLocale;  // empty when none is installed
    std::locale previous;
    std::string previousC;
};

TEST(Locale, SaveAndListingIgnoreACommaLocale) {
    modeltest::TempDir dir;
    IctModel model;
    modeltest::buildWorkedExample(model);
    // Numbers of four and five digits, where grouping would show.
    model.addState(std::make_unique<State>(12345, -32768, 1000));
    model.connections[0]->transitions[0]->inMessages[0]->setId(32767);
    model.setFileName(dir.path("c.gra"));
    ASSERT_EQ(model.saveToFile(), 1);
    model.exportTransitions();
    const std::string savedC = modeltest::readBytes(dir.path("c.gra"));
    const std::string listingC = modeltest::readBytes(dir.path("c.in"));
    ASSERT_NE(savedC.find("12345\r\n"), std::string::npos);
    ASSERT_NE(listingC.find("32767:0.50,p"), std::string::npos);

    CommaLocale comma;
    {
        std::ostringstream probe;  // the locale is in effect
        probe << 12345;
        ASSERT_EQ(probe.str(), "12.345");
    }
    model.setFileName(dir.path("comma.gra"));
    ASSERT_EQ(model.saveToFile(), 1);
    model.exportTransitions();
    EXPECT_TRUE(modeltest::sameBytes(savedC, modeltest::readBytes(dir.path("comma.gra"))));
    EXPECT_TRUE(modeltest::sameBytes(listingC, modeltest::readBytes(dir.path("comma.in"))));
    IctModel loaded;
    loaded.setFileName(dir.path("comma.gra"));
    ASSERT_EQ(loaded.loadFromFile(), 1);
    EXPECT_EQ(modeltest::describe(loaded), modeltest::describe(model));
}

}  // namespace
