// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "table/base_table.h"
#include "table/folder_table.h"

#include <QModelIndexList>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QToolButton;
class QFileSystemWatcher;
class QTimer;
class QUndoStack;

namespace zantor {

class BaseComparison;
class FolderTableModel;
class FolderTableProxy;
class SettingsStore;
class TableDialogs;
class UserDialogs;

// A whole folder of items as one table: sort, filter, choose columns, edit many
// cells at once, copy and paste with spreadsheets, CSV out and in, Save all.
class TableWindow final : public QWidget {
    Q_OBJECT
public:
    /// Reads the folder (with a progress dialog on long reads). Throws Error when
    /// pro_item.msg cannot be read.
    TableWindow(const TableSource& source, SettingsStore& store, UserDialogs& dialogs,
                TableDialogs& tableDialogs, QWidget* parent = nullptr);
    TableWindow(const TableWindow&) = delete;
    TableWindow& operator=(const TableWindow&) = delete;
    ~TableWindow() override;

    FolderTable& table() { return *m_table; }
    QUndoStack* undoStack() const { return m_undo; }

    /// Shows only the columns and the rows of items of the type ("" for every column
    /// and row), as the column chooser's presets do.
    void showColumnsOf(const std::string& typeName);
    /// Whether a column (by key) is shown.
    bool columnShown(std::string_view key) const;

    /// Compares the table with the items of the same file names in `folder`: the cells
    /// that differ are marked, with the base value in their tooltip, and rows it lacks
    /// are marked as new. Throws Error as the base folder is read.
    void setBase(const std::string& folder);
    const BaseComparison* base() const { return m_base.get(); }

    /// Sets cells (source model indexes) as typed into the form: all or none.
    bool setCells(const QModelIndexList& cells, const QString& text);
    /// Sets several cells to their own texts in one step: all or none.
    bool setCellTexts(const std::vector<std::pair<QModelIndex, QString>>& cells,
                      const QString& what);

signals:
    /// The user asked to open an item file in the editor.
    void openRequested(const std::string& path);
    /// Save all wrote these item files.
    void itemsSaved(const std::vector<std::string>& paths);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QLineEdit* filterField = nullptr;
    QToolButton* columnsButton = nullptr;
    QPushButton* exportButton = nullptr;
    QPushButton* importButton = nullptr;
    QPushButton* saveAllButton = nullptr;
    QTableView* tableView = nullptr;
    QLabel* countLabel = nullptr;

    class CellDelegate;

    void buildColumnMenu();
    void setColumnShown(int column, bool shown);
    void loadColumnSettings();
    void storeColumnSettings();
    void updateCount();
    /// Source indexes of the selected cells, in view order.
    QModelIndexList selectedCells() const;
    void openCurrentRow();
    /// "New item from this row": a copy of the row's item file with free numbers, written
    /// and then opened in the editor.
    void newItemFromRow();
    /// The cell below the current one becomes current, as Enter moves in a spreadsheet.
    void moveCurrentDown();
    void fillSelection();
    void changeNumbers();
    void copyCells();
    void pasteCells();
    void compareWithFolder();
    void exportCsv();
    void importCsv();
    /// Save all; false when a file failed or the user must look again.
    bool saveAll();
    /// Marks the rows whose files changed on disk since the table read them.
    void lookAtDisk();
    /// Reads the selected rows' files again (every row marked as changed on disk when
    /// none of the selected is), asking whether to keep the user's edits in them.
    void reloadChangedRows();
    /// Puts new row states in as one undoable step.
    void applyStates(std::vector<std::pair<std::size_t, RowState>> states, const QString& what);

    SettingsStore& m_store;
    UserDialogs& m_dialogs;
    TableDialogs& m_tableDialogs;
    std::unique_ptr<FolderTable> m_table;
    std::unique_ptr<BaseComparison> m_base;
    QAction* m_changedOnly = nullptr;
    FolderTableModel* m_model = nullptr;
    FolderTableProxy* m_proxy = nullptr;
    QUndoStack* m_undo = nullptr;
    QMenu* m_columnMenu = nullptr;
    QFileSystemWatcher* m_folderWatch = nullptr;
    QTimer* m_diskSettle = nullptr;
    std::vector<QAction*> m_columnActions;
};

} // namespace zantor
