// The message and question boxes as the user sees them: texts shown as plain text, and a run of
// characters that would make a box unusable (a path of a megabyte from a settings file) shown
// by its two ends, while what is stored or recorded keeps every byte.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <string>

#include "platform/qtprompts.h"
#include "platform/showntext.h"

namespace {

using tarvel::shownText;

struct ShownCase {
    const char* name;
    std::string text;
    std::string shown;
};

TEST(ShownText, ShortensOnlyRunsAndTextsBeyondTheirLimits) {
    const std::string run120(120, 'a');
    const std::string run121 = std::string(50, 'b') + std::string(21, 'c') + std::string(50, 'd');
    const std::string blanks(500, ' ');
    const ShownCase cases[] = {
        {"ordinary text", "Cannot write the file door.gra: Permission denied.",
         "Cannot write the file door.gra: Permission denied."},
        {"Latin-1 bytes", "\xe9t\xe9\n\xa0", "\xe9t\xe9\n\xa0"},
        {"run at the limit", "x " + run120 + " y", "x " + run120 + " y"},
        {"run beyond it", "x " + run121 + " y",
         "x " + std::string(50, 'b') + " ... " + std::string(50, 'd') + " y"},
        {"long white space", "a" + blanks + "b",
         "a" + std::string(50, ' ') + " ... " + std::string(50, ' ') + "b"},
    };
    for (const ShownCase& c : cases) {
        EXPECT_EQ(shownText(c.text), QString::fromLatin1(c.shown.data(), c.shown.size())) << c.name;
    }

    // Many short words: the text as a whole is shown by its ends.
    std::string words;
    while (words.size() < 100000) {
        words += "word" + std::to_string(words.size()) + " ";
    }
    const QString shown = shownText(words);
    EXPECT_LE(static_cast<std::size_t>(shown.size()), tarvel::longText);
    EXPECT_TRUE(shown.startsWith(QString::fromStdString(words.substr(0, 100))));
    EXPECT_TRUE(shown.endsWith(QString::fromStdString(words.substr(words.size() - 100))));
}

// Message texts are UTF-8 (paths of the file system, stored names converted): shortening keeps
// every character whole.
TEST(ShownText, Utf8TextsShowTheirCharactersAndAreCutBetweenThem) {
    using tarvel::TextEncoding;
    const std::string u = "\xC3\xBC";  // one character, two bytes
    EXPECT_EQ(shownText("gr" + u + "n/ic.dat", TextEncoding::Utf8),
              QString::fromUtf8("gr\u00fcn/ic.dat"));
    // Runs whose cuts fall on the first or the second byte of a character, at either end.
    for (const char* lead : {"", "a"}) {
        for (const char* trail : {"", "b"}) {
            std::string run = lead;
            while (run.size() < 300) {
                run += u;
            }
            run += trail;
            const QString shown = shownText(run, TextEncoding::Utf8);
            EXPECT_FALSE(shown.contains(QChar::ReplacementCharacter)) << lead << trail;
            EXPECT_TRUE(shown.contains(QString::fromUtf8("\u00fc ... \u00fc"))) << lead << trail;
            EXPECT_LT(shown.size(), 60);
        }
    }
}

// What a box showed: read, then closed with the button, once the box is running.
struct SeenBox {
    QString caption;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

void readAndPress(SeenBox& seen, QMessageBox::StandardButton press) {
    QTimer::singleShot(0, [&seen, press] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (box && box->isVisible()) {
                seen = {box->windowTitle(), box->text(), box->textFormat(), box->icon()};
                box->button(press)->click();
                return;
            }
        }
        ADD_FAILURE() << "no box shown";
    });
}

TEST(QtPrompts, AMegabytePathIsShownByItsEndsAndMarkupAsTyped) {
    const std::string path = "/" + std::string(1 << 20, 'd') + "/ic.dat";
    tarvel::QtPrompts prompts;

    SeenBox seen;
    readAndPress(seen, QMessageBox::Ok);
    prompts.message("Error", "Cannot read the file " + path + ": File name too long.",
                    tarvel::Icon::Error);
    EXPECT_EQ(seen.caption, "Error");
    EXPECT_LT(seen.text.size(), 200);
    EXPECT_TRUE(seen.text.startsWith("Cannot read the file /ddd")) << seen.text.toStdString();
    EXPECT_TRUE(seen.text.endsWith("ddd/ic.dat: File name too long.")) << seen.text.toStdString();
    EXPECT_EQ(seen.format, Qt::PlainText);
    EXPECT_EQ(seen.icon, QMessageBox::Warning);  // error boxes carry the warning sign

    const std::string markup = "<b>door</b>.gra: do you want to save it?";
    readAndPress(seen, QMessageBox::No);
    EXPECT_EQ(prompts.ask("Exit Dialog", markup, tarvel::Buttons::YesNo, tarvel::Answer::Yes,
                          tarvel::Icon::Question),
              tarvel::Answer::No);
    EXPECT_EQ(seen.text.toStdString(), markup);
    EXPECT_EQ(seen.format, Qt::PlainText);
    EXPECT_EQ(seen.icon, QMessageBox::Question);

    // A path of the file system shows its characters, not its bytes.
    readAndPress(seen, QMessageBox::Ok);
    prompts.message("Error", "Cannot write the file gr\xC3\xBCn/ic.dat: Permission denied.",
                    tarvel::Icon::Error);
    EXPECT_EQ(seen.text,
              QString::fromUtf8("Cannot write the file gr\u00fcn/ic.dat: Permission denied."));
}

}  // namespace
