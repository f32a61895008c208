// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/edit_session.h"

#include "common/ascii.h"
#include "common/commit_journal.h"
#include "common/error.h"
#include "common/files.h"
#include "common/folder_lock.h"
#include "common/sha256.h"
#include "record/controls.h"
#include "record/fields.h"
#include "record/item_file.h"
#include "session/reference_names.h"
#include "texts/encoding.h"
#include "texts/item_texts.h"

#include <filesystem>

namespace zantor {

namespace {

const Field& textIdField() {
    return *fieldByControl(ctl::textIDfield);
}

} // namespace

void EditSession::open(const std::string& path) {
    requireUnambiguous(path);
    recoverInterruptedCommits({path, m_paths.proItemMsg});
    // Taken first: a change made while the item is read shows as a change at Save.
    FileVersion version = currentVersion(path, kLargestItemFile + 1);
    readItem(path, m_record); // all or nothing: a failure changes nothing
    m_openPath = path;
    m_version = std::move(version);
}

bool EditSession::isUnchangedFrom(std::string_view sha256) {
    return m_version.known() && asciiLowered(sha256) == m_version.sha256 &&
           diskChange() == DiskChange::Same;
}

void EditSession::acceptDiskVersion() {
    m_version = diskChange() == DiskChange::Deleted
                    ? FileVersion{}
                    : currentVersion(m_openPath, kLargestItemFile + 1);
}

void EditSession::display(RecordForm& form) {
    recordDisplay(m_record, form);
}

void EditSession::reopen(const std::string& path, const ItemRecord& read) {
    EditSession fresh(m_policy);
    fresh.m_paths = m_paths;
    fresh.open(path);
    if (itemFileBytes(fresh.m_record) != itemFileBytes(read))
        throw Error(path + " was changed on disk since it was read; nothing was written");
    m_record = std::move(fresh.m_record);
    m_openPath = std::move(fresh.m_openPath);
    m_version = std::move(fresh.m_version);
}

EditSession::PreparedSave EditSession::prepare(SaveKind kind, const RecordForm& form,
                                               const ItemTextsEdit* texts,
                                               const std::string& path) {
    PreparedSave p;
    p.kind = kind;
    p.target = kind == SaveKind::Save ? m_openPath : path;
    // Every field is checked before anything is written.
    p.updated = m_record;
    recordUpdate(p.updated, form,
                 kind == SaveKind::Save ? AttackModeRule::Save : AttackModeRule::SaveAs);
    prepareTexts(p, texts);
    return p;
}

void EditSession::prepareTexts(PreparedSave& p, const ItemTextsEdit* texts) {
    if (m_policy.writeTexts && texts) {
        // Refused before anything is written, rather than stored with question marks.
        checkEntryText(texts->name, EntryText::Name);
        checkEntryText(texts->description, EntryText::Description);
        ItemTextsWrite& write = p.texts.emplace(ItemTextsWrite{});
        write.proItemMsg = m_paths.proItemMsg;
        write.codePage = m_paths.codePage;
        write.textId = texts->textId;
        const TextCodePage& page = TextCodePage::of(m_paths.codePage);
        write.name = page.encodeExactly(texts->name, "name");
        write.description = page.encodeExactly(texts->description, "description");
        write.remembered = m_rememberedName;
    }
    // Nothing another program wrote since the item was read is written over unseen; a
    // bulk edit is put over the newer file instead, under the folder's lock.
    if (p.kind == SaveKind::Save && !p.patch && diskChange() != DiskChange::Same)
        throw Error(m_openPath + " was changed on disk since it was read; nothing was written");
}

std::optional<ItemTextsEdit> EditSession::textsOf(const ItemPatch& patch,
                                                  const ItemRecord& updated) const {
    const std::string oldId = shownText(m_record, textIdField());
    const std::string newId = shownText(updated, textIdField());
    if (!patch.name && !patch.description && oldId == newId)
        return std::nullopt;
    // A new text id brings that entry's texts, as in the form; typed texts take their place.
    ItemTextsEdit t;
    t.textId = newId;
    const TextCodePage& page = TextCodePage::of(m_paths.codePage);
    lookUpNames(Refresh::NameAndDescription, newId, -1, m_paths, [&](const ShownReference& r) {
        (r.control == ctl::nameField ? t.name : t.description) = page.decode(r.text);
    });
    if (patch.name)
        t.name = *patch.name;
    if (patch.description)
        t.description = *patch.description;
    return t;
}

EditSession::PreparedSave EditSession::prepare(SaveKind kind, const ItemPatch& patch,
                                               const std::string& path) {
    PreparedSave p;
    p.kind = kind;
    p.patch = true;
    p.changes = patch.fields;
    p.target = kind == SaveKind::Save ? m_openPath : path;
    p.updated = m_record;
    applyChanges(p.updated, patch.fields);
    std::optional<ItemTextsEdit> texts;
    if (m_policy.writeTexts) {
        texts = textsOf(patch, p.updated);
        // The old name line is found by the name the file holds under the old id now.
        if (texts)
            lookUpNames(Refresh::NameAndDescription, shownText(m_record, textIdField()), -1,
                        m_paths, [&](const ShownReference& r) {
                            if (r.control == ctl::nameField)
                                m_rememberedName = r.text;
                        });
    } else if (patch.name || patch.description) {
        throw Error("the name and description need the folder of pro_item.msg");
    }
    prepareTexts(p, texts ? &*texts : nullptr);
    return p;
}

std::string EditSession::fileInTheWay(const std::string& path, bool exactToo) {
    if (std::string twin = caseTwinOf(path); !twin.empty())
        return twin;
    std::error_code ec;
    if (exactToo &&
        std::filesystem::exists(std::filesystem::symlink_status(pathFromUtf8(path), ec)))
        return path;
    return {};
}

void EditSession::finish(PreparedSave& p) {
    if (p.texts)
        m_rememberedName = p.texts->name;
    m_record = std::move(p.updated);
    m_saved = true;
    if (p.kind == SaveKind::Save) {
        FileVersion saved = currentVersion(m_openPath, kLargestItemFile + 1);
        // Written over by another program between our write and this look: that is its
        // version, not ours, and the next check must see the difference.
        const Bytes ours = itemFileBytes(m_record);
        if (saved.sha256 != sha256Hex(ours.data(), ours.size())) {
            saved.identity = platform::FileIdentity{};
            saved.sha256 = sha256Hex(ours.data(), ours.size());
        }
        m_version = std::move(saved);
    }
}

// The one commit path of every save: Save and Save As of the window and zantor-cli (one
// item, all or nothing) and the batches of Save all and an import.
struct BatchSave {
    using Prepared = std::vector<std::optional<EditSession::PreparedSave>>;

