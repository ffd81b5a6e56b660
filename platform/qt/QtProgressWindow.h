// The window of the message-pumping progress dialog: a three-line text, a bar and Cancel
// over an owner window. Its logic is CDlgPumpProgress's; this only shows what it is told.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include "platform/gui/ProgressWindow.h"
#include "platform/qt/WindowTimers.h"

class QtProgressWindow : public IProgressWindow {
public:
    QtProgressWindow();
    ~QtProgressWindow() override;

    bool Create(HWND owner, bool resizable, std::wstring_view placementKey) override;
    void Destroy() override;
    void SetCaption(std::wstring_view caption) override;
    void SetMessage(std::wstring_view text) override;
    int GetBarPos() const override;
    void SetBarPos(int pos) override;
    int GetBarUpper() const override;
    void SetMarquee(bool on) override;
    void Show(bool show) override;
    void Enable(bool enable) override;
    bool IsActive() const override;
    void Activate() override;
    bool HasOwner() const override { return m_owner != nullptr; }
    bool IsOwnerEnabled() const override;
    void EnableOwner(bool enable) override;
    bool IsOwnerActive() const override;
    void ActivateOwner() override;
    void SetTimer(unsigned id, unsigned ms) override;
    void KillTimer(unsigned id) override;
    void ProcessEvents() override;
    void SetWaitCursor(bool on) override;

    // For tests and the screenshot tool.
    QDialog* GetDialog() const { return m_dialog; }
    QPushButton* GetCancelButton() const { return m_cancel; }

private:
    QPointer<QWidget> m_owner;
    QPointer<QDialog> m_dialog;
    QLabel* m_text = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
    WindowTimers* m_timers = nullptr;
    std::wstring m_placementKey;
    int m_pos = 0; // the bar's position, kept while the bar runs as a marquee
    bool m_waitCursor = false;
};
