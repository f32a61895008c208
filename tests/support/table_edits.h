// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "table/folder_table.h"

#include <cstddef>
#include <string_view>

namespace zantor::test {

/// Sets a cell as the table window's edit does; throws as withCell and then changes nothing.
inline void setCell(FolderTable& t, std::size_t r, int column, std::string_view text) {
    t.setState(r, t.withCell(r, column, text));
}

} // namespace zantor::test
