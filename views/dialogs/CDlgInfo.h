// A modal dialog showing a long text read-only in a resizable window, with OK: the
// agreement, the licence texts, map and item information, the routing diagnostics. It
// keeps its size and place under a placement key.
#pragma once

#include <string>

#include <QDialog>
#include <QDialogButtonBox>
#include <QPlainTextEdit>

class CDlgInfo : public QDialog {
public:
    // The id of the text box, as the form names it.
    static constexpr int kTextControl = 1086;

    // `caption`: the title ("Info" when empty); `placementKey`: the section that keeps
    // "WindowPos" (empty: none).
    CDlgInfo(QWidget* owner, std::wstring caption, std::wstring text, std::wstring placementKey);
    // The same with a string resource as the caption (0: none) and a "Text" resource.
    CDlgInfo(QWidget* owner, int captionId, int textId, std::wstring placementKey);

    // The face (at most 31 characters) and size in points of the whole text; without both
    // the text is set in a fixed "Courier" face at the box's size.
    void SetFont(std::wstring face, int points);
    void SetWordWrap(bool on);
    // A Cancel button beside OK, for a text the user accepts or refuses (the agreement).
    void SetCancelButton(bool on);
    // IDOK, or IDCANCEL when closed otherwise (Escape, the window's close button).
    int DoModal();

    QPlainTextEdit* GetText() const { return m_text; }
    QDialogButtonBox* GetButtons() const { return m_buttons; }

    // The text of a "Text" resource as wide text; empty when there is none.
    static std::wstring LoadText(int textId);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void ApplyFont();

    std::wstring m_placementKey;
    std::wstring m_fontFace;
    int m_fontPoints = 0;
    bool m_placed = false;
    QPlainTextEdit* m_text;
    QDialogButtonBox* m_buttons;
};
