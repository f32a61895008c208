// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/table_window.h"

#include "common/error.h"
#include "common/files.h"
#include "settings/settings.h"
#include "settings/settings_store.h"
#include "table/csv.h"
#include "table/table_csv.h"
#include "ui/dialogs.h"
#include "ui/new_items.h"
#include "ui/table_dialogs.h"
#include "ui/table_model.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <set>

namespace zantor {

namespace {

// The table window's own key, below the program's settings key.
std::string tableSettingsKey() {
    // Both stored values below sit under this one key. loadColumnSettings takes the key's
    // existence as a stored choice of columns even when the list of shown columns is empty.
    return std::string(kSettingsKey) + "\\Table";
}
// Holds the CSV keys of the shown columns, joined by commas, in the table's column order.
constexpr std::string_view kShownColumnsValue = "Columns";
// Holds "key=width" pairs joined by commas, one for each shown column only. The width of a hidden
// column is therefore not kept.
constexpr std::string_view kWidthsValue = "Column widths";

// Converts by pointer and length, so a view that does not end in a null character still converts
// whole.
QString qt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Takes a logical (source) column index and does no bounds check. Every caller passes a column of
// a model index.
const Column& columnAt(int c) {
    return tableColumns()[static_cast<std::size_t>(c)];
}

// "&Weapon columns", "A&rmor columns", ...: a key of its own for each preset.
QString columnsCaption(std::string_view type) {
    // Example: "weapon" becomes "Weapon columns", then "&Weapon columns".
    QString s = qt(type) + QStringLiteral(" columns");
    s[0] = s[0].toUpper();
    // Types starting with "a" take their key on the second letter: "armor" gives "A&rmor columns",
    // and "ammo" gives "A&mmo columns". This keeps Alt+A for the menu's "&All columns".
    s.insert(type == "armor" || type == "ammo" ? 1 : 0, QLatin1Char('&'));
    return s;
}

} // namespace

namespace {

// One undoable step over some rows: each row's part before and after, put back into the
// table by `Put` (the user's edits, or a whole row read again from disk).
template <class Part, void (FolderTable::*Put)(std::size_t, Part)>
class RowsStep final : public QUndoCommand {
public:
    // Here `row` is an index into the FolderTable (a source row, not a view row). `before` and
    // `after` are the whole part that `Put` writes back for that row.
    struct Change {
        std::size_t row;
        Part before;
        Part after;
    };
    // The step holds references to the table and the model, so it must be destroyed before them;
    // the window's destructor deletes the undo stack first. Pushing onto a QUndoStack calls redo
    // at once, so pushing the step is what applies it.
    RowsStep(FolderTable& table, FolderTableModel& model, std::vector<Change> changes,
             const QString& text)
        : QUndoCommand(text), m_table(table), m_model(model), m_changes(std::move(changes)) {}
    void redo() override { put(true); }
    void undo() override { put(false); }

private:
    // Writes every change's before or after value in the stored order. Only then does it tell the
    // model, in one call with all the rows, so the views repaint once per step.
    void put(bool after) {
        std::vector<std::size_t> rows;
        for (const Change& c : m_changes) {
            (m_table.*Put)(c.row, after ? c.after : c.before);
            rows.push_back(c.row);
        }
        // The callers build the changes from a map or a set, so each row appears here only once.
        m_model.rowsChanged(rows);
    }
    FolderTable& m_table;
    FolderTableModel& m_model;
    std::vector<Change> m_changes;
};

using RowsCommand = RowsStep<std::optional<RowState>, &FolderTable::setEdits>;
using ReloadCommand = RowsStep<TableRow, &FolderTable::putRow>;

} // namespace

// Edits a cell as its control in the form: a list opens its entries, a number field
// takes no more characters than the form's; Ctrl+Enter sets every selected cell of
// the column to the value typed.
class TableWindow::CellDelegate final : public QStyledItemDelegate {
public:
    // The delegate is parented to the window, so the window owns it and outlives it. That keeps
    // m_window valid.
    CellDelegate(TableWindow& window) : QStyledItemDelegate(&window), m_window(window) {}

    // The editor matches the cell's control in the form. A list column gets a combo box filled
    // with the field's shown entries, a description gets a multi-line editor, and any other column
    // gets a line edit.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        const Column& c = columnAt(index.column());
        QWidget* editor = nullptr;
        if (c.isList()) {
            auto* list = new QComboBox(parent);
            for (const std::string& e : m_window.table().texts().shownEntries(*c.field))
                list->addItem(qt(e));
            editor = list;
        } else if (c.kind == ColumnKind::Description) {
            editor = new QPlainTextEdit(parent);
        } else {
            auto* edit = new QLineEdit(parent);
            // A maxLength of zero or less sets no limit, so the line edit then takes any length.
            if (c.field && c.field->maxLength > 0)
                edit->setMaxLength(c.field->maxLength);
            editor = edit;
        }
        editor->setAccessibleName(qt(c.label));
        // The delegate filters each editor's keys before the editor sees them, which is how Enter
        // and Ctrl+Enter are handled in eventFilter. The const_cast is needed because createEditor
        // is const but installEventFilter takes a non-const object.
        editor->installEventFilter(const_cast<CellDelegate*>(this));
        return editor;
    }

