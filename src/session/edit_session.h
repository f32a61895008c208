// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "browser/scan.h"
#include "common/file_version.h"
#include "record/field_value.h"
#include "record/item_file.h"
#include "record/item_record.h"
#include "record/record_form.h"
#include "session/new_item.h"
#include "settings/settings.h"
#include "texts/item_texts.h"
#include "texts/line_buffer.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zantor {

// Save and Save As. Save writes over the open item file and leaves it read-only;
// Save As writes to a chosen file and orders the attack-mode rows its own way.
enum class SaveKind { Save, SaveAs };

// How a front end saves: the one place where the window and zantor-cli differ.
//
// Both check every field before anything is written, so a field that is not a whole
// number changes nothing on disk (the record update runs on a copy first; only then
// are pro_item.msg and the item file written, together). The window always writes
// the item's name and description with it; zantor-cli writes them only when it was told
// where the message files are (`writeTexts`), and never asks a question: where the
// window asks about unsaved changes, the command line has no changes to lose.
struct SavePolicy {
    bool writeTexts = true;
};

// The name and description that Save writes into pro_item.msg, as the user edits them.
struct ItemTextsEdit {
    std::string textId;      // the text id field as typed
    std::string name;        // UTF-8, one line
    std::string description; // UTF-8, line breaks of any kind
};

// What a bulk edit (the table's Save all, an import, a paste, zantor-cli set) changes in
// one item: only these fields are written, each its own bytes, and pro_item.msg only
// when the name, the description or the text id changed.
struct ItemPatch {
    std::vector<FieldChange> fields;
    std::optional<std::string> name;        // UTF-8, one line
    std::optional<std::string> description; // UTF-8, line breaks of any kind

    bool empty() const { return fields.empty() && !name && !description; }
};

// One item being edited, whatever front end drives it: the open item (record, path,
// remembered name, saved flag), the paths of the game's tables, Open, Save and Save As,
// and the folder scan. Reports failures by throwing Error; calls no front end.
class EditSession {
public:
    explicit EditSession(SavePolicy policy = {}) : m_policy(policy) {}

    const DerivedPaths& paths() const { return m_paths; }
    /// The paths of the message files and art lists, formed from the folders.
    void setPaths(const DerivedPaths& paths) { m_paths = paths; }

    bool isOpen() const { return !m_openPath.empty(); }
    const std::string& openPath() const { return m_openPath; }
    const ItemRecord& record() const { return m_record; }
    /// The name the item showed when it was opened or last saved (bytes in the tables' code page):
    /// Save finds the old name line of pro_item.msg by it.
    const std::string& rememberedName() const { return m_rememberedName; }
    void rememberName(std::string name) { m_rememberedName = std::move(name); }

    /// True while the open item has no unsaved changes.
    bool saved() const { return m_saved; }
    void markUnsaved() { m_saved = false; }
    void markSaved() { m_saved = true; }

    /// Whether the open item file is still the one that was read or last saved here.
    DiskChange diskChange() { return changeSince(m_version, m_openPath); }
    /// The open item file as it was read or last saved here; its sha256 is the hash that
    /// names this version to other programs.
    const FileVersion& version() const { return m_version; }
    /// True when the open item file on disk is still the version read or saved here and
    /// that version's hash is `sha256` (hexadecimal digits in either case): what a caller
    /// that saw the file under that hash asks right before a Save writes.
    bool isUnchangedFrom(std::string_view sha256);
    /// Takes the file on disk as it is now (or its absence) as the one the user has seen
    /// and chosen to write over: the next Save writes without a DiskChange. Throws Error
    /// when it cannot be read.
    void acceptDiskVersion();

    /// The addiction code the drug page stands for, chosen in its list.
    void setAddictionCode(std::int32_t code) { m_record.addictionCode = code; }

    /// Reads an item file into a fresh record. All or nothing: when the read fails,
    /// Error is thrown and the open item, its path and record stay as they were. The
    /// saved flag is the front end's to set once the item is shown.
    void open(const std::string& path);

    /// Fills the form from the record (the record display): each field, then its
    /// refresh. Throws only what the form's refreshes throw.
    void display(RecordForm& form);

    /// Save (over the open file) or Save As (to `path`): the one place where an item is
    /// saved. Every field of the form is checked first: a field that is not a whole
    /// number throws Error and nothing is written. Then, when the policy writes texts
    /// and `texts` is given, the new pro_item.msg (name and description lines) and the
    /// item file are written all or nothing, pro_item.msg first (commitFiles), the new
    /// pro_item.msg checked as its temporary file holds it. Afterwards the
    /// record holds the saved values, the remembered name is the name written and the
    /// item counts as saved. Throws Error as the writes do; nothing changes then.
    void save(SaveKind kind, const RecordForm& form, const ItemTextsEdit* texts,
              const std::string& path = {});

    /// Save (over the open file) or Save As (to `path`) of a bulk edit: the record as
    /// read with the patch's fields stored into it (each its own bytes: no attack-mode
    /// rule, nothing the patch does not name), and, when the policy writes texts and the
    /// name, description or text id changed, the name and description: those of the
    /// entry under the new text id when it changed, with the patch's own in their place.
    /// Save of a patch that changes no byte and no text writes nothing and returns
    /// false. Throws Error as save().
    bool savePatch(const ItemPatch& patch, SaveKind kind = SaveKind::Save,
                   const std::string& path = {});

    /// The file that Save As to `path` would replace without the front end having asked
    /// about it: a file whose name differs from `path` only in letter case (which the
    /// game would read in its place), or, when `exactToo`, `path` itself. "" when none.
    static std::string fileInTheWay(const std::string& path, bool exactToo);

