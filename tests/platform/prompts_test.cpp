#include <gtest/gtest.h>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "platform/qtprompts.h"
#include "project/prompts.h"

TEST(ScriptedPrompts, AnswersInOrderThenDefault) {
    tarvel::ScopedScriptedPrompts p;
    p.answers = {tarvel::Answer::No};
    EXPECT_EQ(tarvel::prompts().ask("c", "t", tarvel::Buttons::YesNo, tarvel::Answer::Yes),
              tarvel::Answer::No);
    EXPECT_EQ(tarvel::prompts().ask("c", "t", tarvel::Buttons::YesNo, tarvel::Answer::Yes),
              tarvel::Answer::Yes);
    ASSERT_EQ(p.records.size(), 2u);
    EXPECT_EQ(p.records[0].caption, "c");
}

TEST(QtPrompts, FileNameTypedWithoutExtensionGetsTheFiltersOne) {
    QTemporaryDir dir;
    const std::string base = QFile::encodeName(dir.path()).toStdString() + "/";
    const struct {
        const char* typed;
        const char* chosen;
    } cases[] = {{"door", "door.gra"},
                 {"door.gra", "door.gra"},
                 {"door.old", "door.old"},
                 {"plain", "plain"} /* exists */};
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    tarvel::QtPrompts prompts;
    for (const auto& c : cases) {
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            auto* name = d->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            name->setText(QString::fromLatin1(c.typed));
            QTest::keyClick(name, Qt::Key_Return);
        });
        EXPECT_EQ(prompts.chooseFile("IC Type File Save As", base, "*.gra", "*.gra"),
                  base + c.chosen)
            << c.typed;
    }
}