    // The editor starts from the EditRole text, not the text the cell displays.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        const QString text = index.data(Qt::EditRole).toString();
        if (auto* list = qobject_cast<QComboBox*>(editor)) {
            int at = list->findText(text, Qt::MatchExactly);
            // Putting the unlisted text first and selecting it means that confirming without a
            // choice writes the same text back unchanged.
            if (at < 0) { // a stored number with no entry: offered as it is
                list->insertItem(0, text);
                at = 0;
            }
            list->setCurrentIndex(at);
        } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            edit->setText(text);
        } else if (auto* desc = qobject_cast<QPlainTextEdit*>(editor)) {
            desc->setPlainText(text);
        }
    }

    // The model argument is not used. Every edit goes through the window's setCells, so it is
    // checked and becomes one undo step. The index is a proxy index from the view, hence the
    // mapping to a source index.
    void setModelData(QWidget* editor, QAbstractItemModel*,
                      const QModelIndex& index) const override {
        QString text;
        if (auto* list = qobject_cast<QComboBox*>(editor))
            text = list->currentText();
        else if (auto* edit = qobject_cast<QLineEdit*>(editor))
            text = edit->text();
        else if (auto* desc = qobject_cast<QPlainTextEdit*>(editor))
            text = desc->toPlainText();
        const QModelIndex source = m_window.m_proxy->mapToSource(index);
        QModelIndexList cells{source};
        // m_fill is true only during a Ctrl+Enter commit. The value then goes to every selected
        // cell of the edited column, plus the edited cell itself if it was not selected.
        // selectedCells returns source indices, so comparing their columns with source.column() is
        // consistent.
        if (m_fill) {
            cells.clear();
            for (const QModelIndex& i : m_window.selectedCells())
                if (i.column() == source.column())
                    cells << i;
            if (!cells.contains(source))
                cells << source;
        }
        // A failed check has already been shown as an error by setCells, and the table is left
        // unchanged. The result can therefore be dropped here.
        m_window.setCells(cells, text);
    }

protected:
    // Both the ShortcutOverride and the KeyPress are accepted. Accepting the override keeps any
    // shortcut from taking the key first, and the real work is done only on the KeyPress.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* editor = qobject_cast<QWidget*>(watched);
        if (editor &&
            (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool ctrlEnter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                                   (key->modifiers() & Qt::ControlModifier);
            if (ctrlEnter) {
                event->accept();
                if (event->type() == QEvent::KeyPress) {
                    // The view's commit calls setModelData while the signal is being emitted. The
                    // flag is read there and cleared right after, so no later commit fills the
                    // selection.
                    m_fill = true;
                    emit commitData(editor);
                    m_fill = false;
                    emit closeEditor(editor);
                }
                return true;
            }
            // Enter ends the edit and moves down, as in a spreadsheet; it must not reach
            // the table, where Enter opens the row's item in the editor. A description's
            // editor keeps Enter for its line breaks.
            const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                               (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
            if (enter && !qobject_cast<QPlainTextEdit*>(editor)) {
                event->accept();
                if (event->type() == QEvent::KeyPress) {
                    emit commitData(editor);
                    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                    // The move comes after the editor has closed, so the edit has been committed
                    // before the current cell changes.
                    m_window.moveCurrentDown();
                }
                return true;
            }
        }
        // Any other key, and Enter in a description editor, takes Qt's usual handling for the
        // editor.
        return QStyledItemDelegate::eventFilter(watched, event);
    }

private:
    TableWindow& m_window;
    // This flag is set only between the two emits in eventFilter.
    mutable bool m_fill = false;
};

