// SPDX-License-Identifier: GPL-3.0-or-later
// New items in the main window: "New item from this one" (Ctrl+N and the item list's
// context menu) and a "New item" of each type; the new item is written, then opened.
#include "common/error.h"
#include "ui/item_browser.h"
#include "ui/mainwindow.h"
#include "ui/new_items.h"

#include <QAction>
#include <QMenu>

namespace zantor {

void TmainWindow::buildNewItemHooks() {
    auto* copy = new QAction(QStringLiteral("New item from this one"), this);
    copy->setObjectName(QStringLiteral("newItemFromThisAction"));
    copy->setToolTip(QStringLiteral("A copy of the open item with the folder's next free "
                                    "item ID and text ID"));
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    copy->setShortcutContext(Qt::WindowShortcut);
    connect(copy, &QAction::triggered, this, [this] { run([this] { newItemFromOpen(); }); });
    m_browser->addListAction(copy);
    QMenu* ofType = newItemMenu(
        this, [this](const ItemType& type) { run([this, &type] { newItemOfType(type); }); });
    m_browser->addListAction(ofType->menuAction());
}

void TmainWindow::newItemFromOpen() {
    if (!m_session.isOpen())
        throw Error("Open an item first: the new item is made from the open one");
    if (!askToSaveBeforeOpening())
        return;
    const std::string made = newItemFrom(m_dialogs, this, m_session.paths(), m_session.openPath());
    if (!made.empty())
        openNewItem(made);
}

void TmainWindow::newItemOfType(const ItemType& type) {
    const std::string folder = m_browser->folder().toStdString();
    if (folder.empty())
        throw Error("Choose the folder of the item files first: the new item goes there");
    if (!askToSaveBeforeOpening())
        return;
    const std::string made =
        zantor::newItemOfType(m_dialogs, this, m_session.paths(), folder, type);
    if (!made.empty())
        openNewItem(made);
}

void TmainWindow::openNewItem(const std::string& path) {
    openItem(path);
    m_browser->rescan(); // the new file takes its place in the list
}

} // namespace zantor
