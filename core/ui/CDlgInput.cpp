/*
 * Shows a modal one-line input box and hands the text back only after OK has passed the request's
 * check. Prepare builds the model from the request and fills the widgets, DoModal then runs the
 * event loop, and accept() asks the model whether the box may close. DoModalChecked wraps the same
 * path and sets up the check box beforehand.
 */
#include "core/ui/CDlgInput.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/ui/WindowLayerFrame.h"
#include "platform/gui/MessageBox.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowHandle.h"

CDlgInput::CDlgInput(QWidget* parent)
    : QDialog(parent), m_prompt(new QLabel(this)), m_edit(new QLineEdit(this)), m_check(new QCheckBox(this))
{
    m_check->hide();
    m_prompt->setWordWrap(true);
    m_prompt->setBuddy(m_edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgInput::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgInput::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addWidget(m_edit);
    layout->addWidget(m_check);
    layout->addWidget(buttons);
    setMinimumWidth(380);
}

void CDlgInput::Prepare(const InputRequest& request)
{
    m_model.emplace(request);
    setWindowTitle(ToQString(request.caption));
    m_prompt->setText(ToQString(request.prompt));
    m_edit->setText(ToQString(m_model->GetInitialText()));
    m_edit->selectAll();
    m_edit->setFocus();
}

bool CDlgInput::DoModal(const InputRequest& request, std::wstring& text)
{
    Prepare(request);
    if (exec() != QDialog::Accepted)
        return false;
    // Reached only after OK, so a cancelled box leaves the caller's string as it was.
    text = GetText();
    return true;
}

bool CDlgInput::DoModalChecked(CheckedInputRequest& request, std::wstring& text)
{
    m_check->setText(ToQString(request.checkLabel));
    m_check->setChecked(InputBoxModel::GetInitialChecked(request));
    m_check->setVisible(!request.checkLabel.empty());
    if (!DoModal(request, text))
        return false;
    // The tick is read back and remembered only after OK; Cancel leaves both the request and the
    // remembered state alone.
    request.checked = m_check->isChecked();
    InputBoxModel::RememberChecked(request);
    return true;
}

std::wstring CDlgInput::GetText() const
{
    return FromQString(m_edit->text());
}

BoxAnswer CDlgInput::MessageBox(std::wstring_view text, std::wstring_view caption, BoxIcon icon,
                                BoxButtons buttons)
{
    // The leading :: is needed because the member of the same name hides the global function.
    const int answer =
        ::MessageBox(HandleFromWidget(this), text, caption, WindowLayerFrame::BoxType(icon, buttons));
    return WindowLayerFrame::AnswerOf(answer);
}

void CDlgInput::accept()
{
    // The dialog passes itself as owner so that the model's messages can appear over it. Before
    // the first Prepare there is no model, and OK simply closes the box.
    if (m_model && !m_model->Confirm(*this, GetText())) {
        m_edit->setFocus();
        m_edit->selectAll();
        return;
    }
    QDialog::accept();
}
