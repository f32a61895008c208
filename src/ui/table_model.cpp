// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/table_model.h"

#include "record/controls.h"

#include <QBrush>
#include <QColor>
#include <QFont>

namespace zantor {

namespace {

// No bounds check: callers pass a column below columnCount().
const Column& columnAt(int c) {
    return tableColumns()[static_cast<std::size_t>(c)];
}

// Cells are held as UTF-8 std::string; the byte count is passed so the whole string is converted.
QString shown(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// Only a reference is kept, so the FolderTable must outlive the model.
FolderTableModel::FolderTableModel(FolderTable& table, QObject* parent)
    : QAbstractTableModel(parent), m_table(table) {}

int FolderTableModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: any valid parent is a cell, and a cell has no child rows or columns.
    return parent.isValid() ? 0 : static_cast<int>(m_table.rowCount());
}

int FolderTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(tableColumns().size());
}

QVariant FolderTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const auto r = static_cast<std::size_t>(index.row());
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::AccessibleTextRole:
        // Display, edit and accessible text are the same string, so an editor opens with the value
        // that is shown.
        return shown(m_table.cell(r, c));
    case SortRole:
        // A column with a number gives a qint64, else the text. FolderTableProxy::sort tells the
        // two apart by the LongLong type id, so the number must stay qint64.
        if (const auto n = m_table.sortNumber(r, c))
            return QVariant::fromValue<qint64>(*n);
        return shown(m_table.cell(r, c));
    case Qt::BackgroundRole:
        // The colours take priority in this order: an unsaved change (yellow), then a difference
        // from the base (blue), then a column that does not apply to the row's type (grey). A
        // changed cell that also differs from the base is yellow, and its tooltip names both.
        if (m_table.isChanged(r, c))
            return QBrush(QColor(255, 236, 150));
        if (m_base && m_base->differs(r, c))
            return QBrush(QColor(200, 222, 255));
        if (!columnAt(c).appliesTo(m_table.row(r).record.typeName()))
            return QBrush(QColor(224, 224, 224));
        return {};
    case Qt::FontRole:
        // Changed cells are also bold, so a change shows without relying on colour.
        if (m_table.isChanged(r, c)) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole: {
        // What the colours say, in words a screen reader reads too.
        const QString base = m_base && m_base->differs(r, c)
                                 ? QStringLiteral("Base: %1").arg(shown(m_base->baseCell(r, c)))
                                 : QString();
        // For example, a cell edited from 5 whose base holds 7 reads "Changed; was: 5; Base: 7".
        if (m_table.isChanged(r, c))
            return QStringLiteral("Changed; was: %1").arg(shown(m_table.shownCell(r, c))) +
                   (base.isEmpty() ? QString() : QStringLiteral("; ") + base);
        if (!base.isEmpty())
            return base;
        // The "not applicable" note goes only to the accessible description; the tooltip stays
        // empty, since the grey already shows it.
        if (role == Qt::AccessibleDescriptionRole &&
            !columnAt(c).appliesTo(m_table.row(r).record.typeName()))
            return QStringLiteral("Not applicable to this item's type");
        return {};
    }
    default:
        return {};
    }
}

QVariant FolderTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        // The row's number, file and name stay in view while the columns scroll right,
        // and a screen reader names each row by them.
        if (role != Qt::DisplayRole || section < 0 || section >= rowCount())
            return {};
        const auto r = static_cast<std::size_t>(section);
        const DiskChange disk = m_table.row(r).disk;
        // For example, row 0 with file a.pro and name Sword, changed on disk and new against the
        // base, reads "1  a.pro  Sword  (changed on disk)  (new)".
        return QStringLiteral("%1  %2  %3%4%5")
            .arg(section + 1)
            .arg(shown(m_table.cell(r, columnIndex("file"))),
                 shown(m_table.cell(r, columnIndex(ctl::nameField))),
                 disk == DiskChange::Same      ? QString()
                 : disk == DiskChange::Deleted ? QStringLiteral("  (removed from disk)")
                                               : QStringLiteral("  (changed on disk)"),
                 m_base && m_base->isNew(r) ? QStringLiteral("  (new)") : QString());
    }
    // Horizontal headers show the column's header text, with its key as the tooltip.
    if (section < 0 || section >= columnCount())
        return {};
    const Column& c = columnAt(section);
    if (role == Qt::DisplayRole)
        return QString::fromStdString(columnHeader(section));
    if (role == Qt::ToolTipRole)
        return QString::fromUtf8(c.key.data(), static_cast<qsizetype>(c.key.size()));
    return {};
}

