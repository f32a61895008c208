// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/folder_table.h"

#include "browser/scan.h"
#include "common/commit_journal.h"
#include "common/error.h"
#include "common/files.h"
#include "common/numbers.h"
#include "common/sha256.h"
#include "common/system.h"
#include "record/controls.h"
#include "record/field_value.h"
#include "record/item_file.h"
#include "session/edit_session.h"
#include "session/field_lists.h"
#include "session/reference_names.h"
#include "texts/art.h"
#include "texts/encoding.h"
#include "texts/item_texts.h"
#include "texts/references.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <deque>
#include <filesystem>

namespace zantor {

namespace {

// Every per-field vector here is sized by this count and indexed by slot: TableTexts fills its
// lists by position in allFields and reads them back by fieldSlot, so the two must agree.
std::size_t fieldCount() {
    return allFields().size();
}

// A message file read once; an unreadable one answers every id with "".
MessageSnapshot snapshotOrEmpty(const std::string& path) {
    // Any failure to read gives an empty snapshot instead of an error, so a missing optional
    // message file leaves its reference names empty. pro_item.msg goes through MessageSnapshot
    // directly and can still throw.
    try {
        return MessageSnapshot(path);
    } catch (const std::exception&) {
        return MessageSnapshot::fromBytes({});
    }
}

// Used for list entries. A list that cannot be read has no entries, so cellText falls back to
// showing the field's stored number.
template <class F> std::vector<std::string> orEmpty(F&& read) {
    try {
        return read();
    } catch (const std::exception&) {
        return {};
    }
}

// The bytes of a name or description in the tables' code page, refused as the form
// refuses it.
std::string itemText(std::string_view text, bool isName, const TextCodePage& page) {
    // The form's check runs before any conversion, so a text the form refuses fails with the
    // form's message before the code page sees it.
    checkEntryText(text, isName ? EntryText::Name : EntryText::Description);
    return page.encodeExactly(text, isName ? "name" : "description");
}

// A description's line breaks as the entry holds them: CR LF, however they were typed.
std::string withCrLf(std::string_view text) {
    // Each lone CR, lone LF or CR LF pair becomes one CR LF. For example "a\nb\r\nc\rd" becomes
    // "a\r\nb\r\nc\r\nd", while "\n\r" is two breaks and becomes "\r\n\r\n".
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            out += "\r\n";
            // The LF of a CR LF pair is passed over so the pair yields one break, not two.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

// RowForm

RowForm::RowForm() : m_text(fieldCount()), m_position(fieldCount(), -1) {}

// An unknown control name has slot -1 and gives "" instead of indexing out of range.
std::string RowForm::text(std::string_view control) const {
    const int slot = fieldSlot(control);
    return slot < 0 ? std::string() : textAt(slot);
}

// An unknown control answers -1, the same value as a list with no entry.
int RowForm::position(std::string_view control) const {
    const int slot = fieldSlot(control);
    return slot < 0 ? -1 : positionAt(slot);
}

// TableTexts

RowState displayState(const ItemRecord& record, const TableTexts& texts) {
    // Only the common fields and the record's own section are filled; slots of other sections keep
    // "" and -1. A list field stores a position and an edit stores its shown text. The addiction
    // field, which is a list field, also keeps its raw code.
    RowState s;
    const auto show = [&](const Field& f) {
        const int slot = fieldSlot(f);
        if (f.kind == FieldKind::Addiction)
            s.addictionCode = static_cast<std::int32_t>(storedNumber(record, f));
        if (isListField(f))
            s.form.setPositionAt(slot, positionOfStored(f, storedNumber(record, f)));
        else
            s.form.setTextAt(slot, shownText(record, f));
    };
    for (const auto& f : commonFields())
        show(f);
    for (const auto& f : sectionFields(record.section()))
        show(f);
    // This must follow the field loop, because itemTexts reads the text id from s.form.
    texts.itemTexts(s);
    return s;
}

// pro_item.msg is read without the fallback of snapshotOrEmpty, so a failure to read it propagates
// out of the constructor.
TableTexts::TableTexts(const DerivedPaths& paths)
    : TableTexts(paths, MessageSnapshot(paths.proItemMsg)) {}

// The pro_item snapshot is made from no bytes, so this variant never opens pro_item.msg.
TableTexts TableTexts::fixedListsOnly() {
    return TableTexts(DerivedPaths{}, MessageSnapshot::fromBytes({}));
}

// Both entry tables have one slot per field, and edit fields keep empty vectors. Entries are
// decoded to UTF-8 once here, so cellText does not decode a list entry for every cell it shows.
TableTexts::TableTexts(const DerivedPaths& paths, MessageSnapshot proItem)
    : m_codePage(&TextCodePage::of(paths.codePage)), m_proItem(std::move(proItem)),
      m_proto(snapshotOrEmpty(paths.protoMsg)), m_proCrit(snapshotOrEmpty(paths.proCritMsg)),
      m_proMisc(snapshotOrEmpty(paths.proMiscMsg)), m_entries(fieldCount()),
      m_shownEntries(fieldCount()) {
    const auto all = allFields();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!isListField(*all[i]))
            continue;
        m_entries[i] = orEmpty([&] { return listEntries(*all[i], paths); });
        for (const std::string& e : m_entries[i])
            m_shownEntries[i].push_back(m_codePage->decode(e));
    }
}

// Only pro_item.msg is replaced; the other snapshots and the lists stay as first read. If reading
// throws, the new snapshot is never assigned, and m_proItem keeps the old texts.
void TableTexts::readItemTextsAgain(const DerivedPaths& paths) {
    m_proItem = MessageSnapshot(paths.proItemMsg);
}

// The field must be one of allFields: a slot of -1 cast to size_t would index far out of range.
const std::vector<std::string>& TableTexts::entries(const Field& field) const {
    return m_entries[static_cast<std::size_t>(fieldSlot(field))];
}

const std::vector<std::string>& TableTexts::shownEntries(const Field& field) const {
    return m_shownEntries[static_cast<std::size_t>(fieldSlot(field))];
}

// Only pro_item.msg is consulted. The callback writes each reported text to the name or the
// description by its control.
void TableTexts::itemTexts(RowState& state) const {
    const NameTables tables{.proItem = &m_proItem};
    try {
        // When the lookup throws, only the description is cleared; the name keeps whatever the
        // state held before.
        lookUpNames(Refresh::NameAndDescription, state.form.text(ctl::textIDfield), -1, tables,
                    [&](const ShownReference& r) {
                        (r.control == ctl::nameField ? state.name : state.description) = r.text;
                    });
    } catch (const std::exception&) {
        // A text id that is no whole number names no description.
        state.description.clear();
    }
}

std::string TableTexts::referenceName(Refresh which, int slot, const RowForm& form) const {
    // The number as the row shows it (the default ammunition marker already as "0").
    const Field& named = *allFields()[static_cast<std::size_t>(slot)];
    // The linked list's position is passed on as the fire file, or -1 when the field has no linked
    // control.
    const int fireFile = named.linked.empty() ? -1 : form.position(named.linked);
    const NameTables tables{
        .proto = &m_proto, .proItem = &m_proItem, .crit = &m_proCrit, .misc = &m_proMisc};
    // This stays empty when the lookup reports nothing. When it reports more than once, the last
    // text wins.
    std::string name;
    lookUpNames(which, form.textAt(slot), fireFile, tables,
                [&](const ShownReference& shown) { name = shown.text; });
    return name;
}

// FolderTable

FolderTable::FolderTable(const TableSource& source,
                         const std::function<void(std::size_t, std::size_t)>& progress)
    : m_source(source), m_texts(source.paths) {
    // The item browser's files in its order of file names; each file is read once.
    std::vector<ListEntry> files;
    // An empty folder is the browser's top folder, as in the item list.
    if (!source.folder.empty())
        requireFolder(source.folder);
    // Leftovers of an interrupted commit in the folder and in pro_item.msg are removed before any
    // file is listed or read, so the table never sees a half-written state.
    recoverInterruptedCommits({joinPath(source.folder, kJournalName), source.paths.proItemMsg},
                              Leftovers::Remove);
    // A listing failure is recorded, not thrown: the table is then empty and readProblems names
    // the cause.
    try {
        for (std::string& name : itemFileNames(source.folder))
            files.push_back({name, std::move(name)});
    } catch (const std::exception& e) {
        m_readProblems.push_back(e.what());
    }
    // Rows follow the item browser's order of file names.
    sortEntries(files);
    const std::string folder = utf8Of(resolvePath(source.folder));
    // This is an upper bound: files that are filtered out or fail to read add no row.
    m_rows.reserve(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        // A file that fails is named with its path among the read problems, and the loop goes on
        // with the next file.
        try {
            if (std::optional<TableRow> row = readRow(folder, files[i].fileName))
                m_rows.push_back(std::move(*row));
        } catch (const std::exception& e) {
            m_readProblems.push_back(joinPath(source.folder, files[i].fileName) + ": " + e.what());
        }
        // Progress counts every listed file, skipped and failed ones included, so done always
        // reaches total.
        if (progress)
            progress(i + 1, files.size());
    }
}

std::optional<TableRow> FolderTable::readRow(const std::string& folder,
                                             std::string fileName) const {
    TableRow row;
    row.fileName = std::move(fileName);
    // The version is taken even for a file that the type filter then drops.
    const Bytes data = readRowFile(joinPath(folder, row.fileName), row.version);
    ScanRequest request;
    request.types = m_source.types;
    request.all = m_source.all;
    // The size test comes first, so data[kTypeByteOffset] is read only when the header is present.
    if (data.size() < kScanHeaderSize || !admits(request, data[kTypeByteOffset]))
        return std::nullopt;
    readItemBytes(data, row.record);
    row.shown = displayState(row.record, m_texts);
    return row;
}

// When std::filesystem::equivalent fails it returns false and sets ec, so a path it cannot compare
// is treated as outside the folder.
std::optional<TableRow> FolderTable::readNewRow(const std::string& path) {
    const std::filesystem::path file = resolvePath(path);
    const std::filesystem::path folder = resolvePath(m_source.folder);
    std::error_code ec;
    // A row of that name (its file removed from disk meanwhile) shows the new file as a
    // change on disk instead, which F5 reads.
    if (!std::filesystem::equivalent(file.parent_path(), folder, ec) ||
        rowOfFile(utf8Of(file.filename())))
        return std::nullopt;
    // pro_item.msg is read again before the row, so a text id written with the new item shows its
    // name. A failure here throws before the file is read.
    m_texts.readItemTextsAgain(m_source.paths);
    return readRow(utf8Of(folder), utf8Of(file.filename()));
}

std::size_t FolderTable::appendRow(TableRow row) {
    m_rows.push_back(std::move(row));
    // The new row's number is the old row count, so existing row numbers stay valid.
    return m_rows.size() - 1;
}

// The identity is taken before the bytes: a write that lands during the read then no longer
// matches the stored version.
Bytes FolderTable::readRowFile(const std::string& path, FileVersion& version) {
    // The identity first: a write during the read then shows as a change later.
    version.maxBytes = kLargestItemFile + 1;
    version.identity = platform::fileIdentity(resolvePath(path));
    Bytes data = readFileStart(path, version.maxBytes, nullptr);
    version.sha256 = sha256Hex(data.data(), data.size());
    return data;
}

// Only rows whose mark changed are returned. A row that was already marked and is still changed is
// not listed again.
std::vector<std::size_t> FolderTable::lookAtDisk() {
    const std::string folder = utf8Of(resolvePath(m_source.folder));
    std::vector<std::size_t> marked;
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        TableRow& row = m_rows[r];
        const DiskChange now = changeSince(row.version, joinPath(folder, row.fileName));
        if (now != row.disk) {
            row.disk = now;
            marked.push_back(r);
        }
    }
    return marked;
}

