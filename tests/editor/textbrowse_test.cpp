// The text browser: how a file becomes the shown text, and the dialog around it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <tuple>

#include "editor/textbrowse.h"
#include "editor/textpieces.h"
#include "editor/textpieceview.h"
#include "platform/modal.h"
#include "support/testsupport.h"

namespace {

// Writes the bytes exactly as given, since the file is opened without QIODevice::Text: CR, LF and
// Latin-1 bytes reach the reader untranslated. The QFile closes when the function returns, so the
// contents are flushed before a caller opens the returned path. Writing to a name already used
// replaces the old contents.
std::string write(const QTemporaryDir& dir, const char* name, const std::string& bytes) {
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return f.fileName().toStdString();
}

// Each piece of the result ends in CR LF, whatever ended the line in the file, and a line longer
// than 79 characters continues in further pieces: 200 characters become 79 + 79 + 42. A line of
// exactly 79 or 158 characters must not leave an empty piece behind it.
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
        // The cases share one file name. WriteOnly truncates, so a short case is not followed by
        // the remains of a longer one before it.
        std::optional<std::string> text = TextBrowse::readText(write(dir, "f", c.file));
        ASSERT_TRUE(text.has_value()) << c.name;
        EXPECT_EQ(*text, c.text) << c.name;
    }
    // A file that cannot be read gives no value, which keeps it apart from the empty file above,
    // whose value is an empty string.
    EXPECT_FALSE(TextBrowse::readText(dir.filePath("missing").toStdString()).has_value());
    EXPECT_FALSE(TextBrowse::readText(dir.path().toStdString()).has_value());  // a directory
}

// The file arrives in portions whose ends have nothing to do with its lines, so TextPieces has to
// carry an unfinished line, and a CR that may belong to a CR LF, from one append to the next. The
// same bytes are fed whole, in two portions and byte by byte, and the pieces must match.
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
    // Checks the undivided result against a literal first, so that the comparisons below rest on a
    // known text. A CR inside a line stays in its piece ("c\rd"), while the CR that ends the file
    // counts as a line end and adds no extra piece. The 80 y's become a piece of 79 and one of 1.
    EXPECT_EQ(expected, "ab\r\n\r\nc\rd\r\n" + std::string(79, 'x') + "\r\n" +
                            std::string(79, 'y') + "\r\ny\r\n" + std::string(79, 'z') + "\r\n" +
                            std::string(79, 'z') + "\r\n" + std::string(42, 'z') + "\r\nend\r\n");
    // Both ends are included, so the first or the second portion is empty once. A cut at 3 is one
    // of the hard ones: the first portion is "ab\r" and the second begins with "\n", which
    // together must still be a single line end.
    for (std::size_t cut = 0; cut <= file.size(); ++cut) {
        TextPieces split;
        split.append(std::string_view(file).substr(0, cut));
        split.append(std::string_view(file).substr(cut));
        split.finish();
        EXPECT_EQ(split.withLineEnds(), expected) << "cut at " << cut;
    }
    TextPieces bytewise;
    for (char c : file) {
        // The view points at the loop variable, which is gone after the iteration, so append has
        // to take over the character and not keep the view.
        bytewise.append(std::string_view(&c, 1));
    }
    bytewise.finish();
    EXPECT_EQ(bytewise.withLineEnds(), expected);
    // The width counts the characters of a piece without its line end, so the limit of 79 is also
    // the widest possible value here.
    EXPECT_EQ(bytewise.widest(), 79u);
}

TEST(TextBrowseDialog, ShowsTheFileReadOnlyUntilOk) {
    QTemporaryDir dir;
    const std::string path = write(dir, "tmpfile", "first\n\nthird\n");
    QString title, shown;
    bool focused = false;
    int result = -1;
    // The dialog runs inside the TextBrowse constructor, and the hook is called during that time.
    // It therefore has to be in place before the object is created; it stores what it sees in the
    // locals, which are compared once the constructor has returned.
    tarvel::ScopedModalHook hook([&](QDialog& d) {
        title = d.windowTitle();
        // A view of the text that cannot be edited.
        auto* text = d.findChild<TextPieceView*>("text");
        ASSERT_NE(text, nullptr);
        shown = text->toPlainText();
        focused = d.focusWidget() == text;
        // The constructor hands back no result code, so it is picked up from the finished signal.
        // The connection has to exist before Ok is clicked.
        QObject::connect(&d, &QDialog::finished, [&](int r) { result = r; });
        d.findChild<QPushButton*>("Ok")->click();
    });
    TextBrowse browse(nullptr, path);
    EXPECT_EQ(title, QString::fromStdString(path));
    // The view gives its text with plain LF line ends, unlike readText, which gives CR LF.
    EXPECT_EQ(shown, "first\n\nthird\n");
    EXPECT_TRUE(focused);
    EXPECT_EQ(result, QDialog::Accepted);
}

