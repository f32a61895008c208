// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/files.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zantor {

using CsvRecord = std::vector<std::string>;

// What a CSV may hold, far above an export of a whole folder of items (a few hundred
// rows of about two hundred cells): each record costs memory of its own, so a text of
// millions of tiny records or cells is refused rather than held.
inline constexpr SizeLimit kCsvFileLimit{std::uint64_t{16} << 20, "a CSV file"};
struct CsvLimits {
    std::size_t cellBytes = std::size_t{64} << 10;
    std::size_t cellsInRecord = 1024;
    std::size_t cells = std::size_t{1} << 22;
};

/// The bytes of a CSV file; one over kCsvFileLimit is refused (FileTooLarge) before it
/// is read. Throws Error as readFile.
Bytes readCsvFile(const FilePath& path);

class CsvTable;

/// One record of a CsvTable: its cells, each unquoted when asked for.
class CsvRow {
public:
    std::size_t size() const { return m_cells; }
    bool empty() const { return m_cells == 0; }
    std::string operator[](std::size_t cell) const;
    std::string back() const { return (*this)[m_cells - 1]; }
    /// True when every cell is empty.
    bool blank() const;
    CsvRecord strings() const;

private:
    friend class CsvTable;
    CsvRow(const CsvTable& table, std::size_t record);
    const CsvTable* m_table;
    std::size_t m_start; // where the record's first cell starts in the text
    std::size_t m_first; // the record's first cell among all cells
    std::size_t m_cells;
};

/// The records of a CSV text, held as the text and where each cell and record ends (a
/// few bytes a cell): a text of millions of tiny cells costs no string of its own for
/// each, and a cell is unquoted only when it is asked for.
class CsvTable {
public:
    std::size_t size() const { return m_recordEnds.size(); }
    bool empty() const { return m_recordEnds.empty(); }
    CsvRow operator[](std::size_t record) const { return CsvRow(*this, record); }
    CsvRow front() const { return (*this)[0]; }
    std::vector<CsvRecord> strings() const;

private:
    friend class CsvRow;
    friend CsvTable readCsv(std::string text, char delimiter, const CsvLimits& limits);
    std::string m_text;
    std::vector<std::uint32_t> m_cellEnds;   // in m_text, each cell's end
    std::vector<std::uint32_t> m_recordEnds; // in m_cellEnds, each record's end
};

/// The records of CSV text (RFC 4180): fields split at `delimiter`, quoted fields
/// may hold the delimiter, doubled quotes and line breaks; lines end in CR LF, LF or
/// CR; a UTF-8 byte-order mark at the start is passed over; blank lines are skipped.
/// Spaces around a field are part of it. Time is linear in the text's size; memory is
/// the text (taken over) and four bytes a cell. Throws Error naming the record (and the
/// cell) when a quote is not closed or stands inside an unquoted field, when the text is
/// longer than kCsvFileLimit, a cell longer than limits.cellBytes, a record holds more
/// than limits.cellsInRecord cells or the text more than limits.cells.
CsvTable readCsv(std::string text, char delimiter = ',', const CsvLimits& limits = {});

/// The delimiter a CSV text uses, told from its first line: the one of `,` `;` and tab
/// that stands most often outside quotes there; `,` when none does. Reads that line
/// only.
char sniffCsvDelimiter(std::string_view text);

/// One record as CSV: a field is quoted when it holds the delimiter, a quote, a line
/// break or space at either end, or is the only field and empty, with its quotes
/// doubled; `lineEnd` follows it.
std::string csvRecord(const CsvRecord& fields, char delimiter = ',',
                      std::string_view lineEnd = "\r\n");

} // namespace zantor
