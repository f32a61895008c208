// SPDX-License-Identifier: GPL-3.0-or-later
// The way from the editor to the folder table and back: its own context menu entry
// and shortcut, so the specified window keeps its look.
#include "browser/scan.h"
#include "ui/dialogs.h"
#include "ui/item_browser.h"
#include "ui/mainwindow.h"
#include "ui/table_dialogs.h"
#include "ui/table_window.h"

#include <QAction>

namespace zantor {

// m_tableDialogs is created here and handed by reference to every TableWindow, so this must run
// before showFolderTable. The action is added to the browser's list. WindowShortcut makes Ctrl+T
// work from any control in this window.
void TmainWindow::addFolderTableHooks() {
    m_tableDialogs = std::make_unique<QtTableDialogs>();
    auto* show = new QAction(QStringLiteral("Show folder as &table"), this);
    show->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    show->setShortcutContext(Qt::WindowShortcut);
    connect(show, &QAction::triggered, this, [this] { showFolderTable(); });
    m_browser->addListAction(show);
}

// An empty folder means the browser's current folder. The type filter and the "all" flag always
// come from the browser. If the constructor throws, reportErrors takes the error, table stays
// null, and nullptr is returned.
TableWindow* TmainWindow::showFolderTable(const QString& folder) {
    TableSource source;
    const ScanRequest filters = m_browser->request();
    source.folder = folder.isEmpty() ? filters.folder : folder.toStdString();
    source.types = filters.types;
    source.all = filters.all;
    source.paths = m_session.paths();
    TableWindow* table = nullptr;
    reportErrors(m_dialogs, this, [&] {
        table = new TableWindow(source, m_store, m_dialogs, *m_tableDialogs, this);
    });
    if (!table)
        return nullptr;
    table->setAttribute(Qt::WA_DeleteOnClose);
    // The table's saves are recorded as this program's own writes, so askAboutChange can say who
    // changed the open file.
    connect(table, &TableWindow::itemsSaved, this,
            [this](const std::vector<std::string>& paths) { noteOwnWrites(paths); });
    connect(table, &TableWindow::openRequested, this, [this](const std::string& path) {
        // The main window is brought to the front before the chosen item is opened in it.
        raise();
        activateWindow();
        run([this, path] { openChosenItem(path); });
    });
    table->show();
    return table;
}

void TmainWindow::compareTableWith(TableWindow& table, const QString& baseFolder) {
    // Errors from setBase are reported with the table as parent, so the message appears over the
    // table window.
    reportErrors(m_dialogs, &table, [&] { table.setBase(baseFolder.toStdString()); });
}

} // namespace zantor
