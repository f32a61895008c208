// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/base_table.h"

#include "common/ascii.h"

#include <unordered_map>

namespace zantor {

namespace {

// Copies the table's source and changes only its folder, so the base is read with the same text
// tables and types as the table.
TableSource baseSource(const FolderTable& table, const std::string& baseFolder) {
    TableSource source = table.source();
    source.folder = baseFolder;
    return source;
}

} // namespace

// m_baseRow starts with one empty slot per table row, and a row whose name finds no match keeps
// its empty slot and counts as new.
BaseComparison::BaseComparison(const FolderTable& table, const std::string& baseFolder)
    : m_table(table), m_base(baseSource(table, baseFolder)), m_baseRow(table.rowCount()) {
    // By name at once, not a search of the base per row: a folder may hold many items.
    std::unordered_map<std::string, std::size_t> exact;
    // A name that differs only in letter case is paired only when exactly one base item folds to
    // it: a base holding both "a.pro" and "A.pro" leaves "A.PRO" unpaired.
    std::unordered_map<std::string, std::vector<std::size_t>> folded;
    for (std::size_t r = 0; r < m_base.rowCount(); ++r) {
        // If the base holds the same exact name twice, emplace keeps the first row.
        exact.emplace(m_base.row(r).fileName, r);
        folded[asciiLowered(m_base.row(r).fileName)].push_back(r);
    }
    for (std::size_t r = 0; r < table.rowCount(); ++r) {
        const std::string& name = table.row(r).fileName;
        if (const auto at = exact.find(name); at != exact.end()) {
            m_baseRow[r] = at->second;
        } else if (const auto same = folded.find(asciiLowered(name));
                   same != folded.end() && same->second.size() == 1) {
            m_baseRow[r] = same->second.front();
        }
    }
}

// Matches only the rows appended since the last call, so earlier rows must keep their positions;
// new rows are matched through the base's rowOfFile, not through the constructor's
// exact-then-folded maps.
void BaseComparison::matchNewRows() {
    while (m_baseRow.size() < m_table.rowCount())
        m_baseRow.push_back(m_base.rowOfFile(m_table.row(m_baseRow.size()).fileName));
}

bool BaseComparison::differs(std::size_t row, int column) const {
    const Column& c = tableColumns()[static_cast<std::size_t>(column)];
    // The File column never differs, because the names are what pair the rows; a pairing by letter
    // case alone would otherwise show up as a change.
    if (isNew(row) || c.kind == ColumnKind::File)
        return false;
    return m_table.cell(row, column) != baseCell(row, column);
}

std::string BaseComparison::baseCell(std::size_t row, int column) const {
    return isNew(row) ? std::string() : m_base.cell(*m_baseRow[row], column);
}

bool BaseComparison::rowChanged(std::size_t row) const {
    if (isNew(row))
        return true;
    // Stops at the first differing column.
    for (std::size_t c = 0; c < tableColumns().size(); ++c)
        if (differs(row, static_cast<int>(c)))
            return true;
    return false;
}

} // namespace zantor
