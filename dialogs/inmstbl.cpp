/*
 * Gathers the items of one kind from a diagram and serves them to Qt views as a table of two
 * columns, name and other info. The constructor walks the model once and fills the rows; data and
 * headerData then answer from those rows and the stored kind, without going back to the model. Row
 * heights and column widths are kept beside the rows as plain numbers.
 */
#include "dialogs/inmstbl.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "dialogs/dialogtexts.h"
#include "model/classtable.h"
#include "model/ictmodel.h"
#include "model/limits.h"
#include "platform/latin1.h"

namespace {

// InputMessages takes the default branch. The reference points into the transition and lasts only
// as long as the transition does.
const ItemList& itemsOf(const OneTrans& trans, ItemKind kind) {
    switch (kind) {
        case ItemKind::OutputMessages:
            return trans.outMessages;
        case ItemKind::Actions:
            return trans.actions;
        default:
            return trans.inMessages;
    }
}

}  // namespace

const QString& InMsTbl::registeredClass() {
    static const QString name = [] {
        ClassTable::registerClass("InMsTbl", "QAbstractTableModel");
        return QStringLiteral("InMsTbl");
    }();
    return name;
}

InMsTbl::InMsTbl(const IctModel& model, ItemKind kind, QObject* parent)
    : QAbstractTableModel(parent), kind(kind) {
    registeredClass();
    // Names met so far, so that a diagram of 32767 names is listed without comparing each
    // with every row before it.
    std::unordered_set<std::string_view> known;
    // The set holds views of the model's own strings, which stay put because the model is const
    // here and the set ends with the constructor. With names a, b, a the third insert reports
    // false, so the rows are a and b.
    for (const auto& connection : model.connections) {
        for (const auto& trans : connection->transitions) {
            for (const auto& element : itemsOf(*trans, this->kind)) {
                if (known.insert(element->name).second) {
                    items.push_back(
                        std::make_unique<ICObject>(element->id, element->name, element->otherInfo));
                }
            }
        }
    }
    columnWidths.assign(numColumns, -1);
    // Sized after the loop, because the height functions index this vector by row with rows() as
    // their bound.
    rowHeights.assign(items.size(), -1);
}

InMsTbl::~InMsTbl() = default;

int InMsTbl::rowHeight(int row) const {
    if (row >= 0 && row < rows() && rowHeights[row] >= 0) {
        return rowHeights[row];
    }
    return defaultRowHeight;
}

int InMsTbl::columnWidth(int column) const {
    if (column >= 0 && column < numColumns && columnWidths[column] >= 0) {
        return columnWidths[column];
    }
    return defaultColumnWidth;
}

int InMsTbl::setRowHeight(int row, int height) {
    if (row < 0 || row >= rows()) {
        return 0;
    }
    // Clamped before the narrowing to int16_t: 40000 becomes max16 instead of wrapping to a
    // negative number, and -5 becomes -1, which brings the default height back.
    rowHeights[row] = static_cast<int16_t>(std::clamp(height, -1, int{tarvel::max16}));
    return 1;
}

int InMsTbl::setColumnWidth(int column, int width) {
    if (column < 0 || column >= numColumns) {
        return 0;
    }
    columnWidths[column] = static_cast<int16_t>(std::clamp(width, -1, int{tarvel::max16}));
    return 1;
}

QString InMsTbl::rowHeaderText(int row) {
    return QStringLiteral("Index %1:   ").arg(row + 1);
}

int InMsTbl::rowCount(const QModelIndex& parent) const {
    // Qt also asks for the children of a cell; a flat table has to answer 0 under a valid parent.
    return parent.isValid() ? 0 : rows();
}

int InMsTbl::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : numColumns;
}

QVariant InMsTbl::data(const QModelIndex& index, int role) const {
    // A valid index has no negative row or column, so testing the upper bounds is enough.
    if (!index.isValid() || index.row() >= rows() || index.column() >= numColumns) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        const ICObject& item = *items[index.row()];
        return tarvel::toQString(index.column() == 0 ? item.name : item.otherInfo);
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignTop));
    }
    return {};
}

QVariant InMsTbl::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= numColumns) {
            return {};
        }
        if (role == Qt::DisplayRole) {
            // The enum value picks the header texts, so ItemKind and columnHeaders must keep the
            // same order.
            return QString::fromLatin1(dialogtext::columnHeaders[static_cast<int>(kind)][section]);
        }
        if (role == Qt::TextAlignmentRole) {
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        }
        return {};
    }
    if (section < 0 || section >= rows()) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return rowHeaderText(section);
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    }
    return {};
}

Qt::ItemFlags InMsTbl::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