    static BatchReport run(const std::vector<BatchItem>& items, BatchWrite whole) {
        BatchReport report;
        Prepared prepared(items.size());
        std::vector<EditSession*> sessions;
        for (std::size_t i = 0; i < items.size(); ++i) {
            sessions.push_back(items[i].session);
            try {
                prepared[i] = items[i].patch
                                  ? items[i].session->prepare(SaveKind::Save, *items[i].patch, {})
                                  : items[i].session->prepare(SaveKind::Save, *items[i].form,
                                                              items[i].texts, {});
            } catch (const std::exception& e) {
                report.failed.emplace_back(i, e.what());
            }
        }
        return commit(sessions, prepared, whole, std::move(report));
    }

    /// One prepared save of `session`, both files or neither. Throws Error.
    static void commitOne(EditSession& session, Prepared& prepared) {
        const BatchReport report =
            commit({&session}, prepared, BatchWrite::AllOrNothing, BatchReport{});
        if (!report.failed.empty())
            throw Error(report.failed.front().second);
    }

    // A bulk edit that changes no byte of the item (its name alone, say) leaves the file
    // be; the window's Save writes it whatever it holds.
    static bool writesItemFile(const EditSession& s, const EditSession::PreparedSave& p) {
        return !p.patch || p.kind == SaveKind::SaveAs || s.changesItemFile(p);
    }

private:
    // The names and descriptions of the prepared saves, all in one rewrite of the lines.
    struct Texts {
        LineBuffer lines;
        std::string proItemMsg;
        std::string bytes;                      // the lines joined and checked, or
        std::optional<ItemTextsRewrite> single; // the one rewrite, checked as it is written
        std::vector<std::size_t> written;

        FileWrite write() const {
            return single ? single->write() : proItemMsgWrite(proItemMsg, bytes);
        }
    };

