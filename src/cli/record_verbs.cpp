// SPDX-License-Identifier: GPL-3.0-or-later
// show and set: an item file as the editor's controls show it, and a save through the
// editing session that the editor's Save and Save As use.
#include "browser/scan.h"
#include "cli/cli.h"
#include "common/error.h"
#include "common/files.h"
#include "common/numbers.h"
#include "record/controls.h"
#include "record/field_value.h"
#include "record/item_file.h"
#include "record/value_form.h"
#include "session/edit_session.h"
#include "session/new_item.h"
#include "session/reference_names.h"
#include "settings/settings.h"
#include "texts/art.h"
#include "texts/encoding.h"
#include "texts/item_texts.h"
#include "texts/references.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace zantor::cli {

namespace {

// The folders of the message files and of the art lists; no names without them.
struct TextFolders {
    // The folder of the message files. Only this folder decides given(); an --art-dir alone counts
    // for nothing.
    std::string msg;
    std::string art;
    TextEncoding encoding;
    // Names are looked up, and texts written, only when a message folder was given.
    bool given() const { return !msg.empty(); }
    /// The files' paths, formed from the folders as the editor forms them.
    DerivedPaths paths() const {
        // The code page is resolved on each call, from --encoding or else the settings. The three
        // art lists are all taken from the art folder.
        DerivedPaths p;
        p.codePage = encoding.page();
        p.setMsgFolder(msg);
        p.setItemsLstFolder(art);
        p.setInvenLstFolder(art);
        p.setCrittersLstFolder(art);
        return p;
    }
};

// The form as the editor's controls hold it after the record display: the default
// ammunition marker shows as 0, and a list filled from an art list has that file's
// entries.
class ShownForm final : public ValueForm {
public:
    // Keeps a reference to the paths. Shown declares paths before form, so the referenced member
    // is built first and outlives the form.
    explicit ShownForm(const DerivedPaths& paths) : m_paths(paths) {}
    void refresh(Refresh what) override {
        // The ammunition field's text is replaced only when markerCorrection returns a value.
        if (const auto shown = markerCorrection(what, *this))
            setText(ctl::ammoIDfield, *shown);
    }
    std::string listEntry(std::string_view control) const override {
        // The entry is the line at the control's position in its art list. There is no entry when
        // the control has no art list, the position is negative, or the position is past the end
        // (position 3 in a two-line list gives "").
        const std::string* file = artListFile(control, m_paths);
        const int p = position(control);
        if (!file || p < 0)
            return {};
        // The list file is read again on every call.
        const std::vector<std::string> entries = readListFile(*file);
        return static_cast<std::size_t>(p) < entries.size() ? entries[static_cast<std::size_t>(p)]
                                                            : std::string();
    }

private:
    const DerivedPaths& m_paths;
};

// An item opened and displayed as the editor does.
struct Shown {
    explicit Shown(const TextFolders& dirs, SavePolicy policy = {})
        : session(policy), paths(dirs.paths()), form(paths) {
        session.setPaths(paths);
    }
    /// Reads the item file and displays it; an error names the item file, or the
    /// folder of the text tables for one met while looking names up.
    void open(const std::string& path, const TextFolders& dirs) {
        // Errors while opening carry the item file's path. Errors during display carry the message
        // folder's path when one was given, because name lookups are the part that reads it.
        about(path, [&] { session.open(path); });
        about(dirs.given() ? dirs.msg : path, [&] { session.display(form); });
        session.markSaved();
    }
    EditSession session;
    DerivedPaths paths;
    ShownForm form;
};

using Names = std::vector<std::pair<std::string_view, std::string>>;

// What the display shows beside the fields of the item's pages, in display order,
// from the fields' final values (the editor ends with the same texts).
Names shownNames(const Shown& s) {
    Names names;
    const TextCodePage& page = TextCodePage::of(s.paths.codePage);
    // Each reference found for a field's final value is recorded. Picture references are file
    // paths and are kept as they are; texts are decoded from the tables' code page.
    const auto add = [&](const Field& f) {
        lookUpReferences(f.after, s.form, s.paths, [&](const ShownReference& r) {
            names.emplace_back(r.control, r.isPicture ? r.text : page.decode(r.text));
        });
    };
    // The common fields come first, then the fields of the item's own section, so the names follow
    // display order.
    for (const auto& f : commonFields())
        add(f);
    for (const auto& f : sectionFields(s.session.record().section()))
        add(f);
    return names;
}

nlohmann::ordered_json fieldsJson(const ValueForm& form) {
    // An empty object rather than null when the form has no values.
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    for (const auto& v : form.values()) {
        // A list's value is its position (a number), and an edit's value is its text.
        if (v.isList)
            fields[v.control] = v.position;
        else
            fields[v.control] = v.text;
    }
    return fields;
}

nlohmann::ordered_json namesJson(const Names& names) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const auto& [control, text] : names)
        json[std::string(control)] = text;
    return json;
}

