/*
 * Shows the relief shading page in a tabbed dialog and reports whether the user accepted it. The
 * caller's settings copy goes straight to the page, and OK closes the dialog only after the page's
 * OnOK has returned true. Tabs and buttons are children of the dialog, which lives on the stack of
 * DoModal and deletes them when it ends.
 */
#include "shell/prefs/PreferencesStandIn.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "shell/prefs/CPrefReliefShading.h"

namespace shell {

namespace {

// OK stores every page's values and stays open when a page refuses them.
class StandInDialog : public QDialog {
public:
    StandInDialog(Settings& copy, QWidget* parent) : QDialog(parent)
    {
        setWindowTitle(QStringLiteral("Preferences"));
        auto* tabs = new QTabWidget(this);
        m_shading = new CPrefReliefShading(copy, tabs);
        tabs->addTab(m_shading, QStringLiteral("Relief Shading"));
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        // accept is virtual, so this connection reaches the override below.
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(tabs);
        layout->addWidget(buttons);
    }

    void accept() override
    {
        if (m_shading->OnOK())
            QDialog::accept();
    }

private:
    CPrefReliefShading* m_shading;
};

} // namespace

bool PreferencesStandIn::DoModal(Settings& copy, int&)
{
    StandInDialog dialog(copy, m_parent);
    return dialog.exec() == QDialog::Accepted;
}

std::unique_ptr<IPreferencesSheet> MakePreferencesStandIn(QWidget* parent)
{
    return std::make_unique<PreferencesStandIn>(parent);
}

} // namespace shell