void FolderTable::reloadRow(std::size_t r, bool keepEdits) {
    TableRow& row = m_rows[r];
    // The new version, record and state are built in locals, so a throw from reading leaves the
    // row exactly as it was.
    FileVersion version;
    ItemRecord record;
    readItemBytes(
        readRowFile(joinPath(utf8Of(resolvePath(m_source.folder)), row.fileName), version), record);
    RowState shown = displayState(record, m_texts);
    std::optional<RowState> edits;
    // Without keepEdits, or when the row was never edited, edits stays empty and the row shows the
    // file as it is now.
    if (keepEdits && row.edits) {
        // The edited cells over the file as it is now; the cells the user left alone
        // show what the file holds.
        RowState merged = shown;
        for (std::size_t c = 0; c < tableColumns().size(); ++c) {
            const Column& col = tableColumns()[c];
            // isChanged compares the row's old shown state with its edits, because the row is not
            // yet replaced. A cell counts as edited relative to the file as it was before. Columns
            // are filtered by the new record's type.
            if (!col.editable() || !col.appliesTo(record.typeName()) ||
                !isChanged(r, static_cast<int>(c)))
                continue;
            const RowState& mine = *row.edits;
            if (col.kind == ColumnKind::Name)
                merged.name = mine.name;
            else if (col.kind == ColumnKind::Description)
                merged.description = mine.description;
            else if (col.field->kind == FieldKind::Addiction) {
                // The addiction column carries both the code and the position, since cellText and
                // differs read the code.
                merged.addictionCode = mine.addictionCode;
                merged.form.setPositionAt(col.slot, mine.form.positionAt(col.slot));
            } else if (isListField(*col.field))
                merged.form.setPositionAt(col.slot, mine.form.positionAt(col.slot));
            else
                merged.form.setTextAt(col.slot, mine.form.textAt(col.slot));
        }
        edits = std::move(merged);
    }
    row.record = std::move(record);
    row.shown = std::move(shown);
    row.edits = std::move(edits);
    row.version = std::move(version);
    // The row now matches its fresh version, so it is marked unchanged on disk.
    row.disk = DiskChange::Same;
}