TableWindow::TableWindow(const TableSource& source, SettingsStore& store, UserDialogs& dialogs,
                         TableDialogs& tableDialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), m_store(store), m_dialogs(dialogs),
      m_tableDialogs(tableDialogs) {
    setObjectName(QStringLiteral("tableWindow"));
    // Closing only hides the window and does not delete it. Its life is left to whoever holds it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    {
        // The dialog lives only in this block, so it closes as soon as the table has been read.
        // Because the range starts at 0 to 0, it shows a busy bar until the first callback sets
        // the maximum.
        QProgressDialog progress(QStringLiteral("Reading item files in directory..."), QString(), 0,
                                 0, parent);
        progress.setWindowModality(Qt::WindowModal);
        // The dialog appears only if reading lasts longer than half a second.
        progress.setMinimumDuration(500);
        m_table = std::make_unique<FolderTable>(source, [&](std::size_t done, std::size_t total) {
            // Updates are throttled. For 200 files the bar moves at 64, 128, 192 and 200 (and at 0
            // if the callback reports it).
            if (done % 64 == 0 || done == total) {
                progress.setMaximum(static_cast<int>(total));
                progress.setValue(static_cast<int>(done));
            }
        });
    }
    setWindowTitle(QStringLiteral("Zantor | Table - %1").arg(qt(source.folder)));

    filterField = new QLineEdit(this);
    filterField->setObjectName(QStringLiteral("filterField"));
    filterField->setClearButtonEnabled(true);
    filterField->setPlaceholderText(QStringLiteral("Name, file name, ID or type"));
    auto* filterLabel = new QLabel(QStringLiteral("&Filter:"), this);
    // Alt+F moves the focus to the filter field.
    filterLabel->setBuddy(filterField);
    filterField->setAccessibleName(QStringLiteral("Filter:"));
    columnsButton = new QToolButton(this);
    columnsButton->setObjectName(QStringLiteral("columnsButton"));
    columnsButton->setText(QStringLiteral("&Columns"));
    columnsButton->setAccessibleName(QStringLiteral("Columns"));
    // The menu opens on the first click, with no separate arrow.
    columnsButton->setPopupMode(QToolButton::InstantPopup);
    exportButton = new QPushButton(QStringLiteral("&Export..."), this);
    exportButton->setObjectName(QStringLiteral("exportButton"));
    importButton = new QPushButton(QStringLiteral("&Import..."), this);
    importButton->setObjectName(QStringLiteral("importButton"));
    saveAllButton = new QPushButton(QStringLiteral("Save &all"), this);
    saveAllButton->setObjectName(QStringLiteral("saveAllButton"));
    tableView = new QTableView(this);
    tableView->setObjectName(QStringLiteral("tableView"));
    tableView->setAccessibleName(QStringLiteral("Items"));
    countLabel = new QLabel(this);
    countLabel->setObjectName(QStringLiteral("countLabel"));

    auto* top = new QHBoxLayout;
    top->addWidget(filterLabel);
    top->addWidget(filterField, 1);
    top->addWidget(columnsButton);
    top->addWidget(exportButton);
    top->addWidget(importButton);
    top->addWidget(saveAllButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(tableView, 1);
    layout->addWidget(countLabel);

    m_model = new FolderTableModel(*m_table, this);
    // The model gets the window's setCells, so edits it receives can take the same checked,
    // undoable path as the delegate's.
    m_model->editCells = [this](const QModelIndexList& cells, const QString& text) {
        return setCells(cells, text);
    };
    m_proxy = new FolderTableProxy(this);
    // Without dynamic sorting, the proxy does not re-sort or re-filter by itself when data
    // changes. An edited row therefore stays where it is until the user sorts or filters again.
    m_proxy->setDynamicSortFilter(false);
    m_proxy->setSourceModel(m_model);
    tableView->setModel(m_proxy);
    tableView->setItemDelegate(new CellDelegate(*this));
    tableView->setSortingEnabled(true);
    // A sort column of -1 means no sort: rows keep the table's order until a header is clicked.
    tableView->sortByColumn(-1, Qt::AscendingOrder);
    tableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // As in spreadsheets: F2 or typing edits a cell; a double-click opens the item.
    tableView->setEditTriggers(QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed);
    // Rows are one text line plus a small margin tall.
    tableView->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // Columns can be moved, so a column's visual position can differ from its logical index. Copy,
    // paste and export therefore go through visualIndex and logicalIndex.
    tableView->horizontalHeader()->setSectionsMovable(true);
    // The filter is installed so that Enter on the table opens the row; see eventFilter.
    tableView->installEventFilter(this);

    m_undo = new QUndoStack(this);
    QAction* undo = m_undo->createUndoAction(this, QStringLiteral("&Undo"));
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = m_undo->createRedoAction(this, QStringLiteral("&Redo"));
    // Both Ctrl+Shift+Z and the platform's redo key redo.
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence::Redo});
    auto* save = new QAction(QStringLiteral("Save &all"), this);
    save->setShortcut(QKeySequence::Save);
    // These actions are added to the window itself, so their shortcuts work wherever the focus is
    // inside the window.
    addAction(undo);
    addAction(redo);
    addAction(save);

    // The table's own commands, also in its context menu.
    auto viewAction = [this](const QString& text, const QKeySequence& key, auto slot) {
        auto* a = new QAction(text, tableView);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetShortcut);
        connect(a, &QAction::triggered, this,
                [this, slot] { reportErrors(m_dialogs, this, [this, slot] { (this->*slot)(); }); });
        tableView->addAction(a);
        return a;
    };
    // The action has no shortcut of its own; the label only names the key. A shortcut would
    // compete with the Enter that cell editors take.
    viewAction(QStringLiteral("&Open in the editor\tEnter"), QKeySequence(),
               &TableWindow::openCurrentRow); // Enter: see eventFilter
    viewAction(QStringLiteral("&New item from this row..."), QKeySequence(),
               &TableWindow::newItemFromRow)
        ->setObjectName(QStringLiteral("newItemFromRowAction"));
    // This only opens the editor on the current cell. Pressing Ctrl+Enter there then fills the
    // selection (see CellDelegate).
    viewAction(QStringLiteral("&Set selected cells..."), QKeySequence(Qt::CTRL | Qt::Key_Return),
               &TableWindow::fillSelection);
    viewAction(QStringLiteral("A&dd or multiply..."), QKeySequence(Qt::CTRL | Qt::Key_M),
               &TableWindow::changeNumbers);
    viewAction(QStringLiteral("&Reload rows changed on disk"), QKeySequence(Qt::Key_F5),
               &TableWindow::reloadChangedRows);
    viewAction(QStringLiteral("Compare with &folder..."), QKeySequence(Qt::CTRL | Qt::Key_B),
               &TableWindow::compareWithFolder);
    m_changedOnly = new QAction(QStringLiteral("C&hanged rows only"), tableView);
    m_changedOnly->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B));
    m_changedOnly->setShortcutContext(Qt::WidgetShortcut);
    m_changedOnly->setCheckable(true);
    m_changedOnly->setEnabled(false); // until there is a base to compare with
    connect(m_changedOnly, &QAction::toggled, this, [this](bool only) {
        // A null base turns the changed-only filter off.
        m_proxy->setChangedOnly(only ? m_base.get() : nullptr);
        updateCount();
    });
    tableView->addAction(m_changedOnly);
    viewAction(QStringLiteral("&Copy"), QKeySequence::Copy, &TableWindow::copyCells);
    viewAction(QStringLiteral("&Paste"), QKeySequence::Paste, &TableWindow::pasteCells);
    tableView->setContextMenuPolicy(Qt::ActionsContextMenu);

    connect(filterField, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_proxy->setFilterText(text);
        updateCount();
    });
    connect(tableView, &QTableView::doubleClicked, this,
            [this] { reportErrors(m_dialogs, this, [this] { openCurrentRow(); }); });
    connect(exportButton, &QPushButton::clicked, this,
            [this] { reportErrors(m_dialogs, this, [this] { exportCsv(); }); });
    connect(importButton, &QPushButton::clicked, this,
            [this] { reportErrors(m_dialogs, this, [this] { importCsv(); }); });
    // saveAll shows its own errors, so it is not wrapped in reportErrors.
    connect(saveAllButton, &QPushButton::clicked, this, [this] { saveAll(); });
    connect(save, &QAction::triggered, this, [this] { saveAll(); });
    // Every push, undo and redo changes the stack's index, so the "changed" count stays current.
    connect(m_undo, &QUndoStack::indexChanged, this, &TableWindow::updateCount);

    // The folder is watched as the main window watches its item: replacing a file (as
    // editors and version control do) shows at once; a write in place shows when the
    // window is next activated. A burst of events is looked at once.
    m_diskSettle = new QTimer(this);
    // Each directory event restarts the single-shot timer. A burst of events therefore leads to
    // one lookAtDisk, 200 ms after the last event.
    m_diskSettle->setSingleShot(true);
    m_diskSettle->setInterval(200);
    connect(m_diskSettle, &QTimer::timeout, this, &TableWindow::lookAtDisk);
    m_folderWatch = new QFileSystemWatcher(this);
    // The folder is watched under its resolved path, converted from the UTF-8 text that utf8Of
    // gives.
    m_folderWatch->addPath(QString::fromStdString(utf8Of(resolvePath(source.folder))));
    // qOverload<> picks the start() that takes no argument, since directoryChanged passes a path
    // that the timer must not take as an interval.
    connect(m_folderWatch, &QFileSystemWatcher::directoryChanged, m_diskSettle,
            qOverload<>(&QTimer::start));

    // The menu is built first because setColumnShown, which loadColumnSettings calls, indexes
    // m_columnActions by column.
    buildColumnMenu();
    loadColumnSettings();
    updateCount();
    resize(1000, 600);

    // The notice is parented to the caller's widget, since this window is not shown yet.
    if (!m_table->readProblems().empty()) {
        QStringList lines;
        for (const std::string& p : m_table->readProblems())
            lines << qt(p);
        m_dialogs.showNotice(parent, QStringLiteral("These item files could not be read and are "
                                                    "not in the table:\n") +
                                         lines.join(QLatin1Char('\n')));
    }
}

