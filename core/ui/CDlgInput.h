// The one-line input box of the tools: a caption, a prompt, the text, OK and Cancel. OK
// runs the request's validator, which may keep the box open.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QDialog>

#include "core/services/DocDialogs.h"
#include "core/ui/InputBoxModel.h"

class QCheckBox;
class QLabel;
class QLineEdit;

class CDlgInput : public QDialog, public IDlgInput, public IDialogOwner {
public:
    explicit CDlgInput(QWidget* parent = nullptr);

    // IDlgInput: Prepare, then the modal loop.
    bool DoModal(const InputRequest& request, std::wstring& text) override;
    bool DoModalChecked(CheckedInputRequest& request, std::wstring& text) override;
    // Fills the box from the request without showing it.
    void Prepare(const InputRequest& request);
    // The text as last accepted.
    std::wstring GetText() const;
    QLineEdit* GetEdit() const { return m_edit; }
    // Shown only for a request with a check box.
    QCheckBox* GetCheckBox() const { return m_check; }

    // IDialogOwner: boxes over this dialog.
    BoxAnswer MessageBox(std::wstring_view text, std::wstring_view caption, BoxIcon icon,
                         BoxButtons buttons) override;

    void accept() override;

private:
    QLabel* m_prompt;
    QLineEdit* m_edit;
    QCheckBox* m_check;
    std::optional<InputBoxModel> m_model;
};
