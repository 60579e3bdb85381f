#pragma once
// The rows of an item table: the distinct input messages (kind 0), output messages (kind 1) or
// actions (kind 2) of a diagram, each with the other info of its first occurrence, in
// connection and transition order. A snapshot taken at construction; read-only.

#include <QAbstractTableModel>
#include <cstdint>
#include <vector>

#include "model/onetrans.h"

class IctModel;

class InMsTbl : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int numColumns = 2;

    InMsTbl(const IctModel& model, int16_t kind, QObject* parent = nullptr);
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
    int16_t kind;
    ItemList items;  // copies, one per row
    std::vector<int16_t> columnWidths;
    std::vector<int16_t> rowHeights;
};