// An exact name wins at once. A case-blind match counts only when it is the only one: with rows
// "A.PRO" and "a.pro", asking for "A.pro" gives nothing.
std::optional<std::size_t> FolderTable::rowOfFile(std::string_view fileName) const {
    std::optional<std::size_t> folded;
    int foldedCount = 0;
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        if (m_rows[r].fileName == fileName)
            return r;
        if (equalIgnoringCase(m_rows[r].fileName, fileName)) {
            folded = r;
            ++foldedCount;
        }
    }
    return foldedCount == 1 ? folded : std::nullopt;
}

// A column that does not apply to the item's type shows "". Name, description and reference
// columns are code-page bytes, decoded to UTF-8 here.
std::string cellText(const ItemRecord& record, std::string_view fileName, const RowState& s,
                     const TableTexts& texts, int column) {
    const Column& c = tableColumns()[static_cast<std::size_t>(column)];
    if (!c.appliesTo(record.typeName()))
        return {};
    switch (c.kind) {
    case ColumnKind::File:
        return std::string(fileName);
    case ColumnKind::Type:
        return std::string(record.typeName());
    case ColumnKind::Name:
        return texts.codePage().decode(s.name);
    case ColumnKind::Description:
        return texts.codePage().decode(s.description);
    case ColumnKind::Reference:
        return texts.codePage().decode(texts.referenceName(c.reference, c.slot, s.form));
    case ColumnKind::Field:
        break;
    }
    const Field& f = *c.field;
    if (!isListField(f))
        return s.form.textAt(c.slot);
    const std::vector<std::string>& entries = texts.shownEntries(f);
    // The addiction column is shown from addictionCode, not from the form's position; a code with
    // no entry shows the code itself.
    if (f.kind == FieldKind::Addiction) {
        const int p = positionOfStored(f, s.addictionCode);
        return p >= 0 && static_cast<std::size_t>(p) < entries.size()
                   ? entries[static_cast<std::size_t>(p)]
                   : std::to_string(s.addictionCode);
    }
    // An entry without a text shows its number: an empty cell would say nothing.
    const int p = s.form.positionAt(c.slot);
    if (p >= 0 && static_cast<std::size_t>(p) < entries.size() &&
        !entries[static_cast<std::size_t>(p)].empty())
        return entries[static_cast<std::size_t>(p)];
    // A position with an empty entry shows its stored number. With position -1 the number comes
    // from the record as read, so a value the list lacks still shows, for example 7 when the list
    // has only five entries.
    return std::to_string(p >= 0 ? storedOfPosition(f, p) : storedNumber(record, f));
}

