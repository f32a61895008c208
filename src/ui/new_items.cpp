// SPDX-License-Identifier: GPL-3.0-or-later
// New items from the windows: the save dialog with a free name proposed, then the one
// write of the session.
#include "ui/new_items.h"

#include "common/files.h"
#include "record/field_value.h"
#include "record/fields.h"
#include "session/edit_session.h"
#include "session/new_item.h"
#include "ui/dialogs.h"

#include <QAction>
#include <QMenu>

namespace zantor {

namespace {

// The save dialog with `suggested` proposed in `folder`; the item written when a file was
// chosen.
std::string writeNew(UserDialogs& dialogs, QWidget* parent, EditSession& session,
                     const std::string& folder, const std::string& suggested,
                     const NewItemStart& start) {
    // The dialog starts in folder with the suggested name, but the user may pick another folder or
    // name. An empty path means the dialog was cancelled: nothing is written and "" is returned.
    const QString path = dialogs.chooseSaveFile(parent, QString::fromStdString(folder),
                                                QString::fromStdString(joinPath(folder, suggested)),
                                                itemFileFilters());
    if (path.isEmpty())
        return {};
    return session.createItem(start, path.toStdString()).path;
}

} // namespace

// Item prototype files come first in the list, with a catch-all filter for any other file name.
QStringList itemFileFilters() {
    return {QStringLiteral("Item prototype files (*.pro)"), QStringLiteral("All files (*.*)")};
}

// A separate EditSession reads the source, so the window's own open item and its state are
// untouched; only the derived paths are shared. The copy is proposed in the source's own folder.
std::string newItemFrom(UserDialogs& dialogs, QWidget* parent, const DerivedPaths& paths,
                        const std::string& source, const ItemPatch& edits) {
    EditSession session;
    session.setPaths(paths);
    session.open(source);
    const std::string folder = folderOf(source);
    // The source's file name seeds freeFileName, which proposes a name not yet used in that
    // folder.
    const std::string name = utf8Of(pathFromUtf8(source).filename());
    NewItemStart start = session.copyOfOpenItem();
    // The given edits are applied over the copy. Name and description are replaced only when the
    // edits carry them, so the default empty ItemPatch leaves the copy as it was read.
    applyChanges(start.record, edits.fields);
    start.name = edits.name.value_or(start.name);
    start.description = edits.description.value_or(start.description);
    return writeNew(dialogs, parent, session, folder, freeFileName(folder, name), start);
}

std::string newItemOfType(UserDialogs& dialogs, QWidget* parent, const DerivedPaths& paths,
                          const std::string& folder, const ItemType& type) {
    // The folder is checked before anything is read. FolderNumbers reads it once and serves both
    // the suggested file name and the numbers of the blank item.
    requireFolder(folder);
    EditSession session;
    session.setPaths(paths);
    const FolderNumbers numbers(folder, paths.proItemMsg);
    return writeNew(dialogs, parent, session, folder, suggestedNameForType(folder, numbers, type),
                    blankItem(numbers.items(), type));
}

QMenu* newItemMenu(QWidget* parent, const std::function<void(const ItemType&)>& chosen) {
    auto* menu = new QMenu(QStringLiteral("&New item"), parent);
    menu->setObjectName(QStringLiteral("newItemMenu"));
    menu->setAccessibleName(QStringLiteral("New item"));
    // There is one entry per element of kItemTypes. The caption comes from kItemTypeNames indexed
    // by the type's code. The object name wraps the caption, so a caption X gives
    // "newItemXAction".
    for (const ItemType& type : kItemTypes) {
        const QString caption = QString::fromLatin1(kItemTypeNames[type.code].data(),
                                                    qsizetype(kItemTypeNames[type.code].size()));
        QAction* a = menu->addAction(caption);
        a->setObjectName(QStringLiteral("newItem") + caption + QStringLiteral("Action"));
        a->setToolTip(QStringLiteral("A new ") + caption.toLower() +
                      QStringLiteral(" with the values most of the folder's hold"));
        // `chosen` is copied into each slot, so the caller's function object need not outlive the
        // menu. `type` is captured by reference to the element of kItemTypes. With the menu as
        // context, the connections end when the menu is deleted.
        QObject::connect(a, &QAction::triggered, menu, [chosen, &type] { chosen(type); });
    }
    return menu;
}

} // namespace zantor