// Fails naming the first folder of the text tables or art lists that is not there.
void requireFolders(const TextFolders& dirs) {
    // The art folder is checked only when it differs from the message folder, so the same folder
    // is never reported twice.
    if (dirs.given())
        requireFolderArgument(dirs.msg);
    if (!dirs.art.empty() && dirs.art != dirs.msg)
        requireFolderArgument(dirs.art);
}

// The file's length; a file that is not an item (cut off inside its type's part, longer
// than an item of its type byte, or of no item type) is refused rather than shown as one.
std::uintmax_t requireItemFile(const std::string& file, Shown& s, const TextFolders& dirs) {
    std::error_code ec;
    // The size is taken without throwing. If it cannot be read, file_size returns the largest
    // uintmax_t value, which cannot equal any item length below.
    const std::uintmax_t size = std::filesystem::file_size(resolvePath(file), ec);
    // Only the exact message a read past the end produces, with the path attached by about, is
    // rewritten as "cut off". Any other error is rethrown unchanged.
    const std::string cutOff = ioMessage(kReadBeyondEnd);
    try {
        s.open(file, dirs);
    } catch (const Error& e) {
        if (e.what() != aboutPath(file, cutOff))
            throw;
        throw Error(file + ": not an item file: cut off after " + std::to_string(size) +
                    " bytes (" + cutOff + ")");
    }
    const ItemRecord& record = s.session.record();
    // An empty type means the type byte names no item type. The byte is printed as a number.
    if (!record.type)
        throw Error(file + ": not an item file: type byte " +
                    std::to_string(record.header[kTypeByteOffset]) + " is no item type (0 to 6)");
    const std::size_t itemSize = itemFileBytes(record).size();
    // Both a short and a long file fail this comparison against the length the item's type
    // requires.
    if (size != itemSize)
        throw Error(file + ": not an item file: " + std::to_string(size) + " bytes where a " +
                    std::string(record.typeName()) + " has " + std::to_string(itemSize));
    return size;
}

// dirs is taken by value, so filling art from msg does not change the caller's copy.
int runShow(const std::string& file, TextFolders dirs, std::ostream& out) {
    requireFolders(dirs);
    if (dirs.art.empty())
        dirs.art = dirs.msg;
    Shown s(dirs);
    // The item is checked before anything is printed, so a refused file produces no JSON.
    const std::uintmax_t size = requireItemFile(file, s, dirs);
    nlohmann::ordered_json shown;
    shown["type"] = std::string(s.session.record().typeName());
    shown["fields"] = fieldsJson(s.form);
    // Names appear only with --msg-dir. A failure while building them carries the message folder's
    // path.
    if (dirs.given())
        shown["names"] = about(dirs.msg, [&] { return namesJson(shownNames(s)); });
    shown["size"] = size;
    // The version the session read, hashed before the read: a change in between makes a
    // later --if-unchanged refuse.
    shown["sha256"] = s.session.version().sha256;
    // Printed only once complete: a failure part way prints nothing.
    out << jsonText(shown, 2) << "\n";
    return kDone;
}