std::string FolderTable::cellIn(const TableRow& row, const RowState& s, int column) const {
    return cellText(row.record, row.fileName, s, m_texts, column);
}

// This uses the edits when there are any, and otherwise the state as read.
std::string FolderTable::cell(std::size_t r, int column) const {
    return cellIn(m_rows[r], m_rows[r].edited(), column);
}

std::string FolderTable::shownCell(std::size_t r, int column) const {
    return cellIn(m_rows[r], m_rows[r].shown, column);
}

std::string FolderTable::cellOf(std::size_t r, const RowState& state, int column) const {
    return cellIn(m_rows[r], state, column);
}

// Field columns compare stored values, because two entries may read alike. The addiction code, a
// list position or an edit's text is compared, and a column that does not apply never differs.
// Name, description and reference columns compare their shown text.
bool FolderTable::differs(std::size_t r, const RowState& a, const RowState& b, int column) const {
    const Column& c = tableColumns()[static_cast<std::size_t>(column)];
    if (c.kind != ColumnKind::Field)
        return cellOf(r, a, column) != cellOf(r, b, column);
    if (!c.appliesTo(m_rows[r].record.typeName()))
        return false;
    if (c.field->kind == FieldKind::Addiction)
        return a.addictionCode != b.addictionCode;
    if (isListField(*c.field))
        return a.form.positionAt(c.slot) != b.form.positionAt(c.slot);
    return a.form.textAt(c.slot) != b.form.textAt(c.slot);
}