// Members such as m_table are destroyed before ~QWidget deletes the children. Without these
// explicit deletes, the undo steps, the view and the models would outlive the table they hold
// references to.
TableWindow::~TableWindow() {
    // The views and the steps go before the table they show and change.
    delete m_undo;
    delete tableView;
    delete m_proxy;
    delete m_model;
}

// The menu holds "All columns", then one preset for each item type, then a submenu with one
// checkable action per column. A type whose section has no fields gets no preset.
void TableWindow::buildColumnMenu() {
    m_columnMenu = new QMenu(columnsButton);
    m_columnMenu->addAction(QStringLiteral("&All columns"), this, [this] { showColumnsOf(""); });
    for (const ItemType& t : kItemTypes) {
        if (sectionFields(t.section).empty())
            continue;
        // The type is copied into a std::string so the menu's lambda owns its own copy.
        const std::string type(t.name);
        m_columnMenu->addAction(columnsCaption(t.name), this,
                                [this, type] { showColumnsOf(type); });
    }
    QMenu* each = m_columnMenu->addMenu(QStringLiteral("&Show column"));
    for (std::size_t c = 0; c < tableColumns().size(); ++c) {
        // The column's header, as the table heads it; the CSV name in the tip.
        QAction* a = each->addAction(qt(columnHeader(static_cast<int>(c))));
        a->setToolTip(qt(tableColumns()[c].key));
        a->setCheckable(true);
        // Every column starts as shown; loadColumnSettings may hide some afterwards.
        a->setChecked(true);
        // A toggle by the user shows or hides the column and stores the settings at once.
        connect(a, &QAction::toggled, this, [this, c](bool on) {
            setColumnShown(static_cast<int>(c), on);
            storeColumnSettings();
        });
        // Each action's position here equals its column index; setColumnShown relies on that.
        m_columnActions.push_back(a);
    }
    columnsButton->setMenu(m_columnMenu);
}

// Keeps the view and the column's menu check in step. The signal is blocked so that setting the
// check does not re-enter the toggled handler and store the settings again.
void TableWindow::setColumnShown(int column, bool shown) {
    tableView->setColumnHidden(column, !shown);
    QAction* a = m_columnActions[static_cast<std::size_t>(column)];
    if (a->isChecked() != shown) {
        const QSignalBlocker block(a);
        a->setChecked(shown);
    }
}

// An empty type name shows every column. Otherwise only the columns that apply to the type are
// shown. The proxy is given the same name as its type filter, and the count is redrawn because the
// number of shown rows can change.
void TableWindow::showColumnsOf(const std::string& typeName) {
    for (std::size_t c = 0; c < tableColumns().size(); ++c) {
        const Column& col = tableColumns()[c];
        setColumnShown(static_cast<int>(c), typeName.empty() || col.appliesTo(typeName));
    }
    storeColumnSettings();
    // A type's columns with that type's rows: the other rows would show only grey cells.
    m_proxy->setTypeFilter(typeName);
    updateCount();
}

// An unknown key gives -1, and that counts as not shown.
bool TableWindow::columnShown(std::string_view key) const {
    const int c = columnIndex(key);
    return c >= 0 && !tableView->isColumnHidden(c);
}

// If nothing is stored, all columns stay shown at their default widths. A stored list shows
// exactly the listed columns.
void TableWindow::loadColumnSettings() {
    std::string shown;
    std::string widths;
    // An error while reading leaves both texts empty, or only the one read before the error.
    try {
        if (m_store.OpenKey(tableSettingsKey(), false)) {
            if (m_store.ValueExists(kShownColumnsValue))
                shown = m_store.ReadString(kShownColumnsValue);
            if (m_store.ValueExists(kWidthsValue))
                widths = m_store.ReadString(kWidthsValue);
        }
    } catch (const std::exception&) {
        // A value of another type: the columns start as they are.
    }
    // The key is closed even when OpenKey failed or a read threw.
    m_store.CloseKey();
    // A stored key with an empty list hides every column, since no key matches.
    // storeColumnSettings writes exactly that when every column is hidden.
    if (!shown.empty() || m_store.KeyExists(tableSettingsKey())) {
        std::set<std::string> keys;
        for (const QString& k : qt(shown).split(QLatin1Char(','), Qt::SkipEmptyParts))
            keys.insert(k.toStdString());
        for (std::size_t c = 0; c < tableColumns().size(); ++c)
            setColumnShown(static_cast<int>(c), keys.count(std::string(tableColumns()[c].key)) > 0);
    }
    // Each pair must split into exactly two parts with a positive integer width and a known key.
    // For example, "k=120" sets column k to 120 pixels, while "k", "k=abc" and "k=0" are skipped.
    for (const QString& pair : qt(widths).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const auto parts = pair.split(QLatin1Char('='));
        bool ok = false;
        const int w = parts.size() == 2 ? parts[1].toInt(&ok) : 0;
        const int c = parts.size() == 2 ? columnIndex(parts[0].toStdString()) : -1;
        if (ok && c >= 0 && w > 0)
            tableView->setColumnWidth(c, w);
    }
}

