// A modal dialog showing one of the program's texts read-only, with OK and Cancel: the
// agreement and the licence texts. It keeps its size and place under a placement key.
#pragma once

#include <string>

#include <QDialog>
#include <QDialogButtonBox>
#include <QPlainTextEdit>

class CDlgInfo : public QDialog {
public:
    // `captionId`: a string resource; `textId`: a "Text" resource; `placementKey`: the
    // section that keeps "WindowPos" (empty: none).
    CDlgInfo(QWidget* owner, int captionId, int textId, std::wstring placementKey);

    void SetWordWrap(bool on);
    // IDOK or IDCANCEL.
    int DoModal();

    QPlainTextEdit* GetText() const { return m_text; }
    QDialogButtonBox* GetButtons() const { return m_buttons; }

    // The text of a "Text" resource as wide text; empty when there is none.
    static std::wstring LoadText(int textId);

protected:
    void done(int result) override;

private:
    std::wstring m_placementKey;
    QPlainTextEdit* m_text;
    QDialogButtonBox* m_buttons;
};
