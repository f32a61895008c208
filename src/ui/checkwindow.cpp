// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/checkwindow.h"

#include "common/files.h"
#include "record/controls.h"
#include "record/fields.h"
#include "ui/look.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <array>

namespace zantor {

namespace {

// Column indices into findingsTable; their order must match the five header labels set in the
// constructor, and only SeverityColumn carries the row's finding index in Qt::UserRole.
enum Column { SeverityColumn, FileColumn, FieldColumn, MessageColumn, RuleColumn };

// The filter's entries: every finding, or those of one severity.
constexpr std::array<const char*, 4> kFilterEntries{"All findings", "Errors", "Warnings", "Notes"};

// Severities sort by weight, errors first, not by their names.
class SeverityItem final : public QTableWidgetItem {
public:
    // The shown text is the severity's name, while m_rank keeps the enum's integer value, which
    // alone decides the order between two SeverityItems.
    explicit SeverityItem(Severity s)
        : QTableWidgetItem(QString::fromUtf8(severityName(s).data(),
                                             static_cast<qsizetype>(severityName(s).size()))),
          m_rank(static_cast<int>(s)) {}
    // Against another SeverityItem the ranks are compared; against any other item type it falls
    // back to the base class's text comparison.
    bool operator<(const QTableWidgetItem& other) const override {
        const auto* o = dynamic_cast<const SeverityItem*>(&other);
        return o ? m_rank < o->m_rank : QTableWidgetItem::operator<(other);
    }

private:
    int m_rank;
};

// Data and size are passed together, so the conversion does not depend on a terminating null and
// takes only the view's own characters.
QString text(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The field as the editor labels it; the control's name where no field table has it.
QString fieldCaption(const std::string& control) {
    // The description control gets its caption here, before the field table is consulted; a
    // control the table does not know shows its raw name.
    if (control == ctl::descField)
        return QStringLiteral("Description");
    const Field* f = fieldByControl(control);
    if (!f)
        return text(control);
    return text(fieldName(*f));
}

// Clears only the editable flag and returns the same pointer, so a new item can be wrapped inline
// inside setItem.
QTableWidgetItem* readOnly(QTableWidgetItem* item) {
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

// The request function is only stored here; nothing is checked until checkNow runs, so the table
// starts empty.
CheckWindow::CheckWindow(std::function<CheckRequest()> request, QWidget* parent)
    : QWidget(parent, Qt::Window), m_request(std::move(request)) {
    setObjectName(QStringLiteral("checkWindow"));
    setWindowTitle(QStringLiteral("Check folder"));
    applyLook(this);

    auto* filterLabel = new QLabel(QStringLiteral("&Show:"), this);
    severityFilter = new QComboBox(this);
    severityFilter->setObjectName(QStringLiteral("severityFilter"));
    // Combo indices follow kFilterEntries: index 0 shows every finding, and applyFilter maps
    // indices 1 to 3 to severities by subtracting one.
    for (const char* entry : kFilterEntries)
        severityFilter->addItem(QString::fromLatin1(entry));
    filterLabel->setBuddy(severityFilter);
    severityFilter->setAccessibleName(QStringLiteral("Show"));
    summaryLabel = new QLabel(this);
    summaryLabel->setObjectName(QStringLiteral("summaryLabel"));

    findingsTable = new QTableWidget(0, 5, this);
    findingsTable->setObjectName(QStringLiteral("findingsTable"));
    findingsTable->setAccessibleName(QStringLiteral("Findings"));
    findingsTable->setHorizontalHeaderLabels({QStringLiteral("Severity"), QStringLiteral("File"),
                                              QStringLiteral("Field"), QStringLiteral("Message"),
                                              QStringLiteral("Rule")});
    findingsTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    findingsTable->setSelectionMode(QAbstractItemView::SingleSelection);
    findingsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    findingsTable->verticalHeader()->hide();
    // Only Message stretches to take the spare width; File is sized to its contents after each
    // fill.
    findingsTable->horizontalHeader()->setSectionResizeMode(MessageColumn, QHeaderView::Stretch);
    findingsTable->setWordWrap(false);

    checkAgainButton = new QPushButton(QStringLiteral("Check &again"), this);
    checkAgainButton->setObjectName(QStringLiteral("checkAgainButton"));
    closeButton = new QPushButton(QStringLiteral("&Close"), this);
    closeButton->setObjectName(QStringLiteral("closeCheckButton"));

    auto* top = new QHBoxLayout;
    top->addWidget(filterLabel);
    top->addWidget(severityFilter);
    top->addStretch(1);
    top->addWidget(summaryLabel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(checkAgainButton);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(findingsTable, 1);
    layout->addLayout(buttons);
    resize(760, 420);

    // Changing the filter only hides or shows existing rows; it never reruns the check.
    connect(severityFilter, &QComboBox::currentIndexChanged, this, [this] { applyFilter(); });
    connect(checkAgainButton, &QPushButton::clicked, this, [this] { checkNow(); });
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    // The clicked column is ignored: a double click anywhere in a row opens that row's finding.
    connect(findingsTable, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { openRow(row); });
}

// m_request is called anew on each run, so "Check again" picks up a folder changed since the last
// run.
void CheckWindow::checkNow() {
    // A large folder takes a moment; the check itself never asks anything.
    const CheckRequest request = m_request();
    const QString folder = text(utf8Of(resolvePath(request.itemFolder)));
    setWindowTitle(QStringLiteral("Check folder - ") + folder);
    // The wait cursor is restored after the try block, so it is restored both after a normal run
    // and after a caught std::exception.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    std::string failure;
    try {
        // The folder may have gone since the last run ("Check again").
        if (!request.itemFolder.empty())
            requireFolder(request.itemFolder);
        m_findings = checkFolder(request);
    } catch (const std::exception& e) {
        // On failure the previous findings are dropped, so the table never shows stale rows next
        // to the error text.
        m_findings.clear();
        failure = e.what();
    }
    QGuiApplication::restoreOverrideCursor();
    // fill runs in both cases; after a failure it empties the table, and the failure text then
    // replaces the summary it wrote.
    fill();
    if (!failure.empty())
        summaryLabel->setText(text(failure));
}

void CheckWindow::fill() {
    // With sorting on, QTableWidget can move a row as soon as a sortable item is set, so later
    // setItem calls for the same row index would land in another row; sorting stays off until
    // every row is filled.
    findingsTable->setSortingEnabled(false);
    findingsTable->clearContents();
    findingsTable->setRowCount(static_cast<int>(m_findings.size()));
    for (std::size_t i = 0; i < m_findings.size(); ++i) {
        const Finding& f = m_findings[i];
        const int row = static_cast<int>(i);
        // Each finding's rule is dereferenced here and again in applyFilter, so a finding without
        // a rule cannot be shown.
        auto* severity = new SeverityItem(f.rule->severity);
        severity->setData(Qt::UserRole, row); // the finding behind the row, after sorting
        findingsTable->setItem(row, SeverityColumn, readOnly(severity));
        findingsTable->setItem(row, FileColumn, readOnly(new QTableWidgetItem(text(f.file))));
        // Findings without a control get an empty caption; the tooltip keeps the raw control name
        // so the caption can be matched to it.
        auto* field = new QTableWidgetItem(f.control.empty() ? QString() : fieldCaption(f.control));
        field->setToolTip(text(f.control));
        findingsTable->setItem(row, FieldColumn, readOnly(field));
        findingsTable->setItem(row, MessageColumn, readOnly(new QTableWidgetItem(text(f.message))));
        findingsTable->setItem(row, RuleColumn, readOnly(new QTableWidgetItem(text(f.rule->name))));
    }
    // Errors first, then warnings, then notes; within each, the check's order (the
    // table's sort is stable).
    findingsTable->setSortingEnabled(true);
    // Example: findings [note, error, warning] get UserRole 0, 1, 2; sorted by rank the rows read
    // error, warning, note with UserRole 1, 2, 0.
    findingsTable->sortByColumn(SeverityColumn, Qt::AscendingOrder);
    findingsTable->resizeColumnToContents(FileColumn);
    // The summary is computed over all findings, not only the rows the filter leaves visible.
    summaryLabel->setText(text(findingsSummary(m_findings)));
    // Reapplied so the current filter choice stays in force after every rerun.
    applyFilter();
}

void CheckWindow::applyFilter() {
    // Example: "Warnings" is index 2, so shown is 1 and only rows whose severity's integer is 1
    // stay visible; "All findings" gives -1 and hides nothing.
    const int shown = severityFilter->currentIndex() - 1; // -1: every severity
    for (int row = 0; row < findingsTable->rowCount(); ++row) {
        // Row numbers and m_findings indices differ after sorting, so the index is read from the
        // row's UserRole rather than taken from the row.
        const int index = findingsTable->item(row, SeverityColumn)->data(Qt::UserRole).toInt();
        const auto severity =
            static_cast<int>(m_findings[static_cast<std::size_t>(index)].rule->severity);
        findingsTable->setRowHidden(row, shown >= 0 && severity != shown);
    }
}

void CheckWindow::openRow(int row) {
    // A row of -1 (no current row when Enter is pressed) or one out of range gives no item, and
    // nothing happens.
    const QTableWidgetItem* item = findingsTable->item(row, SeverityColumn);
    if (!item)
        return;
    const Finding& f = m_findings[static_cast<std::size_t>(item->data(Qt::UserRole).toInt())];
    // Only findings that belong to an item file and have a path emit the signal; any other finding
    // is ignored without notice.
    if (f.itemFile && !f.path.empty())
        emit openRequested(QString::fromStdString(f.path), text(f.control));
}

void CheckWindow::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Enter opens a finding only while the table has the focus, so on the combo or a button it
    // keeps its usual behaviour.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && findingsTable->hasFocus()) {
        openRow(findingsTable->currentRow());
        return;
    }
    // Escape closes the window from any child; every other key goes to the base class.
    if (key == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace zantor
