// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's arrangement: the form's pages, the item browser and the row of
// command buttons. The pages and the browser build their own controls.
#include "ui/configwindow.h"
#include "ui/item_browser.h"
#include "ui/mainwindow.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zantor {

// Builds the item browser and the command buttons, then lays out the window. mainPages is added to
// the layout here, so the pages must be built before this runs.
void TmainWindow::buildBrowserAndButtons() {
    // The browser gets its work as callbacks. A scan goes through the window's session. The two
    // preferences are read from m_config on each call rather than once, so a changed option counts
    // from the next call without rebuilding the browser.
    ItemBrowser::Needs needs{
        .scan =
            [this](const ScanRequest& request, const ItemBrowser::Progress& progress) {
                return m_session.scan(request, progress);
            },
        .quickOpen = [this] { return m_config->preference(Preference::QuickOpen); },
        .withNames = [this] { return m_config->preference(Preference::ShowItemNames); },
    };
    // With the window as parent, Qt deletes the browser together with the window.
    m_browser = new ItemBrowser(m_runner, m_dialogs, std::move(needs), this);

    closeButton = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton),
                                  QStringLiteral("Close"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    aboutButton = new QPushButton(QStringLiteral("About"), this);
    aboutButton->setObjectName(QStringLiteral("aboutButton"));
    configButton = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                                   QStringLiteral("Options..."), this);
    configButton->setObjectName(QStringLiteral("configButton"));
    saveasButton = new QPushButton(style()->standardIcon(QStyle::SP_DriveFDIcon),
                                   QStringLiteral("Save As..."), this);
    saveasButton->setObjectName(QStringLiteral("saveasButton"));
    saveasButton->setEnabled(false);
    saveButton = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton),
                                 QStringLiteral("Save"), this);
    saveButton->setObjectName(QStringLiteral("saveButton"));
    saveButton->setEnabled(false);
    // With autoDefault off, Enter typed in a form field never presses whichever of these buttons
    // has focus. All five get the same 12×12 icon size so the row stays low.
    for (QPushButton* b : {closeButton, aboutButton, configButton, saveasButton, saveButton}) {
        b->setAutoDefault(false);
        b->setIconSize(QSize(12, 12));
    }

    // Arrangement: page control, browser, button row.
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(3);
    root->addWidget(mainPages);
    // Stretch factor 1 gives the browser all the spare height; the page control keeps its own
    // size.
    root->addWidget(m_browser, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(closeButton);
    // The stretch pushes Close to the left edge and About, Options, Save As and Save to the right.
    buttons->addStretch(1);
    buttons->addWidget(aboutButton);
    buttons->addWidget(configButton);
    buttons->addWidget(saveasButton);
    buttons->addWidget(saveButton);
    root->addLayout(buttons);
}

} // namespace zantor
