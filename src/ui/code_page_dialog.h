// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/code_page.h"

#include <QDialog>

class QComboBox;

namespace zantor {

// The choice of the code page the game's text tables are written in: a translated
// game keeps its texts in the code page of its language.
class CodePageDialog final : public QDialog {
    Q_OBJECT
public:
    CodePageDialog(CodePage current, QWidget* parent = nullptr);

    /// The code page the list shows.
    CodePage chosen() const;

private:
    QComboBox* m_list = nullptr;
};

} // namespace zantor
