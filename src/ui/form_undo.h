// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

class QAction;
class QUndoStack;
class QWidget;

namespace zantor {

// Undo and redo of the user's edits in a form of line edits, multi-line edits and
// drop-down lists. A step is what the user changed between two moments: typing in a
// field is one step until the focus leaves it, a list choice is one step, an Up or
// Down key in a field is one step. Everything the form's own handlers changed in
// answer (names, descriptions, previews) belongs to the step. Undo and redo put the
// values back as the user would: a field's text is set, so its change handler runs,
// and a list's entry is chosen with its `activated` signal. The program's own fills
// are no steps: the window calls rebase() after it filled the form, clear() when it
// shows another file.
class FormUndo final : public QObject {
    Q_OBJECT
public:
    /// Records the edits of `controls` (QLineEdit, QPlainTextEdit, QComboBox), in the
    /// order they are put back. The undo and redo actions are added to `window`.
    FormUndo(QWidget* window, std::vector<QWidget*> controls);

    QUndoStack* stack() const { return m_stack; }
    QAction* undoAction() const { return m_undo; }
    QAction* redoAction() const { return m_redo; }

    /// Ends the step being typed, if any.
    void commit();
    /// Takes the form as it is now as the state after the last step.
    void rebase();
    /// Forgets every step (within programStep: takes the form as it is, keeping them).
    void clear();
    /// Takes the form as it is now as what the file holds (after a Save).
    void markClean();
    /// Runs a change of the program's that the user may undo as one step, keeping the
    /// steps before it: a reload from disk, whose undo puts the user's edits (the
    /// fields that differed from the file as opened or saved) over the new values.
    void programStep(const std::function<void()>& change);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Snapshot = std::vector<QVariant>;
    class Step;

    Snapshot snapshot() const;
    void apply(const Snapshot& state);

    std::vector<QWidget*> m_controls;
    QUndoStack* m_stack;
    QAction* m_undo;
    QAction* m_redo;
    Snapshot m_base;
    Snapshot m_clean; // the form as the file held it when opened or saved
    bool m_applying = false;
    bool m_keepSteps = false; // inside programStep
};

} // namespace zantor