bool FolderTable::rowChanged(std::size_t r) const {
    // Edits that equal the state as read, such as a reverted cell, do not make the row count as
    // changed.
    if (!m_rows[r].edits) // never edited: nothing to compare (isChanged says so too)
        return false;
    const std::size_t n = tableColumns().size();
    for (std::size_t c = 0; c < n; ++c)
        if (isChanged(r, static_cast<int>(c)))
            return true;
    return false;
}

std::size_t FolderTable::changedRowCount() const {
    std::size_t n = 0;
    for (std::size_t r = 0; r < m_rows.size(); ++r)
        n += rowChanged(r);
    return n;
}

bool FolderTable::editable(std::size_t r, int column) const {
    const Column& c = tableColumns()[static_cast<std::size_t>(column)];
    return c.editable() && c.appliesTo(m_rows[r].record.typeName());
}

std::optional<std::int64_t> FolderTable::sortNumber(std::size_t r, int column) const {
    const Column& c = tableColumns()[static_cast<std::size_t>(column)];
    if (!c.isNumber() || !c.appliesTo(m_rows[r].record.typeName()))
        return std::nullopt;
    // The value comes from the edited state, so sorting follows what the user typed.
    const std::string& text = m_rows[r].edited().form.textAt(c.slot);
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Only whole text parses. "" or "12x" sorts as nothing, and from_chars accepts a leading '-'
    // but not '+' or spaces.
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return v;
}