// Called on each column toggle and at close. An error opening or writing the key is shown by
// reportErrors, and the view is unaffected.
void TableWindow::storeColumnSettings() {
    QStringList shown;
    QStringList widths;
    for (std::size_t c = 0; c < tableColumns().size(); ++c) {
        const QString key = qt(tableColumns()[c].key);
        if (!tableView->isColumnHidden(static_cast<int>(c))) {
            shown << key;
            // Widths are written for shown columns only, in the form "key=width".
            widths << QStringLiteral("%1=%2").arg(key).arg(
                tableView->columnWidth(static_cast<int>(c)));
        }
    }
    reportErrors(m_dialogs, this, [&] {
        if (!m_store.OpenKey(tableSettingsKey(), true))
            throw Error(failedToSetDataMessage(kShownColumnsValue));
        m_store.WriteString(kShownColumnsValue, shown.join(QLatin1Char(',')).toStdString());
        m_store.WriteString(kWidthsValue, widths.join(QLatin1Char(',')).toStdString());
        m_store.CloseKey();
    });
}

// For example: "12 of 40 items shown; 3 changed. 2 changed on disk (F5 reloads)." The on-disk
// count walks every row on each call.
void TableWindow::updateCount() {
    std::size_t onDisk = 0;
    for (std::size_t r = 0; r < m_table->rowCount(); ++r)
        onDisk += m_table->row(r).disk != DiskChange::Same ? 1 : 0;
    QString text = QStringLiteral("%1 of %2 items shown; %3 changed.")
                       .arg(m_proxy->rowCount())
                       .arg(m_table->rowCount())
                       .arg(m_table->changedRowCount());
    if (onDisk > 0)
        text += QStringLiteral(" %1 changed on disk (F5 reloads).").arg(onDisk);
    countLabel->setText(text);
}

// Activation also starts the settle timer. This catches a file written in place, which the
// directory watcher does not report.
void TableWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_diskSettle->start();
    QWidget::changeEvent(event);
}

void TableWindow::lookAtDisk() {
    // Only the rows whose disk mark changed are returned, so only those are repainted.
    const std::vector<std::size_t> marked = m_table->lookAtDisk();
    if (marked.empty())
        return;
    m_model->rowsChanged(marked);
    updateCount();
}

// Rows are first marked against the disk again. The selected rows whose files changed are
// reloaded; with none of those selected, every row changed on disk is reloaded. A std::set keeps
// each row once, even with several of its cells selected.
void TableWindow::reloadChangedRows() {
    lookAtDisk();
    std::set<std::size_t> rows;
    for (const QModelIndex& i : selectedCells())
        if (m_table->row(static_cast<std::size_t>(i.row())).disk != DiskChange::Same)
            rows.insert(static_cast<std::size_t>(i.row()));
    if (rows.empty())
        for (std::size_t r = 0; r < m_table->rowCount(); ++r)
            if (m_table->row(r).disk != DiskChange::Same)
                rows.insert(r);
    if (rows.empty()) {
        m_dialogs.showNotice(this, QStringLiteral("No row's file changed on disk."));
        return;
    }
    bool keep = true;
    const auto edited = std::count_if(rows.begin(), rows.end(),
                                      [&](std::size_t r) { return m_table->rowChanged(r); });
    // The buttons map to 0 = keep, 1 = drop and 2 = cancel, and 0 is the default.
    if (edited > 0) {
        // Enter keeps the edits; either answer can be undone.
        const int answer = m_dialogs.choose(
            this, QMessageBox::Question, QStringLiteral("Reload from disk"),
            QStringLiteral("%1 of the rows to reload hold your edits.\n\nKeep your edits over "
                           "what the files hold now, or drop them?")
                .arg(edited),
            {QStringLiteral("Keep my edits"), QStringLiteral("Drop my edits"),
             QStringLiteral("Cancel")},
            0);
        if (answer == 2)
            return;
        keep = answer == 0;
    }
    std::vector<ReloadCommand::Change> changes;
    QStringList failed;
    for (const std::size_t r : rows) {
        // A full copy of the row is taken before the reload, so undo can put it back.
        TableRow before = m_table->row(r);
        try {
            m_table->reloadRow(r, keep);
        } catch (const std::exception& e) {
            // A file that cannot be read again is listed and skipped. The other rows still reload.
            failed << qt(before.fileName + ": " + e.what());
            continue;
        }
        changes.push_back({r, std::move(before), m_table->row(r)});
    }
    // The rows are already reloaded here. Pushing runs redo, which puts the same reloaded rows
    // again, so the step only records them for undo.
    if (!changes.empty())
        m_undo->push(new ReloadCommand(*m_table, *m_model, std::move(changes),
                                       QStringLiteral("Reload from disk")));
    updateCount();
    if (!failed.isEmpty())
        m_dialogs.showError(this, QStringLiteral("These files could not be read again:\n") +
                                      failed.join(QLatin1Char('\n')));
}