// --art-dir and --encoding are accepted only together with --msg-dir.
Work declareShow(CLI::App& app) {
    auto file = std::make_shared<std::string>();
    auto dirs = std::make_shared<TextFolders>();
    app.add_option("FILE.pro", *file)->required();
    CLI::Option* msg = addValueOption(app, "--msg-dir", dirs->msg);
    addValueOption(app, "--art-dir", dirs->art)->needs(msg);
    addEncodingOption(app, dirs->encoding)->needs(msg);
    return [file, dirs](std::ostream& out, std::ostream&) { return runShow(*file, *dirs, out); };
}

// One CONTROL=VALUE as a change of the item's field, checked by the field's rules; a
// list takes a position.
FieldChange changeOf(const ItemRecord& record, std::string_view control, const std::string& value) {
    // The control must name a header field or one of the record's own section's fields. The check
    // compares addresses, so fieldByControl and sectionFields must return the same table entries.
    const Field* field = fieldByControl(control);
    const auto fields = sectionFields(record.section());
    const bool shown = field && (field->section == Section::Header ||
                                 std::any_of(fields.begin(), fields.end(),
                                             [&](const Field& f) { return &f == field; }));
    if (!shown)
        throw Error("'" + std::string(control) + "' is not a control of this " +
                    (record.type ? std::string(record.typeName()) : std::string("item")) + " item");
    // The item type field is refused outright.
    if (field->kind == FieldKind::ItemType)
        throw Error(std::string(control) +
                    " cannot be set: Save never writes the item type (it chooses the page)");
    if (!isListField(*field))
        return {field, storedOfEdit(*field, value)};
    // A list value must be a number, and checkedPosition must accept that number as a position
    // before it is turned into the stored value.
    return {field, storedOfPosition(*field, checkedPosition(*field, value, toInt(value)))};
}

struct SetCall {
    std::string file;
    std::string saveAs;
    std::optional<std::string> ifUnchanged;
    bool force = false;
    TextFolders dirs;
    std::vector<std::string> assignments;
};

// Steps in order: check the folders, check the Save As target, open the file, build the whole
// patch, compare the hash, then save. Any failure before the save writes nothing.
int runSet(const SetCall& call, std::ostream& out, std::ostream& err) {
    const std::string& file = call.file;
    const std::string& saveAs = call.saveAs;
    const TextFolders& dirs = call.dirs;
    requireFolders(dirs);
    if (!saveAs.empty() && !call.force) {
        // Save As never replaces a file without being told to, nor one whose name
        // differs only in letter case, which the game would read in its place.
        const std::string inTheWay = EditSession::fileInTheWay(saveAs, true);
        if (!inTheWay.empty())
            throw Error(inTheWay == saveAs ? saveAs + " exists; give --force to replace it"
                                           : inTheWay + " is in the way of " + saveAs +
                                                 ": their names differ only in letter case; "
                                                 "give --force to replace it");
    }
    // The texts are written only when a message folder was given.
    EditSession session(SavePolicy{.writeTexts = dirs.given()});
    session.setPaths(dirs.paths());
    about(file, [&] { session.open(file); });
    ItemPatch patch;
    about(file, [&] {
        // The validator guarantees an '=' after a non-empty control. Only the first '=' splits, so
        // "descField=a=b" sets descField to "a=b".
        for (const std::string_view a : call.assignments) {
            const auto eq = a.find('=');
            const std::string_view control = a.substr(0, eq);
            const std::string value(a.substr(eq + 1));
            if (control == ctl::nameField || control == ctl::descField) {
                // The name and description go into pro_item.msg, so without --msg-dir they are
                // refused before anything is written.
                if (!dirs.given())
                    throw Error(std::string(control) + " needs --msg-dir");
                (control == ctl::nameField ? patch.name : patch.description) = value;
            } else {
                // Each other control is checked against the opened record. An unknown control or a
                // bad value stops the whole call before any write.
                patch.fields.push_back(changeOf(session.record(), control, value));
            }
        }
    });
    // Right before the save, so that nothing written since the caller read it is lost.
    if (call.ifUnchanged && !session.isUnchangedFrom(*call.ifUnchanged)) {
        err << "zantor-cli set: " << file
            << " is no longer the file that was read (its sha256 differs); nothing written\n";
        return kFailed;
    }
    // savePatch returns false when nothing changed. Errors carry the target path: FILE.pro for
    // Save, OUT.pro for Save As.
    const bool written = about(saveAs.empty() ? file : saveAs, [&] {
        return session.savePatch(patch, saveAs.empty() ? SaveKind::Save : SaveKind::SaveAs, saveAs);
    });
    if (!written)
        out << file << ": no change; nothing written\n";
    return kDone;
}