    /// Opens `path` to save values a front end read from it earlier as `read` (a table
    /// of many items keeps no session per item). Throws Error "%s was changed on disk
    /// since it was read; nothing was written" when the file no longer holds `read`,
    /// and as open(); the open item stays as it was then.
    void reopen(const std::string& path, const ItemRecord& read);

    /// The open item as the start of a new one: its record as read or last saved, and its
    /// name and description as pro_item.msg holds them now. Throws Error "Cannot open
    /// file %s" when pro_item.msg cannot be read.
    NewItemStart copyOfOpenItem() const;

    /// Writes a new item to `path`, which must not be there in any letter case: `start`
    /// with the first free item ID after its own and the first free text ID that Up
    /// reaches from its own (see FolderNumbers: the folder of `path` and pro_item.msg),
    /// its name and description entries put into pro_item.msg in id order, both files in
    /// one commit. Under the folders' locks the numbers are looked at again in the files
    /// as they are then, and moved on to the next free ones when another writer took
    /// them meanwhile, so two new items never share them. Afterwards the new item is the
    /// open one, saved. Throws Error, having written nothing, when the policy writes no
    /// texts, the file is in the way, a text cannot be stored, no number is free, or as
    /// Save As.
    NewItem createItem(const NewItemStart& start, const std::string& path);

    /// The item folder listed with the filters of `request`, names looked up in this
    /// session's pro_item.msg when asked. See scanFolder.
    ScanResult
    scan(ScanRequest request,
         const std::function<void(std::size_t done, std::size_t total)>& progress = {}) const;

    /// Checks that pro_item.msg can be read, as the window does when it reads its
    /// settings. Every save loads it afresh, so nothing is read here: a large file costs
    /// start-up nothing. Throws Error "Cannot open file %s".
    void checkTextsReadable() { LineBuffer::checkLoadable(m_paths.proItemMsg); }

private:
    friend struct BatchSave;
    // The name and description a save writes into pro_item.msg, in the tables' code page.
    struct ItemTextsWrite {
        std::string proItemMsg;
        std::string textId; // as the field holds it
        std::string name;
        std::string description;                  // line breaks of any kind
        std::string remembered;                   // the name last shown or written
        CodePage codePage = kDefaultCodePage;     // of pro_item.msg
        NewEntryPlace place = NewEntryPlace::End; // where name lines not there yet go
    };
    // A Save that passed every check and is ready to be written.
    struct PreparedSave {
        ItemRecord updated;
        std::optional<ItemTextsWrite> texts;
        std::string target;
        SaveKind kind = SaveKind::Save;
        bool patch = false; // a bulk edit: the item file is written only when it changes
        std::vector<FieldChange> changes; // a bulk edit's fields, put again over a newer file
        bool fresh = false; // a new item: its numbers are looked at again under the lock
    };
    /// Every check of Save: the fields, the texts, the file on disk. Writes nothing.
    PreparedSave prepare(SaveKind kind, const RecordForm& form, const ItemTextsEdit* texts,
                         const std::string& path);
    PreparedSave prepare(SaveKind kind, const ItemPatch& patch, const std::string& path);
    /// The texts a patch writes, or nothing when it changes none.
    std::optional<ItemTextsEdit> textsOf(const ItemPatch& patch, const ItemRecord& updated) const;
    /// The checks common to both: the texts' encoding, the file on disk.
    void prepareTexts(PreparedSave& p, const ItemTextsEdit* texts);
    /// True when `p` writes other bytes than the item file holds as read.
    bool changesItemFile(const PreparedSave& p) const {
        return itemFileBytes(p.updated) != itemFileBytes(m_record);
    }
    /// The session after `p` was written: its record, remembered name and version.
    void finish(PreparedSave& p);
    /// A new item's item ID and text ID: the next free ones after the record's, or, with
    /// `keepFree`, the record's own while they are still free. Refuses a target in the way.
    void chooseNumbers(PreparedSave& p, bool keepFree) const;
    /// The one commit of a new item (see createItem). Throws Error.
    void commitNew(std::vector<std::optional<PreparedSave>>& prepared);

    SavePolicy m_policy;
    DerivedPaths m_paths;
    ItemRecord m_record;
    std::string m_openPath;
    std::string m_rememberedName;
    bool m_saved = true;
    FileVersion m_version; // the open item file as it was read or last saved
};

// One item of saveBatch: the session that read it, the values to save, and its name
// and description when they are to be written (null: pro_item.msg keeps its lines).
struct BatchItem {
    EditSession* session = nullptr;
    const RecordForm* form = nullptr;
    const ItemTextsEdit* texts = nullptr;
    const ItemPatch* patch = nullptr; // in place of the form and texts: a bulk edit
};

// What saveBatch did, by index into its items.
struct BatchReport {
    std::vector<std::size_t> saved;
    std::vector<std::pair<std::size_t, std::string>> failed; // the item and its error
    std::vector<std::size_t> textsWritten; // items whose name and description are on disk
};

// How saveBatch treats an item that fails.
enum class BatchWrite {
    EachItem,     // the others are still saved (Save all: nothing the user did is lost)
    AllOrNothing, // nothing is written (an import: the folder as the file says, or as it was)
};

/// Save of many items at once (a table's Save all, an import): each item is checked
/// as EditSession::save checks it, except that every name and description goes into
/// one write of pro_item.msg (the first session's paths), before any item file.
/// EachItem: an item that fails its checks, its texts or its write is reported and the
/// others are still saved, each item file written atomically. AllOrNothing: any item
/// that fails its checks or texts is reported and nothing is written; otherwise every
/// file is written in one commit (commitFiles). Throws Error when pro_item.msg cannot
/// be read or written, or the one commit fails: then nothing at all was written.
BatchReport saveBatch(const std::vector<BatchItem>& items, BatchWrite whole = BatchWrite::EachItem);

} // namespace zantor
