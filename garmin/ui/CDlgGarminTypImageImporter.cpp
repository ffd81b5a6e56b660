/*
 * Lets the user turn an image into text and copy it out: Paste, From File and Help hand their work
 * to `m_importer`, and the output field is then refilled from the importer's whole text. The
 * dialog holds no result of its own, so an action that changes the importer must end in ShowText
 * or the field goes stale. Window placement is restored on construction and kept in `done`.
 */
#include "garmin/ui/CDlgGarminTypImageImporter.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/gui/WindowLayer.h"
#include "platform/qt/DialogPlacement.h"
#include "platform/qt/Monitor.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowHandle.h"

CDlgGarminTypImageImporter::CDlgGarminTypImageImporter(QWidget* parent, IClipboard* clipboard)
    : QDialog(parent), m_clipboard(clipboard), m_output(new QPlainTextEdit(this)),
      m_paste(new QPushButton(QStringLiteral("&Paste"), this)),
      m_fromFile(new QPushButton(QStringLiteral("From &File..."), this)),
      m_help(new QPushButton(QStringLiteral("&Help"), this)),
      m_done(new QPushButton(QStringLiteral("Done"), this))
{
    setWindowTitle(ToQString(kCaption));
    setSizeGripEnabled(true);
    // setReadOnly sets interaction flags of its own, so it has to come before the call below that
    // adds keyboard selection.
    m_output->setReadOnly(true);
    m_output->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_output->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The text is there to be selected and copied; the keyboard still reaches it.
    m_output->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_done->setDefault(true);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_output, 0, 0, 5, 1);
    layout->addWidget(m_paste, 0, 1);
    layout->addWidget(m_fromFile, 1, 1);
    // The empty row 2 takes the spare height, which keeps Help and Done at the bottom.
    layout->setRowStretch(2, 1);
    layout->addWidget(m_help, 3, 1);
    layout->addWidget(m_done, 4, 1);
    layout->setColumnStretch(0, 1);

    connect(m_paste, &QPushButton::clicked, this, &CDlgGarminTypImageImporter::OnPaste);
    connect(m_fromFile, &QPushButton::clicked, this, &CDlgGarminTypImageImporter::OnFromFile);
    connect(m_help, &QPushButton::clicked, this, &CDlgGarminTypImageImporter::OnHelp);
    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);

    resize(560, 480);
    RestoreDialogPlacement(this, kSection, false);
    FitWindowToMonitor(this);
}

void CDlgGarminTypImageImporter::OnPaste()
{
    // A clipboard given to the constructor wins over the window layer's. `layer` is held until the
    // function returns, so the layer outlives the use of its clipboard.
    IClipboard* clipboard = m_clipboard;
    std::shared_ptr<IWindowLayer> layer = GetWindowLayer();
    if (!clipboard && layer)
        clipboard = layer->GetClipboard();
    m_importer.OnPaste(clipboard, HandleFromWidget(this));
    ShowText();
}

void CDlgGarminTypImageImporter::OnFromFile()
{
    m_importer.OnFromFile(HandleFromWidget(this));
    ShowText();
}

void CDlgGarminTypImageImporter::OnHelp()
{
    m_importer.OnHelp(kCaption);
    ShowText();
}

void CDlgGarminTypImageImporter::ShowText()
{
    m_output->setPlainText(ToQString(m_importer.GetText()));
}

void CDlgGarminTypImageImporter::done(int result)
{
    KeepDialogPlacement(this, kSection);
    QDialog::done(result);
}