Work declareSet(CLI::App& app) {
    auto call = std::make_shared<SetCall>();
    app.add_option("FILE.pro", call->file)->required();
    app.add_option("CONTROL=VALUE", call->assignments)
        ->check(CLI::Validator(
            [](const std::string& a) {
                const auto eq = a.find('=');
                // A missing '=' or an empty control (an '=' in the first position) is a parse
                // error.
                return eq == std::string::npos || eq == 0
                           ? "expected CONTROL=VALUE, got '" + a + "'"
                           : std::string();
            },
            "", "CONTROL=VALUE"));
    addValueOption(app, "--save-as", call->saveAs);
    app.add_flag("--force", call->force);
    CLI::Option* msg = addValueOption(app, "--msg-dir", call->dirs.msg);
    addEncodingOption(app, call->dirs.encoding)->needs(msg);
    addReadOption(app, "--if-unchanged",
                  [call](const std::string& hash) { call->ifUnchanged = hash; });
    return [call](std::ostream& out, std::ostream& err) { return runSet(*call, out, err); };
}

struct NewCall {
    std::string from;
    std::string type;
    std::string file;
    std::optional<std::string> name;
    std::optional<std::string> description;
    TextFolders dirs;
};

// The one item type named: --type takes the names that --types of the other verbs take.
const ItemType& typeNamed(const std::string& name) {
    // Only a list with exactly one flag, and no comma, is accepted. The index of that flag is the
    // type's code.
    const std::array<bool, 7> types = typesFromList(name);
    const auto it = std::find(types.begin(), types.end(), true);
    // A comma is refused even when both names are the same type, as in "armor,armor".
    if (name.find(',') != std::string::npos || it == types.end())
        throw Error("--type takes one item type, not '" + name + "'");
    return *itemTypeByCode(static_cast<int>(it - types.begin()));
}

int runNew(const NewCall& call, std::ostream& out) {
    requireFolders(call.dirs);
    EditSession session;
    session.setPaths(call.dirs.paths());
    NewItemStart start;
    // A folder for NEW.pro: the item gets the free name the editor would suggest there.
    std::string file = call.file;
    // Decided once, before file is extended with a name inside the folder.
    const bool intoFolder = isFolder(file);
    if (call.type.empty()) {
        about(call.from, [&] { session.open(call.from); });
        // With --from, the new item starts as a copy of the opened one.
        start = session.copyOfOpenItem();
        if (intoFolder)
            file = joinPath(file, freeFileName(file, utf8Of(pathFromUtf8(call.from).filename())));
    } else {
        const ItemType& type = typeNamed(call.type);
        // The numbers come from the folder that will hold the new file: NEW.pro itself when it is
        // a folder, otherwise its parent.
        const std::string folder = intoFolder ? file : folderOf(file);
        const FolderNumbers numbers(folder, session.paths().proItemMsg);
        // A blank item of the type, built from the numbers of the folder's items.
        start = blankItem(numbers.items(), type);
        if (intoFolder)
            file = joinPath(file, suggestedNameForType(folder, numbers, type));
    }
    // --name and --desc replace the start's texts only when given.
    if (call.name)
        start.name = *call.name;
    if (call.description)
        start.description = *call.description;
    // Errors while creating carry the final file path, including a name chosen inside the folder.
    const NewItem made = about(file, [&] { return session.createItem(start, file); });
    nlohmann::ordered_json shown;
    // The printed path is the one createItem reports, which can differ from the NEW.pro given when
    // NEW.pro was a folder.
    shown["file"] = made.path;
    shown["itemID"] = made.itemId;
    shown["textID"] = made.textId;
    out << jsonText(shown, 2) << "\n";
    return kDone;
}

