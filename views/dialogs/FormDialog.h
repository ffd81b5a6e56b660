// The window side every tool dialog over a Qt-free form shares: the form and its host,
// the "Default" button and the closing that stores what the fields hold.
#pragma once

#include <cstdint>

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

#include "views/dialogs/DialogKit.h"

class QBoxLayout;

// "?", "Default", `extra` (may be null), then OK and Cancel, added to `layout`; the box
// answers accept and reject. Returns the OK/Cancel box.
QDialogButtonBox* AddFormButtonRow(QDialog* dialog, QBoxLayout* layout, uint32_t helpContext,
                                   QPushButton* defaultButton, QPushButton* extra);

template <class FormType> class FormDialog : public QDialog {
public:
    FormType& Form() { return m_form; }
    QPushButton* DefaultButton() const { return m_default; }

protected:
    explicit FormDialog(QWidget* parent) : QDialog(parent), m_host(this) {}

    virtual void ShowValues() = 0;
    virtual void ReadValues() = 0;

    // Creates "Default" and the row below the fields; the dialog's own buttons come first
    // so that the tab order stays theirs, then "Default".
    QDialogButtonBox* AddButtonRow(QBoxLayout* layout, uint32_t helpContext, QPushButton* extra = nullptr)
    {
        m_default = new QPushButton(QStringLiteral("&Default"), this);
        connect(m_default, &QPushButton::clicked, this, [this] {
            m_form.SetDefaults();
            ShowValues();
        });
        return AddFormButtonRow(this, layout, helpContext, m_default, extra);
    }
    // The last step of the constructor, once the fields are there.
    void Start()
    {
        m_form.Load();
        ShowValues();
    }
    // Every close, OK or not, keeps what the fields hold for the next time.
    void done(int result) override
    {
        ReadValues();
        m_form.Store();
        QDialog::done(result);
    }

    FormType m_form;
    DialogFormHost m_host;
    QPushButton* m_default = nullptr;
};
