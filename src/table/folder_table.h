// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/file_version.h"
#include "record/item_record.h"
#include "session/edit_session.h"
#include "settings/settings.h"
#include "table/columns.h"
#include "texts/encoding.h"
#include "texts/message_snapshot.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zantor {

// The values the form holds for one item, one slot per field of the field tables:
// the text of each edit and the position of each list (-1: no entry).
class RowForm final {
public:
    RowForm();
    std::string text(std::string_view control) const;
    int position(std::string_view control) const;

    const std::string& textAt(int slot) const { return m_text[static_cast<std::size_t>(slot)]; }
    int positionAt(int slot) const { return m_position[static_cast<std::size_t>(slot)]; }
    void setTextAt(int slot, std::string text) { m_text[static_cast<std::size_t>(slot)] = text; }
    void setPositionAt(int slot, int p) { m_position[static_cast<std::size_t>(slot)] = p; }

private:
    std::vector<std::string> m_text;
    std::vector<int> m_position;
};

// What the form shows of one item: its fields, the addiction code that stands for
// the addiction list, and its name and description (bytes in the tables' code page, as in the
// file).
struct RowState {
    RowForm form;
    std::int32_t addictionCode = 0;
    std::string name;
    std::string description;
};

// One item file of the folder: as read, as shown, and as edited in the table.
struct TableRow {
    std::string fileName;
    ItemRecord record;
    RowState shown;
    std::optional<RowState> edits;      // only once the row was edited
    FileVersion version;                // the file as read (or saved) here
    DiskChange disk = DiskChange::Same; // as last looked at by rowsChangedOnDisk

    const RowState& edited() const { return edits ? *edits : shown; }
};

// The entries of the lists and the message files behind the reference names, each
// read once. A list or message file that cannot be read gives empty texts, so its
// numbers are shown as numbers; only pro_item.msg is required.
class TableTexts {
public:
    /// Reads the files. Throws Error with the run-time I/O message when
    /// pro_item.msg cannot be read.
    explicit TableTexts(const DerivedPaths& paths);
    /// No files at all: the fixed lists of the editor alone, no names.
    static TableTexts fixedListsOnly();
    /// The entries of a list field, bytes as read; empty for edits.
    const std::vector<std::string>& entries(const Field& field) const;
    /// The same entries as UTF-8.
    const std::vector<std::string>& shownEntries(const Field& field) const;
    const MessageSnapshot& proItem() const { return m_proItem; }
    /// The code page the texts are in.
    const TextCodePage& codePage() const { return *m_codePage; }
    /// Puts the name and description of the state's text id into it (bytes as read).
    void itemTexts(RowState& state) const;
    /// Reads pro_item.msg again, for entries written since. Throws Error as the constructor.
    void readItemTextsAgain(const DerivedPaths& paths);
    /// The name beside a number field (at `slot` of the field tables) in a row's values,
    /// looked up as the editor looks it up (bytes as read).
    std::string referenceName(Refresh which, int slot, const RowForm& form) const;

private:
    TableTexts(const DerivedPaths& paths, MessageSnapshot proItem);

    const TextCodePage* m_codePage;
    MessageSnapshot m_proItem;
    MessageSnapshot m_proto;
    MessageSnapshot m_proCrit;
    MessageSnapshot m_proMisc;
    std::vector<std::vector<std::string>> m_entries;
    std::vector<std::vector<std::string>> m_shownEntries;
};

/// What the form shows of an item, field by field, with its name and description, as
/// every front end shows it.
RowState displayState(const ItemRecord& record, const TableTexts& texts);

/// The text of a column for an item in a state, as the table shows it (UTF-8): see
/// FolderTable::cell.
std::string cellText(const ItemRecord& record, std::string_view fileName, const RowState& state,
                     const TableTexts& texts, int column);

// Which item files a table shows.
struct TableSource {
    std::string folder;
    std::array<bool, 7> types{true, true, true, true, true, true, true};
    bool all = false;
    DerivedPaths paths;
};

// A whole folder of item files as one table of the form's values. Each cell reads,
// converts and checks its value by the form's rules; saving goes through the editing
// session's Save.
class FolderTable {
public:
    /// Lists the folder as the item browser does (by file name, under the type
    /// filters), reads every item and its name and description. Items that cannot
    /// be read are left out and named in readProblems(). Throws Error when the
    /// folder is not a folder or pro_item.msg cannot be read.
    explicit FolderTable(
        const TableSource& source,
        const std::function<void(std::size_t done, std::size_t total)>& progress = {});

    const TableSource& source() const { return m_source; }
    const TableTexts& texts() const { return m_texts; }
    std::size_t rowCount() const { return m_rows.size(); }
    const TableRow& row(std::size_t r) const { return m_rows[r]; }
    /// The row of a file name (exact, else ignoring letter case when that is unique).
    std::optional<std::size_t> rowOfFile(std::string_view fileName) const;
    const std::vector<std::string>& readProblems() const { return m_readProblems; }

