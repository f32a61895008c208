// SPDX-License-Identifier: GPL-3.0-or-later
// The code page of the text tables, chosen in its dialog from the main window.
#include "settings/settings.h"
#include "ui/code_page_dialog.h"
#include "ui_world.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zantor;
using namespace zantor::test;

namespace {

// "Żelazny nóż" as a Central European table holds it; read as Western it is "¯elazny nó¿".
const char* const kKnife1250 = "\xAF"
                               "elazny n\xF3\xBF";

// Presses Ctrl+Shift+E in the main window: the dialog it opens, which has the keyboard
// as on a desktop.
CodePageDialog* openWithKeys(UiWorld& w) {
    QApplication::setActiveWindow(w.main.get()); // the keys go to the main window
    QTest::keyClick(w.main.get(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    CodePageDialog* dialog = nullptr; // one closed before may wait to be deleted
    for (CodePageDialog* d : w.main->findChildren<CodePageDialog*>())
        if (d->isVisible())
            dialog = d;
    EXPECT_TRUE(dialog) << "no dialog shown";
    if (dialog)
        QApplication::setActiveWindow(dialog);
    return dialog;
}

// Presses Ctrl+Shift+E in the main window and answers the dialog with the keys: Down
// `steps` times in the list, then Enter.
void chooseWithKeys(UiWorld& w, int steps) {
    CodePageDialog* dialog = openWithKeys(w);
    ASSERT_TRUE(dialog);
    auto* list = named<QComboBox>(*dialog, "codePageList");
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->accessibleName().isEmpty());
    list->setFocus();
    for (int i = 0; i < steps; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
}

QStringList listed(UiWorld& w) {
    QStringList texts;
    auto* list = w.control<QListWidget>("itemList");
    for (int i = 0; list && i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

} // namespace

TEST(CodePageWindow, theChosenCodePageRereadsTheNamesAndWritesTypedOnes) {
    UiWorld w;
    std::string table = readText(w.file("pro_item.msg"));
    table.replace(table.find("Knife"), 5, kKnife1250);
    w.dir.write("files/pro_item.msg", table);
    w.show();
    ASSERT_TRUE(w.main->openItemFile(w.item("weapon01.pro")));
    auto* name = w.control<QLineEdit>("nameField");
    EXPECT_EQ(name->text(), QString::fromUtf8("\u00AF"
                                              "elazny n\u00F3\u00BF"));

    // The list offers the Western code page first, the Central European one next.
    chooseWithKeys(w, 1);
    EXPECT_EQ(name->text(), QString::fromUtf8("\u017Belazny n\u00F3\u017C"));
    EXPECT_TRUE(w.main->saved());
    EXPECT_EQ(w.main->derivedPaths().codePage, CodePage::Windows1250);
    EXPECT_EQ(readCodePage(*w.store), CodePage::Windows1250);
    QTRY_VERIFY(listed(w).contains(QString::fromUtf8("\u017Belazny n\u00F3\u017C - weapon01.pro")));

    // A name typed in the window is written in that code page; one it cannot hold is
    // refused with the character and the code page named.
    // Letters beyond the keyboard's come in as an input method enters them.
    clearAndType(name, QString());
    commitText(name, QString::fromUtf8("\u0141uk"));
    click(w.control<QPushButton>("saveButton"));
    EXPECT_TRUE(w.dialogs.errors.isEmpty()) << w.dialogs.errors.join("\n").toStdString();
    EXPECT_NE(readText(w.file("pro_item.msg")).find("{100}{}{\xA3uk}"), std::string::npos);
    clearAndType(name, QString());
    commitText(name, QString::fromUtf8("\u041C\u0435\u0447"));
    click(w.control<QPushButton>("saveButton"));
    ASSERT_EQ(w.dialogs.errors.size(), 1);
    EXPECT_EQ(w.dialogs.errors[0].toStdString(),
              "The name holds characters that the text tables in Windows-1250 cannot store: "
              "\u041C \u0435 \u0447");

    // Cancelled (Escape), the dialog changes nothing.
    CodePageDialog* dialog = openWithKeys(w);
    ASSERT_TRUE(dialog);
    QTest::keyClick(named<QComboBox>(*dialog, "codePageList"), Qt::Key_Down);
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(w.main->derivedPaths().codePage, CodePage::Windows1250);
}

TEST(CodePageWindow, theStoredCodePageIsReadAtStart) {
    UiWorld w;
    writeCodePage(*w.store, CodePage::Windows1250);
    std::string table = readText(w.file("pro_item.msg"));
    table.replace(table.find("Knife"), 5, kKnife1250);
    w.dir.write("files/pro_item.msg", table);
    w.show();
    ASSERT_TRUE(w.main->openItemFile(w.item("weapon01.pro")));
    EXPECT_EQ(w.control<QLineEdit>("nameField")->text(),
              QString::fromUtf8("\u017Belazny n\u00F3\u017C"));
}

TEST(CodePageWindow, theWindowsContextMenuOffersTheDialog) {
    UiWorld w;
    w.show();
    // A right click on a caption of the window, which has no menu of its own.
    auto* caption = w.main->findChild<QLabel*>();
    ASSERT_TRUE(caption);
    QStringList offered;
    QTimer timer; // gone with the test, so it never fires in a later one
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            timer.start(0); // not shown yet
            return;
        }
        for (const QAction* a : menu->actions())
            offered << a->text();
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    timer.start(0);
    const QPoint at = caption->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, caption->mapToGlobal(at));
    QApplication::sendEvent(caption, &event);
    EXPECT_EQ(offered, QStringList{QStringLiteral("Code page of texts...")});
    CodePageDialog* dialog = nullptr;
    for (CodePageDialog* d : w.main->findChildren<CodePageDialog*>())
        if (d->isVisible())
            dialog = d;
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->chosen(), CodePage::Windows1252); // the current one
    dialog->reject();
}
