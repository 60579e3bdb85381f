#pragma once
// The resource file "ictype.vrf": the dialogs (Qt Designer forms "<name>.ui"), the menu and the
// tool-bar pictures ("bitmaps/<name>.svg"), loaded by name. Looked for in the working directory
// first, then beside the executable, then in ../share/tarvel beside it (an installed tree).
// Nothing here shows a message: a missing file or resource
// is reported to the caller, which then shows nothing (the system's rule).

#include <QIcon>
#include <QString>
#include <QStringList>
#include <memory>

class QWidget;

namespace tarvel {

// Where the resource file is looked for, in order.
QStringList resourceSearchDirs();
// The path of the resource file that would be used now, or empty when there is none.
QString resourceFilePath();
// Tests: look only in these directories (empty list: back to the usual places).
void setResourceSearchDirs(const QStringList& dirs);

// Loads the form "<name>.ui" as a new widget with the given parent; null when the file or the
// resource is missing.
std::unique_ptr<QWidget> loadForm(const QString& name, QWidget* parent);
// The picture "bitmaps/<name>" as an icon: the PNGs drawn from it at build time where the
// file has them (the one of the screen's scale beside the plain one), else the SVG; a null icon
// when missing.
QIcon loadBitmap(const QString& name);
// The window icon as drawn at build time at the sizes window systems ask for, decoded when one
// asks; a null icon when the file lacks it.
QIcon loadWindowIcon();

}  // namespace tarvel