// Returns one source index per selected cell, in the selection model's order rather than sorted.
QModelIndexList TableWindow::selectedCells() const {
    QModelIndexList cells;
    for (const QModelIndex& i : tableView->selectionModel()->selectedIndexes())
        cells << m_proxy->mapToSource(i);
    return cells;
}

bool TableWindow::setCells(const QModelIndexList& cells, const QString& text) {
    std::vector<std::pair<QModelIndex, QString>> texts;
    for (const QModelIndex& i : cells)
        texts.emplace_back(i, text);
    // The undo text is "Edit" for one cell and, for example, "Set 3 cells" for three.
    return setCellTexts(texts, cells.size() == 1
                                   ? QStringLiteral("Edit")
                                   : QStringLiteral("Set %1 cells").arg(cells.size()));
}

// All or nothing: either every cell passes withCell and one undo step applies them all, or an
// error is shown, nothing changes, and the result is false.
bool TableWindow::setCellTexts(const std::vector<std::pair<QModelIndex, QString>>& cells,
                               const QString& what) {
    // Every cell is checked, in row order, before any is set.
    std::map<std::size_t, RowState> states;
    QStringList problems;
    for (const auto& [index, text] : cells) {
        const auto r = static_cast<std::size_t>(index.row());
        auto it = states.find(r);
        if (it == states.end())
            it = states.emplace(r, m_table->row(r).edited()).first;
        try {
            it->second = m_table->withCell(r, it->second, index.column(), text.toStdString());
        } catch (const std::exception& e) {
            // Named as an import names its cells: the table row, its file, the header.
            problems << QStringLiteral("table row %1 (%2), %3: %4")
                            .arg(r + 1)
                            .arg(qt(m_table->row(r).fileName),
                                 QString::fromStdString(columnHeader(index.column())),
                                 QString::fromUtf8(e.what()));
        }
    }
    if (!problems.isEmpty()) {
        // One cell typed needs no name; a cell of a paste or of a bulk edit does.
        m_dialogs.showError(this, cells.size() == 1
                                      ? problems.front().section(QStringLiteral(": "), 1)
                                      : QStringLiteral("Nothing was changed:\n") +
                                            problems.join(QLatin1Char('\n')));
        return false;
    }
    applyStates({states.begin(), states.end()}, what);
    return true;
}

// Each change records the row's current edits as before and the new state as after. Nothing is
// written until the push, whose redo applies it. With no states, no step is pushed.
void TableWindow::applyStates(std::vector<std::pair<std::size_t, RowState>> states,
                              const QString& what) {
    std::vector<RowsCommand::Change> changes;
    for (auto& [r, state] : states) {
        RowsCommand::Change c{r, m_table->row(r).edits, std::move(state)};
        changes.push_back(std::move(c));
    }
    if (!changes.empty())
        m_undo->push(new RowsCommand(*m_table, *m_model, std::move(changes), what));
    updateCount();
}

void TableWindow::moveCurrentDown() {
    const QModelIndex current = tableView->currentIndex();
    // The sibling is taken in the proxy, so the move is to the next row as shown. Past the last
    // row it is invalid, and the current cell stays put.
    const QModelIndex below = current.sibling(current.row() + 1, current.column());
    if (below.isValid())
        tableView->setCurrentIndex(below);
}

// Without a current row it does nothing. Otherwise it emits the row's full path; opening it is
// left to whoever receives the signal.
void TableWindow::openCurrentRow() {
    const QModelIndex current = m_proxy->mapToSource(tableView->currentIndex());
    if (!current.isValid())
        return;
    const TableRow& row = m_table->row(static_cast<std::size_t>(current.row()));
    emit openRequested(joinPath(m_table->source().folder, row.fileName));
}

void TableWindow::newItemFromRow() {
    const QModelIndex current = m_proxy->mapToSource(tableView->currentIndex());
    if (!current.isValid())
        throw Error("Choose the row of the item to make the new one from");
    const auto r = static_cast<std::size_t>(current.row());
    // The copy is of the row as shown, its unsaved edits included; the row keeps them.
    const std::string made = newItemFrom(
        m_dialogs, this, m_table->source().paths,
        joinPath(m_table->source().folder, m_table->row(r).fileName), m_table->patchOf(r));
    // An empty path means no item was made, so nothing is added or opened.
    if (made.empty())
        return;
    // Made in this folder (the dialog may have been steered elsewhere): a row of its own,
    // selected, so that it can be balanced at once.
    if (std::optional<TableRow> added = m_table->readNewRow(made)) {
        // The new row goes at the end of the model.
        const int r = m_model->appendRow(std::move(*added));
        const QModelIndex shown = m_proxy->mapFromSource(m_model->index(r, 0));
        // The filter may hide the new row, and then the selection is left as it was.
        if (shown.isValid())
            tableView->setCurrentIndex(shown);
        updateCount();
    }
    // The new item is opened whether or not it joined the table.
    emit openRequested(made);
}

void TableWindow::fillSelection() {
    const QModelIndex current = tableView->currentIndex();
    // This only starts an edit, and only on an editable cell. The value is filled into the
    // selection when the user confirms with Ctrl+Enter.
    if (current.isValid() && (current.flags() & Qt::ItemIsEditable))
        tableView->edit(current);
}

