/*
 * Stores report rows as vectors of Text, one per column, and serves them to Qt views: a display
 * string converted on each read, the raw bytes on a role of their own, and a per-column alignment.
 * Appending and clearing rows are announced at once through Qt's insert and reset calls. Cell
 * edits are only recorded as a span of rows, and one queued dataChanged covering that span goes
 * out when the event loop next runs.
 */
#include "platform/ui/report_list_model.h"

#include "platform/ui/gbk_qstring.h"

#include <algorithm>
#include <utility>

#include <QByteArray>

namespace platform::ui {

ReportListModel::ReportListModel(std::vector<Column> columns, QObject* parent)
    : QAbstractTableModel(parent),
      columns_(std::move(columns))
{
}

void ReportListModel::RemoveAllRows()
{
    if (rows_.empty()) {
        return;
    }
    beginResetModel();
    rows_.clear();
    // The reset also drops any pending span, so an announcement already queued finds nothing to
    // report.
    firstChanged_ = lastChanged_ = -1;
    endResetModel();
}

int ReportListModel::AppendRow()
{
    int const row = static_cast<int>(rows_.size());
    beginInsertRows(QModelIndex(), row, row);
    rows_.emplace_back(columns_.size());
    endInsertRows();
    return row;
}

void ReportListModel::SetCellText(int row, int column, Text const& text)
{
    if (!Contains(row, column)) {
        return;
    }
    rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = text;
    // Only the first change since the last announcement queues the call; later changes widen the
    // span. Setting rows 5, then 2, then 9 queues one call that covers rows 2 to 9.
    if (firstChanged_ < 0) {
        firstChanged_ = lastChanged_ = row;
        QMetaObject::invokeMethod(this, &ReportListModel::AnnounceChanges, Qt::QueuedConnection);
    } else {
        firstChanged_ = std::min(firstChanged_, row);
        lastChanged_ = std::max(lastChanged_, row);
    }
}

void ReportListModel::AnnounceChanges()
{
    if (firstChanged_ < 0) {
        return;
    }
    // Clamped to the rows that exist now; when the clamped last falls below first, no notice is
    // sent.
    int const last = std::min(lastChanged_, RowCount() - 1);
    int const first = firstChanged_;
    firstChanged_ = lastChanged_ = -1;
    if (first <= last) {
        emit dataChanged(index(first, 0), index(last, columnCount() - 1), {Qt::DisplayRole, RawBytesRole});
    }
}

int ReportListModel::RowCount() const
{
    return static_cast<int>(rows_.size());
}

Text ReportListModel::CellText(int row, int column) const
{
    if (!Contains(row, column)) {
        return Text();
    }
    return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

int ReportListModel::rowCount(QModelIndex const& parent) const
{
    return parent.isValid() ? 0 : RowCount();
}

int ReportListModel::columnCount(QModelIndex const& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant ReportListModel::data(QModelIndex const& index, int role) const
{
    if (!index.isValid() || !Contains(index.row(), index.column())) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole: return ToQString(CellText(index.row(), index.column()));
    case RawBytesRole: {
        // Read in place rather than through CellText, which returns the Text by value.
        Text const& cell = rows_[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())];
        return QByteArray(cell.Bytes().data(), static_cast<qsizetype>(cell.Size()));
    }
    case Qt::TextAlignmentRole:
        // Each cell is centred vertically in its row, whatever the column's horizontal alignment.
        return static_cast<int>(columns_[static_cast<std::size_t>(index.column())].alignment | Qt::AlignVCenter);
    default: return {};
    }
}

QVariant ReportListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(columns_.size())) {
        // Vertical headers and out-of-range sections get the base class's answer.
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    auto const& column = columns_[static_cast<std::size_t>(section)];
    switch (role) {
    case Qt::DisplayRole: return ToQString(column.title);
    case Qt::TextAlignmentRole: return static_cast<int>(column.alignment | Qt::AlignVCenter);
    default: return {};
    }
}

Qt::ItemFlags ReportListModel::flags(QModelIndex const& index) const
{
    // Selectable, never editable.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

bool ReportListModel::Contains(int row, int column) const
{
    return row >= 0 && row < static_cast<int>(rows_.size()) && column >= 0 &&
           column < static_cast<int>(columns_.size());
}

} // namespace platform::ui
