#pragma once
// The Checks dock's table: one row per finding, in the checks' order, with its severity, code,
// file, place and text. A plain list model, so that a refresh after every edit resets it at
// the cost of the rows shown, not of one widget per row.

#include <QAbstractTableModel>
#include <string_view>
#include <vector>

#include "project/designchecks.h"

class FindingsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { SeverityColumn, CodeColumn, FileColumn, PlaceColumn, TextColumn, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setFindings(std::vector<tarvel::Finding> findings);
    const std::vector<tarvel::Finding>& findings() const { return rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    std::vector<tarvel::Finding> rows;
    // File-name parts that more than one file of the rows has (door.gra and sub/door.gra):
    // those rows show the folder too, so that the two files' findings are told apart.
    std::vector<std::string_view> sharedNames;
};