    // Each name and description is checked as written; one that would not read back is
    // reported and left out, with the lines as the items before it left them. The one
    // text of an all-or-nothing save is checked as the file is written instead, so a
    // large pro_item.msg is never joined in memory.
    static void rewriteTexts(Prepared& prepared, BatchWrite whole, BatchReport& report, Texts& t) {
        std::size_t withTexts = 0;
        for (const auto& p : prepared)
            withTexts += p && p->texts ? 1 : 0;
        const auto rewrite = [&](std::size_t i) {
            const EditSession::ItemTextsWrite& w = *prepared[i]->texts;
            if (withTexts == 1 && whole == BatchWrite::AllOrNothing)
                t.single.emplace(t.lines, w.proItemMsg, w.textId, w.name, w.description,
                                 w.remembered, w.codePage, w.place);
            else
                t.bytes = rewriteItemTexts(t.lines, w.proItemMsg, w.textId, w.name, w.description,
                                           w.remembered, w.codePage, w.place);
        };
        for (std::size_t i = 0; i < prepared.size(); ++i) {
            if (!prepared[i] || !prepared[i]->texts)
                continue;
            if (t.proItemMsg.empty()) {
                t.proItemMsg = prepared[i]->texts->proItemMsg;
                t.lines.load(t.proItemMsg);
            }
            try {
                rewrite(i);
                t.written.push_back(i);
            } catch (const std::exception& e) {
                report.failed.emplace_back(i, e.what());
                prepared[i].reset();
                t.lines.load(t.proItemMsg);
                for (const std::size_t w : t.written)
                    rewrite(w);
            }
        }
    }

    // Under the folder's lock, a save writes over the file as it is now: the window's
    // Save only over the version it read (another writer's change was asked about, or
    // it is refused now); a bulk edit puts its fields over the newer file, refusing a
    // field that the other writer changed too.
    static void catchUp(const std::vector<EditSession*>& sessions, Prepared& prepared,
                        BatchReport& report) {
        for (std::size_t i = 0; i < prepared.size(); ++i) {
            if (!prepared[i] || prepared[i]->kind != SaveKind::Save)
                continue;
            EditSession& s = *sessions[i];
            EditSession::PreparedSave& p = *prepared[i];
            try {
                const DiskChange disk = s.diskChange();
                if (disk == DiskChange::Same)
                    continue;
                if (!p.patch || disk == DiskChange::Deleted)
                    throw Error(s.m_openPath +
                                " was changed on disk since it was read; nothing was written");
                ItemRecord now;
                readItem(s.m_openPath, now);
                for (const FieldChange& c : p.changes) {
                    const std::int64_t theirs = storedNumber(now, *c.field);
                    if (theirs != storedNumber(s.m_record, *c.field) && theirs != c.stored)
                        throw Error(s.m_openPath + ": " + std::string(fieldName(*c.field)) +
                                    " was changed by another writer meanwhile (to " +
                                    std::to_string(theirs) + "); nothing was written");
                }
                p.updated = now;
                applyChanges(p.updated, p.changes);
                s.m_record = std::move(now);
                s.m_version = currentVersion(s.m_openPath, kLargestItemFile + 1);
            } catch (const std::exception& e) {
                report.failed.emplace_back(i, e.what());
                prepared[i].reset();
            }
        }
    }

    // A new item's numbers, looked at again in the files as they are under the lock: a
    // writer that made a new item meanwhile may have taken them.
    static void renumber(const std::vector<EditSession*>& sessions, Prepared& prepared,
                         BatchReport& report) {
        for (std::size_t i = 0; i < prepared.size(); ++i) {
            if (!prepared[i] || !prepared[i]->fresh)
                continue;
            try {
                sessions[i]->chooseNumbers(*prepared[i], true);
            } catch (const std::exception& e) {
                report.failed.emplace_back(i, e.what());
                prepared[i].reset();
            }
        }
    }

    // The files a commit writes, whose folders it locks.
    static std::vector<std::string> written(const Prepared& prepared) {
        std::vector<std::string> files;
        for (const auto& p : prepared) {
            if (!p)
                continue;
            files.push_back(p->target);
            if (p->texts)
                files.push_back(p->texts->proItemMsg);
        }
        return files;
    }

