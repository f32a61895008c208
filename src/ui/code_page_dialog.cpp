// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/code_page_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace zantor {

// Each entry of kCodePageValues is added in order with its CodePage's integer value as item data,
// and the entry equal to current is selected as it is added; if none matches, the combo keeps its
// first entry selected.
CodePageDialog::CodePageDialog(CodePage current, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("codePageDialog"));
    setWindowTitle(QStringLiteral("Code page of the text tables"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("The game's &text tables are written in:"), this);
    layout->addWidget(label);
    m_list = new QComboBox(this);
    m_list->setObjectName(QStringLiteral("codePageList"));
    m_list->setAccessibleName(QStringLiteral("Code page of the text tables"));
    for (const CodePageValue& v : kCodePageValues) {
        m_list->addItem(QString::fromStdString(codePageTitle(v.page)), static_cast<int>(v.page));
        if (v.page == current)
            m_list->setCurrentIndex(m_list->count() - 1);
    }
    // The buddy makes the label's &text mnemonic move the focus to the list.
    label->setBuddy(m_list);
    layout->addWidget(m_list);
    auto* note = new QLabel(QStringLiteral("Names and descriptions are read and written in "
                                           "this code page; a character it cannot store is "
                                           "refused."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("codePageButtons"));
    layout->addWidget(buttons);
    // OK and Cancel map to accept and reject; the caller reads chosen after exec returns.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Casts the current item's data back to a CodePage; it reads the list whether the dialog was
// accepted or cancelled.
CodePage CodePageDialog::chosen() const {
    return static_cast<CodePage>(m_list->currentData().toInt());
}

} // namespace zantor