RowState FolderTable::withCell(std::size_t r, int column, std::string_view text) const {
    // This applies the text over the row's current edits, or over its state as read.
    return withCell(r, m_rows[r].edited(), column, text);
}

RowState FolderTable::withCell(std::size_t r, const RowState& state, int column,
                               std::string_view text) const {
    const TableRow& row = m_rows[r];
    const Column& c = tableColumns()[static_cast<std::size_t>(column)];
    RowState s = state;
    std::string description;
    // The view is pointed at the local string, not at a temporary, so it stays valid for the rest
    // of the function. Line breaks are normalised before the comparison, so typing "a\nb" over a
    // cell holding "a\r\nb" changes nothing.
    if (c.kind == ColumnKind::Description)
        text = description = withCrLf(text);
    // The comparison comes before the applicability and editability checks. Pasting "" into a cell
    // that does not apply therefore returns the state unchanged instead of throwing.
    if (cellIn(row, state, column) == text)
        return s;
    if (!c.appliesTo(row.record.typeName()))
        throw Error(std::string(row.record.typeName()) + " items have no " + std::string(c.key) +
                    ": the cell must be empty");
    if (!c.editable())
        throw Error(std::string(c.key) + " cannot be changed here");
    if (c.kind == ColumnKind::Name || c.kind == ColumnKind::Description) {
        (c.kind == ColumnKind::Name ? s.name : s.description) =
            itemText(text, c.kind == ColumnKind::Name, m_texts.codePage());
        return s;
    }
    const Field& f = *c.field;
    if (isListField(f)) {
        // The text is matched against the raw list entries in the table's code page. The addiction
        // code is then kept in step with the position, since cellText and differs read the code.
        const int p = positionForInput(f, text, m_texts.entries(f), m_texts.codePage().page());
        s.form.setPositionAt(c.slot, p);
        if (f.kind == FieldKind::Addiction)
            s.addictionCode = static_cast<std::int32_t>(storedOfPosition(f, p));
        return s;
    }
    // An edit: the form's conversion decides, within what the field's bytes hold.
    s.form.setTextAt(c.slot, std::to_string(storedOfEdit(f, text)));
    if (f.control == ctl::textIDfield) {
        // As in the form, another text id shows that entry's name and description.
        descriptionId(text);
        // This refills the name and description from the new text id, as the form does.
        m_texts.itemTexts(s);
    }
    return s;
}

// Only the common fields and the record's own section are compared, so the patch holds at most
// those fields. Name and description are decoded to UTF-8 for the patch.
ItemPatch FolderTable::patchOf(std::size_t r) const {
    const TableRow& row = m_rows[r];
    const RowState& s = row.edited();
    ItemPatch patch;
    const auto add = [&](const Field& f) {
        const int slot = fieldSlot(f);
        if (f.kind == FieldKind::Addiction) {
            if (s.addictionCode != row.shown.addictionCode)
                patch.fields.push_back({&f, s.addictionCode});
        } else if (isListField(f)) {
            if (s.form.positionAt(slot) != row.shown.form.positionAt(slot))
                patch.fields.push_back({&f, storedOfPosition(f, s.form.positionAt(slot))});
        } else if (s.form.textAt(slot) != row.shown.form.textAt(slot)) {
            patch.fields.push_back({&f, toInt(s.form.textAt(slot))});
        }
    };
    for (const auto& f : commonFields())
        add(f);
    for (const auto& f : sectionFields(row.record.section()))
        add(f);
    if (s.name != row.shown.name)
        patch.name = m_texts.codePage().decode(s.name);
    if (s.description != row.shown.description)
        patch.description = m_texts.codePage().decode(s.description);
    return patch;
}