    static BatchReport commit(const std::vector<EditSession*>& sessions, Prepared& prepared,
                              BatchWrite whole, BatchReport report) {
        const FolderLocks locks(written(prepared));
        catchUp(sessions, prepared, report);
        renumber(sessions, prepared, report);
        if (whole == BatchWrite::EachItem)
            leaveOutUnwritable(sessions, prepared, report);
        Texts texts;
        rewriteTexts(prepared, whole, report, texts);
        return commitWhole(sessions, prepared, whole, std::move(report), texts);
    }

    // Save all saves what it can: an item whose file would be refused is reported and
    // left out before the names are rewritten, so the rest is still one commit.
    static void leaveOutUnwritable(const std::vector<EditSession*>& sessions, Prepared& prepared,
                                   BatchReport& report) {
        for (std::size_t i = 0; i < prepared.size(); ++i) {
            if (!prepared[i] || !writesItemFile(*sessions[i], *prepared[i]))
                continue;
            try {
                const Bytes bytes = itemFileBytes(prepared[i]->updated);
                checkFileWrite(itemFileWrite(prepared[i]->target, bytes, itemSaveOf(*prepared[i])));
            } catch (const std::exception& e) {
                report.failed.emplace_back(i, e.what());
                prepared[i].reset();
            }
        }
    }

    static ItemSave itemSaveOf(const EditSession::PreparedSave& p) {
        return p.kind == SaveKind::Save ? ItemSave::InPlace : ItemSave::As;
    }

    // Every file in one commit, pro_item.msg first: all of them or, when it fails, none.
    // All or nothing writes nothing when any item failed; Save all writes the rest.
    static BatchReport commitWhole(const std::vector<EditSession*>& sessions, Prepared& prepared,
                                   BatchWrite whole, BatchReport report, const Texts& texts) {
        if (whole == BatchWrite::AllOrNothing && !report.failed.empty())
            return report;
        std::vector<Bytes> itemBytes;
        itemBytes.reserve(sessions.size());
        std::vector<FileWrite> writes;
        if (!texts.written.empty())
            writes.push_back(texts.write());
        for (std::size_t i = 0; i < sessions.size(); ++i) {
            if (!prepared[i] || !writesItemFile(*sessions[i], *prepared[i]))
                continue;
            itemBytes.push_back(itemFileBytes(prepared[i]->updated));
            writes.push_back(
                itemFileWrite(prepared[i]->target, itemBytes.back(), itemSaveOf(*prepared[i])));
        }
        try {
            commitFiles(writes);
        } catch (const std::exception& e) {
            if (whole == BatchWrite::AllOrNothing)
                throw;
            for (std::size_t i = 0; i < sessions.size(); ++i)
                if (prepared[i])
                    report.failed.emplace_back(i, e.what());
            return report;
        }
        report.textsWritten = texts.written;
        for (std::size_t i = 0; i < sessions.size(); ++i) {
            if (!prepared[i])
                continue;
            sessions[i]->finish(*prepared[i]);
            report.saved.push_back(i);
        }
        return report;
    }
};

bool EditSession::savePatch(const ItemPatch& patch, SaveKind kind, const std::string& path) {
    std::vector<std::optional<PreparedSave>> p;
    p.emplace_back(prepare(kind, patch, path));
    if (!p[0]->texts && !BatchSave::writesItemFile(*this, *p[0]))
        return false;
    BatchSave::commitOne(*this, p);
    return true;
}

void EditSession::save(SaveKind kind, const RecordForm& form, const ItemTextsEdit* texts,
                       const std::string& path) {
    std::vector<std::optional<PreparedSave>> p;
    p.emplace_back(prepare(kind, form, texts, path));
    BatchSave::commitOne(*this, p);
}

void EditSession::commitNew(std::vector<std::optional<PreparedSave>>& prepared) {
    BatchSave::commitOne(*this, prepared);
}

BatchReport saveBatch(const std::vector<BatchItem>& items, BatchWrite whole) {
    return BatchSave::run(items, whole);
}

ScanResult
EditSession::scan(ScanRequest request,
                  const std::function<void(std::size_t done, std::size_t total)>& progress) const {
    request.proItemMsg = m_paths.proItemMsg;
    request.codePage = m_paths.codePage;
    recoverInterruptedCommits({joinPath(request.folder, kJournalName), request.proItemMsg},
                              Leftovers::Remove);
    return scanFolder(request, progress);
}

} // namespace zantor