Qt::ItemFlags FolderTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Editability is decided per cell by the table, for example by the row's type.
    if (index.isValid() && m_table.editable(static_cast<std::size_t>(index.row()), index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool FolderTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Without an editCells handler, or for a role other than edit, nothing changes and false is
    // returned. setData emits no dataChanged itself.
    if (role != Qt::EditRole || !editCells)
        return false;
    return editCells({index}, value.toString());
}

void FolderTableModel::rowsChanged(const std::vector<std::size_t>& rows) {
    for (const std::size_t r : rows) {
        // Each row is refreshed in every column, and its vertical header too, since the header
        // shows the name and the disk state.
        emit dataChanged(index(static_cast<int>(r), 0),
                         index(static_cast<int>(r), columnCount() - 1));
        emit headerDataChanged(Qt::Vertical, static_cast<int>(r), static_cast<int>(r));
    }
}

void FolderTableModel::allChanged() {
    // Nothing is emitted for an empty table: index(-1, …) would be invalid.
    if (rowCount() > 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    }
}

// The new row's number is the old row count. The base is matched again before endInsertRows, so
// views that draw the new row already see its pairing.
int FolderTableModel::appendRow(TableRow row) {
    const int r = rowCount();
    beginInsertRows({}, r, r);
    m_table.appendRow(std::move(row));
    if (m_base)
        m_base->matchNewRows();
    endInsertRows();
    return r;
}

void FolderTableModel::setBase(BaseComparison* base) {
    // The pointer is not owned. nullptr removes the base, and every cell is refreshed because
    // colours, tooltips and headers depend on it.
    m_base = base;
    allChanged();
}

FolderTableProxy::FolderTableProxy(QObject* parent) : QSortFilterProxyModel(parent) {
    // Sorting reads SortRole, so number columns arrive as qint64 rather than text.
    setSortRole(FolderTableModel::SortRole);
}

void FolderTableProxy::setFilterText(const QString& text) {
    // Spaces around the filter text are ignored; an empty filter shows every row.
    m_filter = text.trimmed();
    invalidateFilter();
}

void FolderTableProxy::setTypeFilter(const std::string& typeName) {
    m_type = typeName;
    invalidateFilter();
}

void FolderTableProxy::setChangedOnly(const BaseComparison* base) {
    m_changedOnly = base;
    invalidateFilter();
}

// Keys are taken once, in source-row order, so lessThan compares cached values instead of calling
// data() for each comparison. Text is case-folded, so "abc" and "ABC" sort together. A column
// below 0 leaves the keys empty.
void FolderTableProxy::sort(int column, Qt::SortOrder order) {
    m_keys.clear();
    if (column >= 0 && sourceModel()) {
        const int rows = sourceModel()->rowCount();
        m_keys.resize(static_cast<std::size_t>(rows));
        for (int r = 0; r < rows; ++r) {
            const QVariant v = sourceModel()->index(r, column).data(sortRole());
            Key& k = m_keys[static_cast<std::size_t>(r)];
            k.isNumber = v.typeId() == QMetaType::LongLong;
            if (k.isNumber)
                k.number = v.toLongLong();
            else
                k.text = v.toString().toCaseFolded();
        }
    }
    QSortFilterProxyModel::sort(column, order);
}

bool FolderTableProxy::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    const auto* model = static_cast<const FolderTableModel*>(sourceModel());
    const FolderTable& table = model->table();
    const auto r = static_cast<std::size_t>(sourceRow);
    // The conditions combine: the row must match the type, then the changed-only base, then the
    // filter text.
    if (!m_type.empty() && table.row(r).record.typeName() != m_type)
        return false;
    if (m_changedOnly && !m_changedOnly->rowChanged(r))
        return false;
    if (m_filter.isEmpty())
        return true;
    // The static array is filled once, on the first filtered row.
    static const int columns[] = {columnIndex(ctl::nameField), columnIndex("file"),
                                  columnIndex(ctl::itemIDfield), columnIndex("type")};
    for (const int c : columns) {
        // The text match is a case-insensitive substring: "sw" matches a name "Sword".
        if (shown(table.cell(r, c)).contains(m_filter, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool FolderTableProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const auto l = static_cast<std::size_t>(left.row());
    const auto r = static_cast<std::size_t>(right.row());
    // Rows beyond the cached keys, such as rows appended after the last sort, fall back to Qt's
    // own comparison.
    if (l >= m_keys.size() || r >= m_keys.size())
        return QSortFilterProxyModel::lessThan(left, right);
    const Key& a = m_keys[l];
    const Key& b = m_keys[r];
    // Numbers before text and empty cells, so a column's values stand together.
    if (a.isNumber != b.isNumber)
        return a.isNumber;
    if (a.isNumber)
        return a.number < b.number;
    return a.text < b.text;
}

} // namespace zantor