Work declareNew(CLI::App& app) {
    auto call = std::make_shared<NewCall>();
    app.add_option("NEW.pro", call->file)->required();
    CLI::Option* from = addValueOption(app, "--from", call->from);
    // Giving both --type and --from is a parse error.
    addValueOption(app, "--type", call->type)->excludes(from);
    addValueOption(app, "--msg-dir", call->dirs.msg)->required();
    addEncodingOption(app, call->dirs.encoding);
    addReadOption(app, "--name", [call](const std::string& v) { call->name = v; });
    addReadOption(app, "--desc", [call](const std::string& v) { call->description = v; });
    return [call](std::ostream& out, std::ostream& err) {
        // With neither option given, both strings are empty and the call ends with status 2. The
        // excludes rule above rules out both being given.
        if (call->from.empty() == call->type.empty()) {
            err << "zantor-cli new: give --from ITEM.pro or --type TYPE (see --help)\n";
            return kBadCall;
        }
        return runNew(*call, out);
    };
}

} // namespace

// The verb the showVerb pointer in main's list refers to. Its help text describes the JSON that
// runShow prints.
const Verb kShowVerb{
    "show", "print an item file's fields as the editor shows them (JSON)",
    "Usage: zantor-cli show FILE.pro [--msg-dir DIR [--art-dir DIR] [--encoding CP]]\n\n"
    "Prints one JSON object: \"type\" (the item type name),\n"
    "\"fields\" (every control the item's type shows, keyed by control name: an edit\n"
    "as its text, a list as its position, -1 when a fixed list has no entry for the\n"
    "stored value), \"size\" (the file's length in bytes) and \"sha256\" (the hash of\n"
    "its bytes, for set --if-unchanged). A default ammunition\n"
    "of 17821695 shows as 0, as in the editor. A file that is not an item (cut off,\n"
    "longer than an item of its type, or of a type byte above 6) is refused.\n\n"
    "With --msg-dir, also \"names\": what the editor shows beside the fields of the\n"
    "item's pages, keyed by control name: nameField and descField from pro_item.msg,\n"
    "materialNameField, damageTypeNameField, ammoTypeNameFIeld (proto.msg),\n"
    "ammoNameField (pro_item.msg), fireArtNameField (pro_Crit.msg or pro_Misc.msg),\n"
    "maleLooksDesc and femaleLooksDesc (critters.lst), and groundPic and invPic: the\n"
    "picture file shown for the items.lst and inven.lst entry (the preview bitmap, or\n"
    "Files/noArt.bmp under the current folder). The message files are read from the\n"
    "--msg-dir folder and the lists and previews from the --art-dir folder, by default\n"
    "the same. A file that cannot be read is an error.\n" ZANTOR_ENCODING_HELP,
    declareShow};

