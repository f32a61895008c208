// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window_form.h"

#include "ui/game_text.h"

#include <QComboBox>
#include <QLineEdit>

namespace zantor {

// QHash::value gives nullptr for a name the window did not register, so every accessor below
// quietly does nothing, or returns its empty value, for unknown names. The view is converted with
// its own size, so it need not end in a null byte.
QWidget* WindowForm::widget(std::string_view control) const {
    return m_controls.value(QString::fromUtf8(control.data(), qsizetype(control.size())));
}

std::string WindowForm::text(std::string_view control) const {
    // An empty string stands for both a missing control and one that is not a line edit.
    auto* e = qobject_cast<QLineEdit*>(widget(control));
    return e ? e->text().toStdString() : std::string();
}

void WindowForm::setText(std::string_view control, const std::string& text) {
    // The write goes through the window's callback rather than QLineEdit::setText, so the window
    // sees every write made by the record code.
    if (auto* e = qobject_cast<QLineEdit*>(widget(control)))
        m_setText(e, QString::fromStdString(text));
}

int WindowForm::position(std::string_view control) const {
    auto* list = qobject_cast<QComboBox*>(widget(control));
    // A missing control or one that is not a combo box reads as -1, the same value as a list with
    // nothing chosen.
    return list ? list->currentIndex() : -1;
}

void WindowForm::setPosition(std::string_view control, int position) {
    if (auto* list = qobject_cast<QComboBox*>(widget(control)))
        list->setCurrentIndex(position >= 0 && position < list->count() ? position : -1);
}

std::string WindowForm::listEntry(std::string_view control) const {
    // The entry as the list file holds it: the list shows it decoded.
    auto* list = qobject_cast<QComboBox*>(widget(control));
    // The code page is asked for on each call, so a change of code page applies from the next
    // read.
    return list && list->currentIndex() >= 0 ? toGame(list->currentText(), m_codePage())
                                             : std::string();
}

} // namespace zantor