    /// Looks at every row's file (a query of the system each; the bytes only where that
    /// differs) and marks the rows whose file changed, was replaced or removed since the
    /// table read or saved it. Returns the rows whose mark changed.
    std::vector<std::size_t> lookAtDisk();
    /// Reads a row's file again: with `keepEdits`, the cells the user edited keep their
    /// edited values over what the file holds now; otherwise the edits are dropped.
    /// Throws Error when the file cannot be read; the row stays as it was then.
    void reloadRow(std::size_t r, bool keepEdits);
    /// Puts a row back as it was (for undo).
    void putRow(std::size_t r, TableRow row) { m_rows[r] = std::move(row); }
    /// A row for an item file written after the table read its folder (a new item), shown
    /// with pro_item.msg read again; nothing when the file is in another folder, the type
    /// filters leave it out or a row has its name. Throws Error when the file or pro_item.msg
    /// cannot be read.
    std::optional<TableRow> readNewRow(const std::string& path);
    /// Adds a row after the others (so no row's number changes) and returns its number.
    std::size_t appendRow(TableRow row);

    /// The text of a cell as the table shows it (UTF-8): an edit's text, a list's
    /// entry text (its stored number when the list has no entry for it), "" where
    /// the item's type has no such field.
    std::string cell(std::size_t r, int column) const;
    /// The cell as read from the files.
    std::string shownCell(std::size_t r, int column) const;
    bool isChanged(std::size_t r, int column) const {
        return m_rows[r].edits && differs(r, m_rows[r].shown, *m_rows[r].edits, column);
    }
    /// True when a column's value differs between two states of a row: the stored
    /// value for a field (two entries may read alike), the text for the others.
    bool differs(std::size_t r, const RowState& a, const RowState& b, int column) const;
    bool rowChanged(std::size_t r) const;
    std::size_t changedRowCount() const;
    /// True when the user may edit the cell.
    bool editable(std::size_t r, int column) const;
    /// The value a number column sorts by; nothing for text and for empty cells.
    std::optional<std::int64_t> sortNumber(std::size_t r, int column) const;

    /// The state a row would have with the cell set to `text`, as the form takes a
    /// typed text or a chosen entry. Throws Error with the form's message when the
    /// form would refuse it. A text equal to the cell changes nothing.
    RowState withCell(std::size_t r, int column, std::string_view text) const;
    RowState withCell(std::size_t r, const RowState& state, int column,
                      std::string_view text) const;
    /// The cell of a row in a given state.
    std::string cellOf(std::size_t r, const RowState& state, int column) const;
    void setState(std::size_t r, RowState state) { m_rows[r].edits = std::move(state); }
    /// Puts back a row's edits as they were (nothing: as read), for undo.
    void setEdits(std::size_t r, std::optional<RowState> edits) {
        m_rows[r].edits = std::move(edits);
    }

    // What Save all did: the files written and the files that failed with their error.
    struct SaveReport {
        std::vector<std::string> saved;
        std::vector<std::pair<std::string, std::string>> failed;
    };
    /// Writes every changed item through the editing session's Save (saveBatch), all
    /// name and description changes in one write of pro_item.msg first. A failed
    /// pro_item.msg stops everything (throws; nothing is written); an item that fails
    /// (a bad value, a file changed on disk since the table read it, a failed write)
    /// is reported and the others are still written (with AllOrNothing: nothing is
    /// written then). Written rows are shown anew from what was saved.
    SaveReport saveAll(BatchWrite whole = BatchWrite::EachItem);
    /// What saving a row writes: the fields whose cells changed, and its name and
    /// description when they changed.
    ItemPatch patchOf(std::size_t r) const;

private:
    /// Reads a row's file, taking its version as it is read.
    static Bytes readRowFile(const std::string& path, FileVersion& version);
    /// The row of a file of the folder (a resolved path); nothing when it is too short to
    /// classify or of a type the filters leave out, as the item browser passes it over.
    std::optional<TableRow> readRow(const std::string& folder, std::string fileName) const;

    std::string cellIn(const TableRow& row, const RowState& state, int column) const;

    TableSource m_source;
    TableTexts m_texts;
    std::vector<TableRow> m_rows;
    std::vector<std::string> m_readProblems;
};

/// A number cell plus `delta`, or Error "'%s' is not a valid integer value" when the
/// cell is no whole number or the sum leaves the 32-bit range.
std::string addToNumber(std::string_view text, std::int64_t delta);
/// A number cell times `factor`, rounded to the nearest whole number; errors as above.
std::string multiplyNumber(std::string_view text, double factor);

} // namespace zantor