// A path that yields no text must not bring up an empty dialog: the hook is not called at all, and
// the object is left constructed but hidden.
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
    // Three times the later portion, so that one read cannot finish the file and reading() is
    // still true when the dialog opens.
    const std::string bytes = largeFile(3 * TextBrowse::laterPortion);
    const std::string path = write(dir, "tmpfile", bytes);
    const std::optional<std::string> whole = TextBrowse::readText(path);
    ASSERT_TRUE(whole.has_value());
    // readText takes the whole file in one call and serves as the reference for the text read in
    // portions. Its CR LF pairs become LF because toPlainText uses LF.
    QString expected = QString::fromLatin1(whole->data(), static_cast<qsizetype>(whole->size()));
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));

    std::size_t first = 0;
    bool readingAtFirst = false;
    QString shown;
    tarvel::ScopedModalHook hook([&](QDialog& d) {
        auto& browse = static_cast<TextBrowse&>(d);
        auto* text = d.findChild<TextPieceView*>("text");
        ASSERT_NE(text, nullptr);
        // Taken before the wait below lets the event loop run, so this counts just the pieces that
        // were there when the dialog opened.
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
    // Compared inside EXPECT_TRUE so that a failure prints the two lengths and not both complete
    // texts.
    EXPECT_TRUE(shown == expected)
        << shown.size() << " characters shown, " << expected.size() << " in the file";
}

TEST(TextBrowseDialog, OkClosesTheDialogWhileTheFileIsStillBeingRead) {
    QTemporaryDir dir;
    const std::string path = write(dir, "tmpfile", largeFile(4 * TextBrowse::laterPortion));
    bool readingAtOk = false;
    int result = -1;
    tarvel::ScopedModalHook hook([&](QDialog& d) {
        // Nothing here waits or runs the event loop before the click, so Ok arrives with most of
        // the file unread. Closing must work in that state and still report Accepted.
        readingAtOk = static_cast<TextBrowse&>(d).reading();
        QObject::connect(&d, &QDialog::finished, [&](int r) { result = r; });
        d.findChild<QPushButton*>("Ok")->click();
    });
    TextBrowse browse(nullptr, path);
    EXPECT_TRUE(readingAtOk);
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_FALSE(browse.isVisible());
}

// Runs the real dialog on the file and hands its text area to check while it is open.
void browse(const std::string& path,
            const std::function<void(TextBrowse&, TextPieceView&)>& check) {
    // An ASSERT inside the hook leaves only the lambda, not the test. The flag tells the caller
    // whether the check was reached at all.
    bool ran = false;
    tarvel::ScopedModalHook hook([&](QDialog& d) {
        auto& dialog = static_cast<TextBrowse&>(d);
        auto* text = d.findChild<TextPieceView*>("text");
        ASSERT_NE(text, nullptr);
        // The checks select everything and use the scroll bar limits, which are final only after
        // the last portion. The time allowed is longer than elsewhere because one test opens a
        // file of more than 32 MB.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.reading(), 20000);
        // Mouse positions and grabbed images need a window that is laid out and exposed, so the
        // dialog is shown and waited for before the check runs.
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        ran = true;
        check(dialog, *text);
        d.findChild<QPushButton*>("Ok")->click();
    });
    TextBrowse dialog(nullptr, path);
    EXPECT_TRUE(ran);
}

QString clipboard() {
    return QGuiApplication::clipboard()->text();
}

// The middle of the row, at the place before the given column of the text there.
QPoint at(const TextPieceView& text, int row, const QString& before) {
    // The 4 is the left margin at which the view starts its text. The row is counted from the top
    // of the viewport with no scroll offset, so the result fits only a view that is not scrolled.
    // With a line spacing of 16, row 1 gives y = 16 + 8 = 24.
    const QFontMetrics metrics = text.fontMetrics();
    return QPoint(4 + metrics.horizontalAdvance(before),
                  row * metrics.lineSpacing() + metrics.lineSpacing() / 2);
}

void press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(w, key, modifiers);
}

