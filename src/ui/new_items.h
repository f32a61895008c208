// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "record/item_record.h"
#include "session/edit_session.h"
#include "settings/settings.h"

#include <QStringList>
#include <functional>
#include <string>

class QMenu;
class QWidget;

namespace zantor {

class UserDialogs;

/// The name filters of the save dialog for an item file.
QStringList itemFileFilters();

/// "New item from this one": asks for the file with the save dialog, proposing the next
/// free name in the pattern of `source`'s, and writes a copy of the item file `source`
/// there with free numbers (EditSession::createItem), with `edits` (a table row's unsaved
/// ones) over it. Returns the file written, or "" when the dialog was cancelled. Throws
/// Error as the item is read or written.
std::string newItemFrom(UserDialogs& dialogs, QWidget* parent, const DerivedPaths& paths,
                        const std::string& source, const ItemPatch& edits = {});

/// "New item" of a type: as newItemFrom, for a blank item of `type` in `folder`.
std::string newItemOfType(UserDialogs& dialogs, QWidget* parent, const DerivedPaths& paths,
                          const std::string& folder, const ItemType& type);

/// The "New item" submenu, one entry per item type, each calling `chosen` with its type.
QMenu* newItemMenu(QWidget* parent, const std::function<void(const ItemType&)>& chosen);

} // namespace zantor
