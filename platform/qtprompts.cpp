#include "platform/qtprompts.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>

#include "platform/latin1.h"
#include "platform/showntext.h"

namespace tarvel {
namespace {

QMessageBox::Icon toQt(Icon icon) {
    switch (icon) {
        case Icon::Information:
            return QMessageBox::Information;
        case Icon::Question:
            return QMessageBox::Question;
        case Icon::Warning:
            return QMessageBox::Warning;
        case Icon::Error:
            // The user's input or a file was refused; nothing broke, so the warning sign.
            return QMessageBox::Warning;
        case Icon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton toQt(Answer a) {
    switch (a) {
        case Answer::Yes:
            return QMessageBox::Yes;
        case Answer::No:
            return QMessageBox::No;
        case Answer::Cancel:
            return QMessageBox::Cancel;
        case Answer::Ok:
            break;
    }
    return QMessageBox::Ok;
}

}  // namespace

QWidget* QtPrompts::owner() const {
    QWidget* w = QApplication::activeWindow();
    return w ? w : parent;
}

void QtPrompts::message(const std::string& caption, const std::string& text, Icon icon) {
    QMessageBox box(toQt(icon), toQString(caption), shownText(text, TextEncoding::Utf8),
                    QMessageBox::Ok, owner());
    box.setTextFormat(Qt::PlainText);  // names from files are never markup
    box.exec();
}

Answer QtPrompts::ask(const std::string& caption, const std::string& text, Buttons buttons,
                      Answer defaultAnswer, Icon icon) {
    QMessageBox::StandardButtons set = QMessageBox::Ok;
    if (buttons == Buttons::YesNo) {
        set = QMessageBox::Yes | QMessageBox::No;
    } else if (buttons == Buttons::YesNoCancel) {
        set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    QMessageBox box(toQt(icon), toQString(caption), shownText(text, TextEncoding::Utf8), set,
                    owner());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(toQt(defaultAnswer));
    switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Ok:
            return Answer::Ok;
        default:
            // Escape or the close button: the safe answer of the box.
            return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    }
}

std::optional<std::string> QtPrompts::chooseFile(const std::string& title, const std::string& dir,
                                                 const std::string& initialName,
                                                 const std::string& filter, FileForm form) {
    QFileDialog dialog(owner(), toQString(title), QFile::decodeName(dir.c_str()),
                       toQString(filter));
    // The save form's own question covers a name chosen or typed as it is; the one below
    // covers the name the extension makes of it.
    dialog.setAcceptMode(form == FileForm::Save ? QFileDialog::AcceptSave
                                                : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);  // the chosen file need not exist
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    }
    if (!initialName.empty() && initialName.find('*') == std::string::npos) {
        dialog.selectFile(toQString(initialName));
    }
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return std::nullopt;
        }
        QString chosen = dialog.selectedFiles().first();
        // A new name typed without an extension gets the filter's ("door" is door.gra), so
        // that the file is listed under the filter the next time; an existing file is taken
        // as named.
        const QFileInfo info(chosen);
        bool extended = false;
        if (filter.size() > 2 && filter.compare(0, 2, "*.") == 0 &&
            filter.find_first_of("*?; ", 2) == std::string::npos && !info.exists() &&
            !info.fileName().contains(QLatin1Char('.'))) {
            chosen += QLatin1Char('.') + toQString(filter.substr(2));
            extended = true;
        }
        const QFileInfo result(chosen);
        if (form == FileForm::Save && extended && result.exists() &&
            QMessageBox::warning(&dialog, dialog.windowTitle(),
                                 QFileDialog::tr("%1 already exists.\nDo you want to replace it?")
                                     .arg(result.fileName()),
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) != QMessageBox::Yes) {
            dialog.selectFile(info.fileName());
            continue;  // as Qt's own question does: No goes back to the dialog
        }
        // Paths are file-system bytes, not Latin-1 texts.
        return QFile::encodeName(chosen).toStdString();
    }
}

}  // namespace tarvel
