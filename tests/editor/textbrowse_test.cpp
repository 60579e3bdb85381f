// The text browser: how a file becomes the shown text, and the dialog around it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "editor/textbrowse.h"
#include "editor/textpieces.h"
#include "editor/textpieceview.h"
#include "platform/modal.h"
#include "support/testsupport.h"

namespace {

std::string write(const QTemporaryDir& dir, const char* name, const std::string& bytes) {
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return f.fileName().toStdString();
}

TEST(TextBrowseText, LinesBecomePiecesOfAtMost79WithCrLf) {
    const std::string a79(79, 'a');
    const struct {
        const char* name;
        std::string file;
        std::string text;
    } cases[] = {
        {"empty file", "", ""},
        {"lines with an empty one", "a\n\nb\n", "a\r\n\r\nb\r\n"},
        {"last line without a break", "a\nb", "a\r\nb\r\n"},
        {"CR LF lines", "a\r\nb\r\n", "a\r\nb\r\n"},
        {"200 characters", std::string(200, 'x') + "\n",
         std::string(79, 'x') + "\r\n" + std::string(79, 'x') + "\r\n" + std::string(42, 'x') +
             "\r\n"},
        {"exactly 79", a79 + "\nz\n", a79 + "\r\nz\r\n"},
        {"exactly 158", a79 + a79 + "\n", a79 + "\r\n" + a79 + "\r\n"},
        {"Latin-1 bytes kept", "caf\xe9\n", "caf\xe9\r\n"},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        std::optional<std::string> text = TextBrowse::readText(write(dir, "f", c.file));
        ASSERT_TRUE(text.has_value()) << c.name;
        EXPECT_EQ(*text, c.text) << c.name;
    }
    EXPECT_FALSE(TextBrowse::readText(dir.filePath("missing").toStdString()).has_value());
    EXPECT_FALSE(TextBrowse::readText(dir.path().toStdString()).has_value());  // a directory
}

TEST(TextBrowseText, PiecesComeOutTheSameWhereverThePortionsOfTheFileEnd) {
    // CR LF, lone CRs and one that ends the file, empty lines, lines of 79, 80 and 200 characters,
    // no last line end.
    const std::string file = "ab\r\n\r\nc\rd\n" + std::string(79, 'x') + "\n" +
                             std::string(80, 'y') + "\r\n" + std::string(200, 'z') + "\nend\r";
    std::string expected;
    {
        TextPieces whole;
        whole.append(file);
        whole.finish();
        expected = whole.withLineEnds();
    }
    EXPECT_EQ(expected, "ab\r\n\r\nc\rd\r\n" + std::string(79, 'x') + "\r\n" +
                            std::string(79, 'y') + "\r\ny\r\n" + std::string(79, 'z') + "\r\n" +
                            std::string(79, 'z') + "\r\n" + std::string(42, 'z') + "\r\nend\r\n");
    for (std::size_t cut = 0; cut <= file.size(); ++cut) {
        TextPieces split;
        split.append(std::string_view(file).substr(0, cut));
        split.append(std::string_view(file).substr(cut));
        split.finish();
        EXPECT_EQ(split.withLineEnds(), expected) << "cut at " << cut;
    }
    TextPieces bytewise;
    for (char c : file) {
        bytewise.append(std::string_view(&c, 1));
    }
    bytewise.finish();
    EXPECT_EQ(bytewise.withLineEnds(), expected);
    EXPECT_EQ(bytewise.widest(), 79u);
}

TEST(TextBrowseDialog, ShowsTheFileReadOnlyUntilOk) {
    QTemporaryDir dir;
    const std::string path = write(dir, "tmpfile", "first\n\nthird\n");
    QString title, shown;
    bool focused = false;
    int result = -1;
    tarvel::ScopedModalHook hook([&](QDialog& d) {
        title = d.windowTitle();
        // A view of the text that cannot be edited.
        auto* text = d.findChild<TextPieceView*>("text");
        ASSERT_NE(text, nullptr);
        shown = text->toPlainText();
        focused = d.focusWidget() == text;
        QObject::connect(&d, &QDialog::finished, [&](int r) { result = r; });
        d.findChild<QPushButton*>("Ok")->click();
    });
    TextBrowse browse(nullptr, path);
    EXPECT_EQ(title, QString::fromStdString(path));
    EXPECT_EQ(shown, "first\n\nthird\n");
    EXPECT_TRUE(focused);
    EXPECT_EQ(result, QDialog::Accepted);
}

TEST(TextBrowseDialog, MissingFileOrADirectoryShowsNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    // A pipe without a writer would block the open; it is no file to show either.
    ASSERT_EQ(::mkfifo(dir.filePath("pipe").toLocal8Bit().constData(), 0600), 0);
    for (const char* name : {"tmpfile", "folder", "pipe"}) {
        int opened = 0;
        tarvel::ScopedModalHook hook([&](QDialog&) { ++opened; });
        TextBrowse browse(nullptr, dir.filePath(name).toStdString());
        EXPECT_EQ(opened, 0) << name;
        EXPECT_FALSE(browse.isVisible()) << name;
    }
}

// A file of several portions: numbered lines of 1 to 200 characters.
std::string largeFile(std::size_t bytes) {
    std::string out;
    for (std::size_t i = 0; out.size() < bytes; ++i) {
        std::string line = std::to_string(i) + ":";
        line.resize(1 + i % 200, '.');
        out += line + (i % 3 ? "\n" : "\r\n");
    }
    return out;
}

TEST(TextBrowseDialog, ShowsTheFirstScreenAtOnceAndReadsTheRestWhileItIsOpen) {
    QTemporaryDir dir;
    const std::string bytes = largeFile(3 * TextBrowse::laterPortion);
    const std::string path = write(dir, "tmpfile", bytes);
    const std::optional<std::string> whole = TextBrowse::readText(path);
    ASSERT_TRUE(whole.has_value());
    QString expected = QString::fromLatin1(whole->data(), static_cast<qsizetype>(whole->size()));
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));

    std::size_t first = 0;
    bool readingAtFirst = false;
    QString shown;
    tarvel::ScopedModalHook hook([&](QDialog& d) {
        auto& browse = static_cast<TextBrowse&>(d);
        auto* text = d.findChild<TextPieceView*>("text");
        ASSERT_NE(text, nullptr);
        first = text->pieces().size();
        readingAtFirst = browse.reading();
        // The rest comes in while the dialog's event loop runs.
        QTRY_VERIFY_WITH_TIMEOUT(!browse.reading(), testsupport::waitMilliseconds);
        shown = text->toPlainText();
        d.findChild<QPushButton*>("Ok")->click();
    });
    TextBrowse browse(nullptr, path);
    EXPECT_GT(first, 0u);
    EXPECT_TRUE(readingAtFirst);
    EXPECT_TRUE(shown == expected)
        << shown.size() << " characters shown, " << expected.size() << " in the file";
}

TEST(TextBrowseDialog, OkClosesTheDialogWhileTheFileIsStillBeingRead) {
    QTemporaryDir dir;
    const std::string path = write(dir, "tmpfile", largeFile(4 * TextBrowse::laterPortion));
    bool readingAtOk = false;
    int result = -1;
    tarvel::ScopedModalHook hook([&](QDialog& d) {
        readingAtOk = static_cast<TextBrowse&>(d).reading();
        QObject::connect(&d, &QDialog::finished, [&](int r) { result = r; });
        d.findChild<QPushButton*>("Ok")->click();
    });
    TextBrowse browse(nullptr, path);
    EXPECT_TRUE(readingAtOk);
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_FALSE(browse.isVisible());
}

}  // namespace
