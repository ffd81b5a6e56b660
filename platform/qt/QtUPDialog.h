// The modal dialog of the CUPDialog kit: a text line, a bar and Cancel while the worker
// runs on its own thread.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "platform/gui/UPDialog.h"

class QtUPDialog : public QDialog {
public:
    // Time given to a cancelled worker: twice this, checked in between.
    static constexpr int kCancelWaitMs = 500;

    QtUPDialog(CUPDialog& kit, QWidget* parent);

    // Starts the worker and runs the dialog until one of them ends it.
    UPDialogEnd Run();

    QLabel* GetText() const { return m_text; }
    QProgressBar* GetBar() const { return m_bar; }
    QPushButton* GetCancelButton() const { return m_cancel; }

protected:
    void reject() override; // Esc and the close button act as Cancel

private:
    void OnCancel();

    CUPDialog& m_kit;
    QLabel* m_text;
    QProgressBar* m_bar;
    QPushButton* m_cancel;
    bool m_cancelled = false;
};
