// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "texts/encoding.h"

#include <QString>
#include <string>

namespace zantor {

// The game's tables are single-byte text in a code page; the window shows and edits Unicode.
inline QString fromGame(const std::string& bytes, CodePage page) {
    return QString::fromStdString(TextCodePage::of(page).decode(bytes));
}
inline std::string toGame(const QString& text, CodePage page) {
    return TextCodePage::of(page).encode(text.toStdString());
}

} // namespace zantor
