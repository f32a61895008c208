// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings_store.h"
#include "ui/editor_app.h"

#include <QApplication>
#include <cstdio>
#include <string_view>

int main(int argc, char** argv) {
    // Answered before the application is made: it needs no window, nor a display.
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--version") {
            std::fputs("zantor " ZANTOR_VERSION "\n", stdout);
            return 0;
        }
    }
    QApplication app(argc, argv);
    zantor::setUpEditorApplication(app);
    zantor::EditorWindows windows(zantor::openUserSettingsStore());
    windows.main.show();
    // zantor --table [DIR] [--base BASE_DIR]: the folder as one table, beside the editor; without
    // DIR, the item browser's folder, as Ctrl+T shows it.
    const QStringList args = QApplication::arguments();
    const auto at = args.indexOf(QStringLiteral("--table"));
    if (at > 0) {
        // --base BASE_DIR: the table compared with the items of that folder.
        const auto baseAt = args.indexOf(QStringLiteral("--base"));
        const bool folderGiven = at + 1 < args.size() && at + 1 != baseAt;
        zantor::TableWindow* table =
            windows.main.showFolderTable(folderGiven ? args[at + 1] : QString());
        if (table && baseAt > 0 && baseAt + 1 < args.size())
            windows.main.compareTableWith(*table, args[baseAt + 1]);
    }
    return QApplication::exec();
}
