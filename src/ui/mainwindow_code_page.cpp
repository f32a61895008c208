// SPDX-License-Identifier: GPL-3.0-or-later
// The code page of the text tables: "Code page of texts..." in the window's context menu
// (on the window itself, not on a control with a menu of its own) and Ctrl+Shift+E open
// a small dialog; a new choice is stored and every name the window shows is read again
// in it.
#include "settings/settings.h"
#include "texts/encoding.h"
#include "ui/code_page_dialog.h"
#include "ui/item_browser.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>

namespace zantor {

void TmainWindow::buildCodePageHooks() {
    auto* action = new QAction(QStringLiteral("Code page of texts..."), this);
    action->setObjectName(QStringLiteral("codePageAction"));
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    m_codePageAction = action;
    connect(action, &QAction::triggered, this, [this] { run([this] { chooseCodePage(); }); });
}

void TmainWindow::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("mainContextMenu"));
    menu.addAction(m_codePageAction);
    menu.exec(event->globalPos());
}

void TmainWindow::chooseCodePage() {
    // Window-modal without a nested event loop: the choice is taken when it is accepted.
    auto* dialog = new CodePageDialog(m_session.paths().codePage, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this,
            [this, dialog] { run([this, page = dialog->chosen()] { setCodePage(page); }); });
    dialog->open();
}

void TmainWindow::setCodePage(CodePage page) {
    if (page == m_session.paths().codePage)
        return;
    TextCodePage::of(page); // a code page the system cannot convert changes nothing
    writeCodePage(m_store, page);
    DerivedPaths paths = m_session.paths();
    paths.codePage = page;
    m_session.setPaths(paths);
    // The lists hold entries of the tables, the form names from them: all read again.
    fillCalibreList();
    fillStatLists(true);
    if (m_session.isOpen())
        recordDisplay();
    m_browser->rescan();
}

} // namespace zantor
