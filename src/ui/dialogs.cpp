// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QPushButton>

namespace zantor {

// Errors and notices both carry the fixed title "Zantor" and differ only in their icon.
void QtDialogs::showError(QWidget* parent, const QString& text) {
    QMessageBox::critical(parent, QStringLiteral("Zantor"), text);
}

void QtDialogs::showNotice(QWidget* parent, const QString& text) {
    QMessageBox::information(parent, QStringLiteral("Zantor"), text);
}

// Escape maps to Cancel when Cancel is offered and otherwise to No; exec's result is returned as
// the StandardButton that closed the box.
QMessageBox::StandardButton QtDialogs::ask(QWidget* parent, QMessageBox::Icon icon,
                                           const QString& title, const QString& text,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton) {
    QMessageBox box(icon, title, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    box.setEscapeButton(buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel
                                                              : QMessageBox::No);
    const int result = box.exec();
    return static_cast<QMessageBox::StandardButton>(result);
}

// The last button gets RejectRole and is the escape button, the others AcceptRole; an out-of-range
// defaultChoice falls back to the first button. Example: {"Save", "Discard", "Cancel"} with
// defaultChoice 5 makes Save the default, and closing with Escape returns 2.
int QtDialogs::choose(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                      const QString& text, const QStringList& buttons, int defaultChoice) {
    QMessageBox box(icon, title, text, QMessageBox::NoButton, parent);
    QList<QAbstractButton*> added;
    for (qsizetype i = 0; i < buttons.size(); ++i)
        added << box.addButton(buttons[i], i + 1 == buttons.size() ? QMessageBox::RejectRole
                                                                   : QMessageBox::AcceptRole);
    if (!added.isEmpty()) {
        box.setDefaultButton(qobject_cast<QPushButton*>(added.value(defaultChoice, added.first())));
        box.setEscapeButton(added.constLast());
    }
    box.exec();
    const qsizetype chosen = added.indexOf(box.clickedButton());
    // When no added button was clicked, the last index is returned; an empty list thus gives -1.
    return static_cast<int>(chosen < 0 ? buttons.size() - 1 : chosen);
}

QString QtDialogs::chooseFolder(QWidget* parent, const QString& initialFolder,
                                const QString& prompt) {
    return QFileDialog::getExistingDirectory(parent, prompt, initialFolder,
                                             QFileDialog::ShowDirsOnly);
}

// The first filter is preselected, no suffix is appended to a typed name, the overwrite
// confirmation stays on, and a cancelled dialog or an empty selection returns an empty string.
QString QtDialogs::chooseSaveFile(QWidget* parent, const QString& initialFolder,
                                  const QString& proposedFile, const QStringList& filters) {
    QFileDialog dialog(parent, QStringLiteral("Save As"), initialFolder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.value(0));
    dialog.setDefaultSuffix(QString()); // a typed name is used as typed
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (!proposedFile.isEmpty())
        dialog.selectFile(proposedFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// Returns whether the desktop services could open the URL.
bool QtDialogs::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

} // namespace zantor
