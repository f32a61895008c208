// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "table/folder_table.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace zantor {

// A folder table against a base folder: each row beside the base's item of the same file
// name (exact, else the one name that matches without regard to letter case).
class BaseComparison {
public:
    /// Reads the base folder as a table of the same text tables and types. Throws Error as
    /// FolderTable does for the base folder.
    BaseComparison(const FolderTable& table, const std::string& baseFolder);

    const FolderTable& base() const { return m_base; }
    /// Pairs the rows the table gained since (new items) with the base's items.
    void matchNewRows();
    /// True when the base has no item of the row's file name.
    bool isNew(std::size_t row) const { return !m_baseRow[row].has_value(); }
    /// True when the row's cell shows another value than the base item's (a new row's
    /// never does: it has nothing to differ from).
    bool differs(std::size_t row, int column) const;
    /// The base item's cell as the table shows it; "" for a new row.
    std::string baseCell(std::size_t row, int column) const;
    /// True for a new row and for a row with a cell that differs.
    bool rowChanged(std::size_t row) const;

private:
    const FolderTable& m_table;
    FolderTable m_base;
    std::vector<std::optional<std::size_t>> m_baseRow;
};

} // namespace zantor