TEST(TextBrowseSelection, MouseAndKeysSelectAndCopyTheShownText) {
    QTemporaryDir dir;
    const std::string path = write(dir, "tmpfile", "alpha beta\r\ngamma delta\n\nlast");
    browse(path, [](TextBrowse&, TextPieceView& text) {
        QWidget* area = text.viewport();
        // A known text is put on the clipboard first, so that a copy that must not happen can be
        // told from one that copied nothing.
        QGuiApplication::clipboard()->setText("before");
        EXPECT_FALSE(text.findChild<QAction*>("Copy")->isEnabled());
        press(&text, Qt::Key_C, Qt::ControlModifier);  // nothing selected: nothing copied
        EXPECT_EQ(clipboard(), "before");

        // Press and drag from "beta" across the line end into the next row.
        QTest::mousePress(area, Qt::LeftButton, {}, at(text, 0, "alpha "));
        // The move is built by hand with no button as its cause and the left button as held, which
        // is what makes it a drag and not a plain hover.
        QMouseEvent move(QEvent::MouseMove, at(text, 1, "gamma"),
                         area->mapToGlobal(at(text, 1, "gamma")), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(area, &move);
        QTest::mouseRelease(area, Qt::LeftButton, {}, at(text, 1, "gamma"));
        EXPECT_TRUE(text.hasSelection());
        press(&text, Qt::Key_C, Qt::ControlModifier);
        // The first row ends in CR LF in the file, but the copied text has a plain LF between
        // rows.
        EXPECT_EQ(clipboard(), "beta\ngamma");

        // Shift+click moves the end and keeps the start, also across an empty row.
        QTest::mouseClick(area, Qt::LeftButton, Qt::ShiftModifier, at(text, 3, "la"));
        press(&text, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(clipboard(), "beta\ngamma delta\n\nla");

        // A click below the last row goes to the end of the text; dragging backwards works.
        QTest::mousePress(area, Qt::LeftButton, {}, QPoint(300, 250));
        QMouseEvent back(QEvent::MouseMove, at(text, 1, "gamma de"),
                         area->mapToGlobal(at(text, 1, "gamma de")), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(area, &back);
        QTest::mouseRelease(area, Qt::LeftButton, {}, at(text, 1, "gamma de"));
        press(&text, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(clipboard(), "lta\n\nlast");

        // The double click falls inside "delta", after "del", and selects the word on both sides
        // of that place, up to the space and the row end.
        QTest::mouseDClick(area, Qt::LeftButton, {}, at(text, 1, "gamma del"));
        press(&text, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(clipboard(), "delta");

        // A plain click clears the selection.
        QTest::mouseClick(area, Qt::LeftButton, {}, at(text, 0, "al"));
        EXPECT_FALSE(text.hasSelection());

        press(&text, Qt::Key_A, Qt::ControlModifier);
        press(&text, Qt::Key_C, Qt::ControlModifier);
        // The last row adds no line end of its own to the copy.
        EXPECT_EQ(clipboard(), "alpha beta\ngamma delta\n\nlast");
    });
}

TEST(TextBrowseSelection, TheContextMenuOffersCopyAndSelectAll) {
    QTemporaryDir dir;
    const std::string path = write(dir, "tmpfile", "one\ntwo\n");
    browse(path, [](TextBrowse&, TextPieceView& text) {
        QGuiApplication::clipboard()->setText("before");
        // Picks the named entry of the menu the right button opens.
        const auto choose = [&](const QString& entry) {
            QStringList entries;
            // The menu runs its own event loop inside sendEvent below, so the timer is set first
            // and fires while the menu is open. It has to fire before sendEvent returns: entries
            // is returned right after, and the lambda refers to locals of this call.
            QTimer::singleShot(0, [&] {
                QMenu* menu = nullptr;
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    if (w->isVisible() && qobject_cast<QMenu*>(w)) {
                        menu = qobject_cast<QMenu*>(w);
                    }
                }
                if (!menu) {
                    ADD_FAILURE() << "no menu open";
                    return;
                }
                QAction* chosen = nullptr;
                for (QAction* a : menu->actions()) {
                    entries << a->text() + (a->isEnabled() ? "" : " (off)");
                    // A disabled entry is listed but not triggered, so asking for "Copy" without a
                    // selection only reports the menu's state.
                    if (a->text() == entry && a->isEnabled()) {
                        chosen = a;
                    }
                }
                menu->close();
                if (chosen) {
                    chosen->trigger();
                }
            });
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 5),
                                    text.viewport()->mapToGlobal(QPoint(20, 5)));
            QApplication::sendEvent(text.viewport(), &event);
            return entries;
        };
        EXPECT_EQ(choose("Copy"), QStringList({"Copy (off)", "Select All"}));
        EXPECT_EQ(clipboard(), "before");
        // The entries are collected before the chosen one is triggered. Copy is therefore still
        // off in the call that selects everything and shows as enabled in the next one.
        EXPECT_EQ(choose("Select All"), QStringList({"Copy (off)", "Select All"}));
        EXPECT_EQ(choose("Copy"), QStringList({"Copy", "Select All"}));
        EXPECT_EQ(clipboard(), "one\ntwo");
    });
}

TEST(TextBrowseSelection, TheSelectionIsDrawnInTheHighlightColours) {
    QTemporaryDir dir;
    const std::string path = write(dir, "tmpfile", "first row\nsecond row\nthird row\n");
    browse(path, [](TextBrowse&, TextPieceView& text) {
        QTest::mousePress(text.viewport(), Qt::LeftButton, {}, at(text, 0, "first "));
        QMouseEvent move(QEvent::MouseMove, at(text, 1, "second"),
                         text.viewport()->mapToGlobal(at(text, 1, "second")), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(text.viewport(), &move);
        QTest::mouseRelease(text.viewport(), Qt::LeftButton, {}, at(text, 1, "second"));
        const QImage image = text.viewport()->grab().toImage();
        const QColor highlight = text.palette().color(QPalette::Highlight);
        const QColor plainText = text.palette().color(QPalette::Text);
        const int rowHeight = text.fontMetrics().lineSpacing();
        // Per row: the columns the highlight covers, and whether letters show on it (in the
        // highlighted text colour, not the plain one).
        const auto row = [&](int r) {
            // A left of -1 means that no pixel of the row has the highlight colour. The second
            // pass is then skipped, and the row gives (-1, -1, false).
            int left = -1, right = -1;
            for (int y = r * rowHeight; y < (r + 1) * rowHeight; ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if (image.pixelColor(x, y) == highlight) {
                        left = left < 0 ? x : std::min(left, x);
                        right = std::max(right, x);
                    }
                }
            }
            bool letters = false, plain = false;
            for (int y = r * rowHeight; left >= 0 && y < (r + 1) * rowHeight; ++y) {
                for (int x = left; x <= right; ++x) {
                    // Between the highlight's edges, a pixel of another colour counts as part of a
                    // letter. One pixel in the plain text colour is enough to make the third value
                    // false, since selected letters must be drawn in their own colour.
                    letters |= image.pixelColor(x, y) != highlight;
                    plain |= image.pixelColor(x, y) == plainText;
                }
            }
            return std::tuple(left, right, letters && !plain);
        };
        const QFontMetrics m = text.fontMetrics();
        const auto [left0, right0, letters0] = row(0);
        EXPECT_EQ(left0, 4 + m.horizontalAdvance("first "));
        // The selection runs on into the next row, so the highlight must reach at least the last
        // pixel column of the text: for a text 60 pixels wide, column 63.
        EXPECT_GT(right0, 4 + m.horizontalAdvance("first row") - 2);  // and the line end
        EXPECT_TRUE(letters0);
        const auto [left1, right1, letters1] = row(1);
        EXPECT_EQ(left1, 4);
        // The right edge is the last highlighted column, hence the -1: a width of 42 starting at 4
        // covers columns 4 to 45.
        EXPECT_EQ(right1, 4 + m.horizontalAdvance("second") - 1);
        EXPECT_TRUE(letters1);
        EXPECT_EQ(std::get<0>(row(2)), -1);  // the third row is not selected
    });
}

TEST(TextBrowseSelection, TooLargeASelectionIsNotCopiedAndSaysSo) {
    QTemporaryDir dir;
    const std::string line = std::string(78, 'x') + "\n";  // 79 characters copied per row
    std::string bytes;
    bytes.reserve(TextPieceView::copyLimit + 2 * line.size());
    // Stops with the first line that passes the limit, so the file is at most 79 bytes above it.
    // Such a small excess over 32 MB is reported as 33 MB in the message below.
    while (bytes.size() <= TextPieceView::copyLimit) {
        bytes += line;
    }
    const std::string path = write(dir, "tmpfile", bytes);
    bytes.clear();
    // clear alone would keep the buffer of more than 32 MB, and the file on disk is all the dialog
    // needs.
    bytes.shrink_to_fit();
    browse(path, [](TextBrowse& dialog, TextPieceView& text) {
        auto* status = dialog.findChild<QLabel*>("status");
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->text(), "");
        QGuiApplication::clipboard()->setText("before");
        press(&text, Qt::Key_A, Qt::ControlModifier);
        EXPECT_GT(text.selectedLength(), TextPieceView::copyLimit);
        // A refused copy leaves the clipboard as it was and explains itself in the status label,
        // rather than copying a shortened text.
        press(&text, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(clipboard(), "before");
        EXPECT_EQ(status->text(),
                  "Not copied: the selection holds 33 MB of text, more than the 32 MB that can be "
                  "copied at once.");
        // A smaller selection copies again and clears the message.
        QTest::mouseClick(text.viewport(), Qt::LeftButton, {}, at(text, 0, "xx"));
        QTest::mouseClick(text.viewport(), Qt::LeftButton, Qt::ShiftModifier, at(text, 1, "x"));
        press(&text, Qt::Key_C, Qt::ControlModifier);
        // The selection starts after 2 of the 78 characters in row 0, which leaves 76, then takes
        // the line end and one character of row 1.
        EXPECT_EQ(clipboard(), QString(76, 'x') + "\nx");
        EXPECT_EQ(status->text(), "");
    });
}

TEST(TextBrowseSelection, KeysScrollTheText) {
    QTemporaryDir dir;
    const std::string path = write(dir, "tmpfile", largeFile(200000));
    browse(path, [](TextBrowse&, TextPieceView& text) {
        QScrollBar* v = text.verticalScrollBar();
        QScrollBar* h = text.horizontalScrollBar();
        // Both bars need room to move. With a maximum of 0, the key steps would leave the value at
        // 0 and the checks would show nothing.
        ASSERT_GT(v->maximum(), 100);
        ASSERT_GT(h->maximum(), 0);
        // The steps build on each other, as the view is not reset between them: Down goes to row
        // 1, Page Down to 1 + pageStep, Up back to pageStep and Page Up to 0. Home and End alone
        // move only sideways; with Ctrl they move only up or down, so the last step keeps the
        // column that Right had reached.
        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            int row, column;  // -1: the maximum
        } steps[] = {
            {Qt::Key_Down, Qt::NoModifier, 1, 0},
            {Qt::Key_PageDown, Qt::NoModifier, 1 + v->pageStep(), 0},
            {Qt::Key_Up, Qt::NoModifier, v->pageStep(), 0},
            {Qt::Key_PageUp, Qt::NoModifier, 0, 0},
            {Qt::Key_End, Qt::ControlModifier, -1, 0},
            {Qt::Key_End, Qt::NoModifier, -1, -1},
            {Qt::Key_Left, Qt::NoModifier, -1, h->maximum() - h->singleStep()},
            {Qt::Key_Home, Qt::NoModifier, -1, 0},
            {Qt::Key_Right, Qt::NoModifier, -1, h->singleStep()},
            {Qt::Key_Home, Qt::ControlModifier, 0, h->singleStep()},
        };
        for (const auto& s : steps) {
            press(&text, s.key, s.modifiers);
            EXPECT_EQ(v->value(), s.row < 0 ? v->maximum() : s.row)
                << QKeySequence(s.key | s.modifiers).toString().toStdString();
            EXPECT_EQ(h->value(), s.column < 0 ? h->maximum() : s.column)
                << QKeySequence(s.key | s.modifiers).toString().toStdString();
        }
    });
}

}  // namespace
