// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/code_page.h"
#include "table/base_table.h"
#include "table/folder_table.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zantor {

// How a table is written as CSV.
enum class CsvHeaders {
    Keys,   // the control names ("priceField"), stable for scripts
    Labels, // the table's headers ("Price", "Range (attack 1)")
};
struct CsvExportOptions {
    /// Starts the text with a UTF-8 byte-order mark, which tells a spreadsheet that
    /// the text is UTF-8 rather than its system's code page.
    bool byteOrderMark = true;
    CsvHeaders headers = CsvHeaders::Keys;
};

/// The table as CSV in UTF-8: a header row, then one row per item in the order
/// given. The `file` column always comes first, so that the text can be imported
/// again. Lines end in CR LF. A text cell that a spreadsheet would take for a formula
/// (one that starts with = + - @ tab or CR) or that starts with an apostrophe gets
/// an apostrophe in front, which an import takes off again.
std::string exportCsv(const FolderTable& table, const std::vector<int>& columns,
                      const std::vector<std::size_t>& rows, const CsvExportOptions& options = {});
/// The same as a change list against a base folder: after `file`, a column `base` that
/// says "new" for an item the base lacks and "changed" for one that differs from it, and
/// after every other column, the same column's base value where the row's differs (its
/// key or header followed by ".base").
std::string exportCsv(const FolderTable& table, const std::vector<int>& columns,
                      const std::vector<std::size_t>& rows, const BaseComparison& base,
                      const CsvExportOptions& options = {});
/// Every column, every row in the table's order.
std::string exportCsv(const FolderTable& table, const CsvExportOptions& options = {});

// The encoding of a CSV file to import: UTF-8, or a single-byte ("ANSI") code page,
// Windows-1252 unless CsvImportOptions names another.
enum class CsvEncoding { Utf8, Windows1252 };

struct CsvImportOptions {
    CsvEncoding encoding = CsvEncoding::Utf8;
    /// The code page of a single-byte file; by default the one the table's texts are in.
    std::optional<CodePage> singleByte = std::nullopt;
};

/// The options of the encoding named "utf-8" (or "utf8"), or of a single-byte code page
/// ("windows-1252", "cp1250", "1251": see findCodePage); letter case ignored. Throws
/// Error naming the choices otherwise.
CsvImportOptions csvEncodingNamed(std::string_view name);

/// The columns named by a comma-separated list of keys. Throws Error naming an
/// unknown key.
std::vector<int> columnsFromList(std::string_view list);

// A cell of an import that would not be taken, or that was taken with a warning: its
// CSV record (the header is record 1; 0 for the whole text), the item file and table
// row (counted from 1) the record names, and the column's header ("" when the whole
// record is meant).
struct ImportProblem {
    ImportProblem() = default;
    ImportProblem(std::size_t record, std::string column, std::string message,
                  std::string file = {}, std::size_t tableRow = 0)
        : record(record), column(std::move(column)), message(std::move(message)),
          file(std::move(file)), tableRow(tableRow) {}

    std::size_t record = 0;
    std::string column;
    std::string message;
    std::string file;
    std::size_t tableRow = 0;
    /// "record 3 (weapon.pro, table row 2), Price: 'x' is not a valid integer value"
    std::string text() const;
};

// One value an import changes.
struct ImportChange {
    std::string file;
    std::string column;
    std::string from;
    std::string to;
    /// "rifle02.pro: priceField 1100 -> 1250"
    std::string text() const;
};

// What an import would do: nothing at all when there is any problem.
struct ImportPlan {
    /// The problems listed: the first hundred; the rest are only counted, so that a
    /// hostile file of millions of bad rows is told in a screenful.
    static constexpr std::size_t kListedProblems = 100;
    std::vector<ImportProblem> problems;
    std::size_t unlistedProblems = 0;
    /// Cells taken that a spreadsheet may have rewritten, and columns not read whose
    /// cells differ from the table: the first hundred, the rest counted.
    std::vector<ImportProblem> warnings;
    std::size_t unlistedWarnings = 0;
    char separator = ','; // the one found on the header line
    bool notUtf8 = false; // read as UTF-8, the text was not: a single-byte code page may read it
    std::vector<ImportChange> changes;
    std::vector<std::pair<std::size_t, RowState>> states; // new state of each changed row

    bool ok() const { return problems.empty(); }
    std::size_t problemCount() const { return problems.size() + unlistedProblems; }
    std::size_t warningCount() const { return warnings.size() + unlistedWarnings; }
    void addProblem(ImportProblem problem) {
        if (problems.size() < kListedProblems)
            problems.push_back(std::move(problem));
        else
            ++unlistedProblems;
    }
    void addWarning(ImportProblem warning) {
        if (warnings.size() < kListedProblems)
            warnings.push_back(std::move(warning));
        else
            ++unlistedWarnings;
    }
    /// What the import says before its changes: the separator it found ("Cells
    /// separated by semicolons (;).") and each warning ("warning: record 3 ...").
    std::vector<std::string> notes() const;
};

/// Checks every row and cell of a CSV file's bytes against the table, as the form
/// would take each value. The text is UTF-8 (a byte-order mark passed over) or, when
/// told, a single-byte code page; UTF-8 that is not well formed, or a cell that looks like UTF-8
/// read as Windows-1252 and saved again, is a problem. Cells are separated by `,`
/// `;` or tab, as the header line shows. Columns are headed by keys or headers; rows
/// are matched to items by the `file` column; a cell equal to the item's value changes
/// nothing. What a spreadsheet writes is taken back: "55.0" and " 55 " in a number
/// column as 55 (a warning), an apostrophe put in front by export taken off; a changed
/// name or description that now looks like a number or a date is a warning (not a
/// number changed into another number).
/// The type and the reference names are not read: a warning when they differ.
/// Changes nothing in the table.
ImportPlan planImport(const FolderTable& table, std::string_view bytes,
                      const CsvImportOptions& options = {});
/// Puts a plan without problems into the table's edited values.
void applyImport(FolderTable& table, const ImportPlan& plan);

} // namespace zantor