// The help text states the write rules that runSet and savePatch carry out.
const Verb kSetVerb{
    "set", "change fields of an item file and save it as the editor does",
    "Usage: zantor-cli set FILE.pro [--save-as OUT.pro [--force]] [--msg-dir DIR\n"
    "                      [--encoding CP]]\n"
    "                      [--if-unchanged HASH] CONTROL=VALUE...\n\n"
    "Changes the named fields of the item (a list takes a position, as 'show' prints\n"
    "it) and writes those fields' bytes alone: every other byte of the file, the\n"
    "attack-mode rows included, stays as it is, and a call that changes nothing writes\n"
    "nothing and says so. Every value is checked first (a number beyond what its\n"
    "field holds is out of range); then the name and description (with --msg-dir) and\n"
    "the item file are written together, both or neither, and the item file is left\n"
    "read-only. With --save-as the item is written to OUT.pro and FILE.pro is left\n"
    "alone; an existing OUT.pro, or a file whose name differs from it only in letter\n"
    "case, is replaced only with --force.\n\n"
    "With --msg-dir, the item's name and description are written into the folder's\n"
    "pro_item.msg under the text id when nameField=TEXT, descField=TEXT (UTF-8, written\n"
    "in the code page of the tables; a description may hold line breaks) or a new textIDfield is\n"
    "given: a new text id brings that entry's texts, typed ones take their place. The\n"
    "old name line is found by the name the item shows. Without --msg-dir,\n"
    "pro_item.msg is not touched.\n"
    "With --if-unchanged HASH (the \"sha256\" that show printed), nothing is written\n"
    "and the exit status is 1 when FILE.pro no longer has that hash: another program\n"
    "changed, replaced or removed it since it was read.\n"
    "Nothing is written when a control or a number is not valid, when a list value\n"
    "is beyond what the field stores, or for iTypeList (Save never writes "
    "it).\n" ZANTOR_ENCODING_HELP,
    declareSet};

// Help for runNew. --from and --type are the two ways to start a new item.
const Verb kNewVerb{
    "new", "make a new item with the folder's next free item ID and text ID",
    "Usage: zantor-cli new --from ITEM.pro NEW.pro --msg-dir DIR [--name TEXT] [--desc TEXT]\n"
    "                      [--encoding CP]\n"
    "       zantor-cli new --type TYPE NEW.pro --msg-dir DIR [--name TEXT] [--desc TEXT]\n"
    "                      [--encoding CP]\n\n"
    "Writes NEW.pro, a new item: with --from, a copy of ITEM.pro that keeps every field\n"
    "but its numbers, with its name and description; with --type (weapon, armor, ammo,\n"
    "drug, container, key, misc), a blank item of that type whose every field holds the\n"
    "value most items of that type in the folder hold (zero when there are none), named\n"
    "\"New TYPE\". --name and --desc give other texts (UTF-8, written in the tables' code\n"
    "page: --encoding, else the editor's setting, else Windows-1252).\n\n"
    "The item gets the first item ID after its start's that no item file of NEW.pro's\n"
    "folder holds (case twins included), and the first text ID that Up in \"Text ID:\"\n"
    "reaches whose name and description entries are both unused in the --msg-dir\n"
    "folder's pro_item.msg and by the folder's items. The two entries are put into\n"
    "pro_item.msg in id order when its entries are in id order, else at its end; the\n"
    "rest of the file keeps its bytes. Both files are written together, both or\n"
    "neither, under the folders' locks, where the numbers are looked at again: a new\n"
    "item made by another writer at the same moment never gets the same numbers.\n"
    "NEW.pro is never replaced: one that is there, in any letter case, is refused. When\n"
    "NEW.pro is a folder, the item is written there under the next free name in the\n"
    "pattern of ITEM.pro's name (WEAPON07.pro gives WEAPON08.pro), or with --type of\n"
    "the name of the folder's item of that type with the highest item ID.\n\n"
    "Prints one JSON object: \"file\" (the file written), \"itemID\" and \"textID\".\n",
    declareNew};

} // namespace zantor::cli