void TableWindow::changeNumbers() {
    const QModelIndex current = m_proxy->mapToSource(tableView->currentIndex());
    if (!current.isValid())
        return;
    // Only the current cell's column counts. Selected cells in other columns are ignored, as are
    // selected cells that are not editable.
    const Column& col = columnAt(current.column());
    if (!col.isNumber())
        throw Error("Add and multiply work on number columns; " + columnHeader(current.column()) +
                    " is not one");
    QModelIndexList cells;
    for (const QModelIndex& i : selectedCells())
        if (i.column() == current.column() &&
            m_table->editable(static_cast<std::size_t>(i.row()), i.column()))
            cells << i;
    if (cells.isEmpty())
        return;
    const auto change = m_tableDialogs.askNumberChange(this, qt(columnHeader(current.column())),
                                                       static_cast<int>(cells.size()));
    if (!change)
        return;
    std::vector<std::pair<QModelIndex, QString>> texts;
    QStringList problems;
    for (const QModelIndex& i : cells) {
        const std::string now = m_table->cell(static_cast<std::size_t>(i.row()), i.column());
        try {
            // A multiply uses the value as given. An add converts it to std::int64_t first, which
            // drops any fraction toward zero, so 2.9 adds 2.
            texts.emplace_back(
                i,
                qt(change->multiply ? multiplyNumber(now, change->value)
                                    : addToNumber(now, static_cast<std::int64_t>(change->value))));
        } catch (const std::exception& e) {
            problems << QStringLiteral("%1, %2: %3")
                            .arg(qt(m_table->row(static_cast<std::size_t>(i.row())).fileName),
                                 qt(col.key), QString::fromUtf8(e.what()));
        }
    }
    // All new texts are worked out before any is set, so one failing cell changes nothing.
    if (!problems.isEmpty())
        throw Error(("Nothing was changed:\n" + problems.join(QLatin1Char('\n'))).toStdString());
    // The texts go through the same cell checks as typing and become one undo step.
    setCellTexts(texts, change->multiply ? QStringLiteral("Multiply") : QStringLiteral("Add"));
}

// Copies the selection as tab-separated lines that spreadsheets paste. The text is the displayed
// data of the view's cells, and the columns are in the order the headers show them.
void TableWindow::copyCells() {
    const QModelIndexList selected = tableView->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    // The block the selection spans, in the view's order of rows and columns.
    std::set<int> rows;
    std::set<int> visual;
    std::set<std::pair<int, int>> chosen;
    for (const QModelIndex& i : selected) {
        rows.insert(i.row());
        const int v = tableView->horizontalHeader()->visualIndex(i.column());
        visual.insert(v);
        // Rows are kept as proxy rows and columns as visual positions, so the block follows what
        // the view shows.
        chosen.emplace(i.row(), v);
    }
    std::string text;
    for (const int r : rows) {
        CsvRecord record;
        for (const int v : visual) {
            const int c = tableView->horizontalHeader()->logicalIndex(v);
            // A gap in the selection gives an empty field, keeping the block rectangular. For
            // example, selecting row 0 at visual column 1 and row 2 at visual column 3 gives two
            // lines of two fields each. Row 1 is not selected, so it is left out.
            record.push_back(chosen.count({r, v})
                                 ? m_proxy->index(r, c).data().toString().toStdString()
                                 : std::string());
        }
        text += csvRecord(record, '\t', "\n");
    }
    QApplication::clipboard()->setText(QString::fromStdString(text));
}

// Pasting starts at the current cell. Line i goes to the i-th view row below it, and field j to
// the j-th shown column from the current one on.
void TableWindow::pasteCells() {
    const QModelIndex current = tableView->currentIndex();
    if (!current.isValid())
        return;
    const std::string text = QApplication::clipboard()->text().toStdString();
    const CsvTable block = readCsv(text, '\t');
    // Columns from the current one on, in the view's order, hidden ones passed over.
    std::vector<int> columns;
    auto* header = tableView->horizontalHeader();
    for (int v = header->visualIndex(current.column()); v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        if (!tableView->isColumnHidden(c))
            columns.push_back(c);
    }
    std::vector<std::pair<QModelIndex, QString>> cells;
    for (std::size_t i = 0; i < block.size(); ++i) {
        const int row = current.row() + static_cast<int>(i);
        // The check is made before any cell is set. For example, from view row 8 of 10, a
        // three-line block reaches row 10 and is refused whole.
        if (row >= m_proxy->rowCount() || block[i].size() > columns.size())
            throw Error("The pasted block does not fit into the table from the current cell on");
        for (std::size_t j = 0; j < block[i].size(); ++j)
            cells.emplace_back(m_proxy->mapToSource(m_proxy->index(row, columns[j])),
                               QString::fromStdString(block[i][j]));
    }
    // All the pasted cells are checked and set together as one "Paste" step.
    setCellTexts(cells, QStringLiteral("Paste"));
}

void TableWindow::setBase(const std::string& folder) {
    // The comparison is built before anything is switched over. If building it throws, the old
    // base stays in use.
    auto base = std::make_unique<BaseComparison>(*m_table, folder);
    // The order matters: the proxy and the model stop pointing at the old base before the move
    // below frees it.
    m_proxy->setChangedOnly(nullptr);
    m_model->setBase(base.get());
    m_base = std::move(base);
    m_changedOnly->setEnabled(true);
    // If "changed rows only" was already on, it goes on again against the new base.
    if (m_changedOnly->isChecked())
        m_proxy->setChangedOnly(m_base.get());
    setWindowTitle(QStringLiteral("Zantor | Table - %1 (base: %2)")
                       .arg(qt(m_table->source().folder), qt(folder)));
    updateCount();
}

void TableWindow::compareWithFolder() {
    const QString folder =
        m_dialogs.chooseFolder(this, qt(m_table->source().folder),
                               QStringLiteral("Compare with the items of the folder:"));
    // An empty folder means the choice was cancelled.
    if (!folder.isEmpty())
        setBase(folder.toStdString());
}