FolderTable::SaveReport FolderTable::saveAll(BatchWrite whole) {
    // Each changed item is saved by an editing session as a patch of the cells that
    // changed; the session reads the file again and refuses one that changed since the
    // table read it.
    struct Pending {
        std::size_t row = 0;
        EditSession session;
        ItemPatch patch;
    };
    SaveReport report;
    const std::string folder = utf8Of(resolvePath(m_source.folder));
    // A deque's emplace_back and pop_back at the end leave references to other elements valid. The
    // session and patch pointers held in batch therefore stay good.
    std::deque<Pending> pending; // stays in place: the batch points into it
    std::vector<BatchItem> batch;
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        if (!rowChanged(r))
            continue;
        const TableRow& row = m_rows[r];
        Pending& p = pending.emplace_back();
        p.row = r;
        p.session.setPaths(m_source.paths);
        p.patch = patchOf(r);
        try {
            p.session.reopen(joinPath(folder, row.fileName), row.record);
        } catch (const std::exception& e) {
            report.failed.emplace_back(row.fileName, e.what());
            // A failed reopen removes its Pending entry and adds nothing to batch, so pending[i]
            // always matches batch[i], and the indices saveBatch reports index pending.
            pending.pop_back();
            continue;
        }
        batch.push_back({.session = &p.session, .patch = &p.patch});
    }
    // With AllOrNothing, a file that cannot be reopened stops the save before anything is written,
    // and every row stays as it was.
    if (whole == BatchWrite::AllOrNothing && !report.failed.empty())
        return report;
    const BatchReport done = saveBatch(batch, whole);
    for (const auto& [i, message] : done.failed)
        report.failed.emplace_back(m_rows[pending[i].row].fileName, message);
    // pro_item.msg holds the new texts even for items whose file then failed. Marking them as
    // shown keeps them out of that row's next patch.
    for (const std::size_t i : done.textsWritten) {
        TableRow& row = m_rows[pending[i].row];
        row.shown.name = row.edited().name;
        row.shown.description = row.edited().description;
    }
    for (const std::size_t i : done.saved) {
        TableRow& row = m_rows[pending[i].row];
        // The session's version becomes the row's version, so the next lookAtDisk does not report
        // this write.
        row.record = pending[i].session.record();
        row.version = pending[i].session.version(); // our own write is no change on disk
        row.disk = DiskChange::Same;
        RowState shown = displayState(row.record, m_texts);
        // Name and description come from the edits, not from displayState, because m_texts still
        // holds pro_item.msg as read before this save.
        shown.name = row.edited().name;
        shown.description = row.edited().description;
        row.shown = std::move(shown);
        row.edits.reset();
        report.saved.push_back(row.fileName);
    }
    return report;
}

std::string addToNumber(std::string_view text, std::int64_t delta) {
    // The sum is taken in 64 bits, so it cannot wrap before the check. For example "2147483647"
    // plus 1 gives 2147483648 and is refused.
    const std::int64_t sum = std::int64_t{toInt(text)} + delta;
    if (sum < INT32_MIN || sum > INT32_MAX)
        throw Error(notAnIntegerMessage(std::to_string(sum)));
    return std::to_string(sum);
}

std::string multiplyNumber(std::string_view text, double factor) {
    // std::round rounds halves away from zero: "5" times 0.5 gives 3, and "-5" times 0.5 gives -3.
    // A NaN or infinite product fails the finiteness test and is refused.
    const double product = std::round(static_cast<double>(toInt(text)) * factor);
    if (!std::isfinite(product) || product < INT32_MIN || product > INT32_MAX)
        throw Error(notAnIntegerMessage(std::to_string(product)));
    return std::to_string(static_cast<std::int64_t>(product));
}

} // namespace zantor
