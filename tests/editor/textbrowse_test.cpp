// The text browser: how a file becomes the shown text, and the dialog around it.
#include <gtest/gtest.h>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "editor/textbrowse.h"
#include "platform/modal.h"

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

TEST(TextBrowseDialog, ShowsTheFileReadOnlyUntilOk) {
    QTemporaryDir dir;
    const std::string path = write(dir, "tmpfile", "first\n\nthird\n");
    QString title, shown;
    bool readOnly = false;
    bool focused = false;
    int result = -1;
    tarvel::ScopedModalHook hook([&](QDialog& d) {
        title = d.windowTitle();
        auto* text = d.findChild<QPlainTextEdit*>("text");
        ASSERT_NE(text, nullptr);
        shown = text->toPlainText();
        readOnly = text->isReadOnly();
        focused = d.focusWidget() == text;
        QObject::connect(&d, &QDialog::finished, [&](int r) { result = r; });
        d.findChild<QPushButton*>("Ok")->click();
    });
    TextBrowse browse(nullptr, path);
    EXPECT_EQ(title, QString::fromStdString(path));
    EXPECT_EQ(shown, "first\n\nthird\n");
    EXPECT_TRUE(readOnly);
    EXPECT_TRUE(focused);
    EXPECT_EQ(result, QDialog::Accepted);
}

TEST(TextBrowseDialog, MissingFileOrADirectoryShowsNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    for (const char* name : {"tmpfile", "folder"}) {
        int opened = 0;
        tarvel::ScopedModalHook hook([&](QDialog&) { ++opened; });
        TextBrowse browse(nullptr, dir.filePath(name).toStdString());
        EXPECT_EQ(opened, 0) << name;
        EXPECT_FALSE(browse.isVisible()) << name;
    }
}

}  // namespace
