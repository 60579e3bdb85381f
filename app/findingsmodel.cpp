/*
 * Presents a list of findings to a Qt view as a read-only table. setFindings() takes over a whole
 * new list and works out which file names belong to more than one path; data() then answers for
 * each cell from both. The shared names are views into the rows' own strings, so the two are
 * replaced together within one model reset.
 */
#include "app/findingsmodel.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>
#include <algorithm>

#include "project/paths.h"

namespace {

// The name with its folder's name ("sub/door.gra"): tells two files of one name apart in a
// narrow column, where a whole path would show only its start.
std::string_view withFolder(std::string_view path) {
    const std::string_view name = tarvel::fileNamePart(path);
    std::string_view dir = path.substr(0, path.size() - name.size());
    // A bare name has no folder to add, and remove_suffix() must not be called on an empty view.
    if (dir.empty()) {
        return path;
    }
    dir.remove_suffix(1);  // the separator
    // For "/p/sub/door.gra" dir is now "/p/sub", 6 characters, and its last part "sub" has 3, so
    // the result starts at 3: "sub/door.gra".
    return path.substr(dir.size() - tarvel::fileNamePart(dir).size());
}

}  // namespace

void FindingsModel::setFindings(std::vector<tarvel::Finding> findings) {
    beginResetModel();
    rows = std::move(findings);
    // The old views pointed into the strings of the rows just replaced.
    sharedNames.clear();
    // The rows come by file, so the distinct files are few and found by the changes.
    std::vector<std::string_view> files;
    for (const tarvel::Finding& f : rows) {
        if ((files.empty() || files.back() != f.file) &&
            std::find(files.begin(), files.end(), f.file) == files.end()) {
            files.push_back(f.file);
        }
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string_view part = tarvel::fileNamePart(files[i]);
        // Compares each pair of distinct paths once; the search keeps a name that three files have
        // from being listed twice.
        for (std::size_t k = i + 1; k < files.size(); ++k) {
            if (tarvel::fileNamePart(files[k]) == part &&
                std::find(sharedNames.begin(), sharedNames.end(), part) == sharedNames.end()) {
                sharedNames.push_back(part);
            }
        }
    }
    endResetModel();
}

int FindingsModel::rowCount(const QModelIndex& parent) const {
    // Qt also asks for the children of a row; a table has none, so a valid parent gives 0.
    return parent.isValid() ? 0 : static_cast<int>(rows.size());
}

int FindingsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FindingsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(rows.size())) {
        return {};
    }
    const tarvel::Finding& f = rows[static_cast<std::size_t>(index.row())];
    // The icon depends on the current style and goes into the severity column alone.
    if (role == Qt::DecorationRole && index.column() == SeverityColumn) {
        const QStyle::StandardPixmap icon =
            f.severity == tarvel::Severity::Error     ? QStyle::SP_MessageBoxCritical
            : f.severity == tarvel::Severity::Warning ? QStyle::SP_MessageBoxWarning
                                                      : QStyle::SP_MessageBoxInformation;
        return QApplication::style()->standardIcon(icon);
    }
    // Texts are bytes, one Latin-1 character each.
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
            case SeverityColumn:
                return QString::fromLatin1(tarvel::severityName(f.severity));
            case CodeColumn:
                return QString::fromLatin1(f.code);
            case FileColumn: {
                const std::string_view part = tarvel::fileNamePart(f.file);
                // With door.gra and sub/door.gra in the rows, "door.gra" is shared and the second
                // shows as "sub/door.gra"; a name found once is shown without its folder.
                const bool shared =
                    std::find(sharedNames.begin(), sharedNames.end(), part) != sharedNames.end();
                return QString::fromLatin1(shared ? withFolder(f.file) : part);
            }
            case PlaceColumn:
                return QString::fromLatin1(f.what);
            case TextColumn:
                return QString::fromLatin1(f.text);
        }
    }
    if (role == Qt::ToolTipRole) {
        // The same tip for each column of a row, so a text cut off by a narrow column can still be
        // read.
        return QString::fromLatin1(tarvel::findingLine(f));
    }
    return {};
}

QVariant FindingsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Other roles, and the vertical header, get an empty value and so Qt's defaults.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
        case SeverityColumn:
            return QStringLiteral("Severity");
        case CodeColumn:
            return QStringLiteral("Code");
        case FileColumn:
            return QStringLiteral("File");
        case PlaceColumn:
            return QStringLiteral("Place");
        case TextColumn:
            return QStringLiteral("Finding");
    }
    return {};
}
