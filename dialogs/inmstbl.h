#pragma once
// The rows of an item table: the distinct input messages, output messages or actions of a
// diagram (by ItemKind), each with the other info of its first occurrence, in connection and
// transition order. A snapshot taken at construction; read-only.

#include <QAbstractTableModel>
#include <cstdint>
#include <vector>

#include "dialogs/itemkind.h"
#include "model/onetrans.h"

class IctModel;

class InMsTbl : public QAbstractTableModel {
    Q_OBJECT
public:
    // Registers the class on first use; answers the class name.
    static const QString& registeredClass();

    static constexpr int numColumns = 2;

    InMsTbl(const IctModel& model, ItemKind kind, QObject* parent = nullptr);
    ~InMsTbl() override;

    // Pixel sizes of rows and columns; -1 entries stand for the defaults.
    int rowHeight(int row) const;
    int columnWidth(int column) const;
    int setRowHeight(int row, int height);
    int setColumnWidth(int column, int width);
    int rows() const { return static_cast<int>(items.size()); }
    int columns() const { return numColumns; }
    // "Index %d:   " with row + 1.
    static QString rowHeaderText(int row);

    int16_t defaultColumnWidth = 100;
    int16_t defaultRowHeight = 20;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    ItemKind kind;
    ItemList items;  // copies, one per row
    std::vector<int16_t> columnWidths;
    std::vector<int16_t> rowHeights;
};