void TableWindow::exportCsv() {
    const QString path = m_dialogs.chooseSaveFile(
        this, qt(m_table->source().folder), QStringLiteral("items.csv"),
        {QStringLiteral("CSV files (*.csv)"), QStringLiteral("All files (*)")});
    if (path.isEmpty())
        return;
    // The export takes the shown columns in the view's visual order.
    std::vector<int> columns;
    auto* header = tableView->horizontalHeader();
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        if (!tableView->isColumnHidden(c))
            columns.push_back(c);
    }
    // It takes the rows the view shows, in their shown order after filtering and sorting, as table
    // row indices.
    std::vector<std::size_t> rows;
    for (int r = 0; r < m_proxy->rowCount(); ++r)
        rows.push_back(static_cast<std::size_t>(m_proxy->mapToSource(m_proxy->index(r, 0)).row()));
    // Against a base, a change list: the base's value beside each cell that differs.
    const std::string csv = m_base ? zantor::exportCsv(*m_table, columns, rows, *m_base)
                                   : zantor::exportCsv(*m_table, columns, rows);
    // The file is written through writeFileAtomic.
    writeFileAtomic(path.toStdString(), csv.data(), csv.size());
}

void TableWindow::importCsv() {
    const QString path = m_tableDialogs.chooseOpenFile(
        this, qt(m_table->source().folder),
        {QStringLiteral("CSV files (*.csv)"), QStringLiteral("All files (*)")});
    if (path.isEmpty())
        return;
    const Bytes bytes = readCsvFile(path.toStdString());
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The plan works out every change and every problem without touching the table. Only
    // applyStates below changes anything.
    ImportPlan plan = planImport(*m_table, text);
    // What a spreadsheet saves as "ANSI" on Windows: read in that code page when asked.
    if (plan.notUtf8) {
        // When the text is not UTF-8, the plan's first problem message is shown and the user is
        // asked before re-reading. Declining imports nothing.
        if (m_dialogs.ask(this, QMessageBox::Question, QStringLiteral("Import"),
                          qt(plan.problems.front().message) +
                              QStringLiteral("\n\nRead the file as %1?")
                                  .arg(qt(codePageName(m_table->texts().codePage().page()))),
                          QMessageBox::Yes | QMessageBox::Cancel,
                          QMessageBox::Yes) != QMessageBox::Yes)
            return;
        // The same bytes are planned again as Windows-1252.
        plan = planImport(*m_table, text, {CsvEncoding::Windows1252});
    }
    if (!plan.ok()) {
        QStringList lines;
        for (const ImportProblem& p : plan.problems)
            lines << qt(p.text());
        // The plan lists only some of its problems. The remainder are summed up as, for example,
        // "... and 7 more".
        if (plan.unlistedProblems > 0)
            lines << QStringLiteral("... and %1 more").arg(plan.unlistedProblems);
        m_dialogs.showError(this,
                            QStringLiteral("Nothing was imported; %1 %2:\n")
                                    .arg(plan.problemCount())
                                    .arg(plan.problemCount() == 1 ? QStringLiteral("problem")
                                                                  : QStringLiteral("problems")) +
                                lines.join(QLatin1Char('\n')));
        return;
    }
    // The separator and the warnings first, as zantor-cli prints them.
    QStringList lines;
    for (const std::string& note : plan.notes())
        lines << qt(note);
    // A file that matches the table adds no undo step; only its notes are shown.
    if (plan.changes.empty()) {
        m_dialogs.showNotice(this, lines.join(QLatin1Char('\n')) +
                                       QStringLiteral("\nThe file changes nothing in the table."));
        return;
    }
    for (const ImportChange& c : plan.changes)
        lines << qt(c.text());
    if (!m_tableDialogs.confirmImport(this, lines))
        return;
    // The whole import becomes a single "Import" step, so one undo takes it back.
    applyStates(std::move(plan.states), QStringLiteral("Import"));
}

// Returns true only when nothing threw and no file failed; closeEvent relies on that result. If
// saveAll threw, report keeps its default value.
bool TableWindow::saveAll() {
    FolderTable::SaveReport report;
    const bool ok = reportErrors(m_dialogs, this, [&] { report = m_table->saveAll(); });
    // The whole model is refreshed even after an error, since files saved before it changed their
    // rows' state.
    m_model->allChanged();
    if (!report.saved.empty()) {
        m_undo->clear(); // the steps before were taken against what the files held then
        std::vector<std::string> paths;
        for (const std::string& file : report.saved)
            paths.push_back(joinPath(m_table->source().folder, file));
        // The paths are full: folder joined with each saved file name.
        emit itemsSaved(paths);
    }
    updateCount();
    if (!ok)
        return false;
    if (!report.failed.empty()) {
        QStringList lines;
        for (const auto& [file, message] : report.failed)
            lines << QStringLiteral("%1: %2").arg(qt(file), qt(message));
        m_dialogs.showError(this, QStringLiteral("These items could not be saved; their changes "
                                                 "are still in the table:\n") +
                                      lines.join(QLatin1Char('\n')));
        return false;
    }
    return true;
}

// The column settings are stored first, so they are kept even if the close is cancelled. "No"
// closes without saving, "Cancel" keeps the window, and "Yes" closes only if every item saved.
void TableWindow::closeEvent(QCloseEvent* event) {
    storeColumnSettings();
    const std::size_t changed = m_table->changedRowCount();
    if (changed == 0) {
        event->accept();
        return;
    }
    const auto answer = m_dialogs.ask(
        this, QMessageBox::Warning, QStringLiteral("Warning"),
        QStringLiteral("%1 items in the table have changes that are not saved. Save them?")
            .arg(changed),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer == QMessageBox::Cancel || (answer == QMessageBox::Yes && !saveAll()))
        event->ignore();
    else
        event->accept();
}

// Only the table's own key presses reach this branch. A cell editor's Enter is taken by the
// delegate's filter first, and Ctrl+Enter is left to the view's shortcut.
bool TableWindow::eventFilter(QObject* watched, QEvent* event) {
    // Enter on a row (not in a cell's editor, which takes its own Enter) opens the item.
    if (watched == tableView && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            reportErrors(m_dialogs, this, [this] { openCurrentRow(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zantor
