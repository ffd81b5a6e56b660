/*
 * Converts its project item to XML text and lets the user edit, copy or save the result.
 * Regenerate fills both boxes from the item and is called at the end of construction and again by
 * Reset. Copy and Save take their text from the edit box and not from the item, so edits never
 * flow back into the project.
 */
#include "core/ui/CDlgOsmXmlWizard.h"

#include <cerrno>
#include <cstring>

#include <QFontDatabase>
#include <QGridLayout>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/ui/ProjectClipboard.h"
#include "formats/Filter.h"
#include "formats/OsmXmlConverter.h"
#include "model/text/TextEncoding.h"
#include "model/ui/PromptFileName.h"
#include "platform/gui/HelpContext.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/WindowLayer.h"
#include "platform/qt/DialogPlacement.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowHandle.h"

namespace {

constexpr uint32_t kOsmXmlWizardHelp = 0x20111; // the dialog's help context
constexpr int kExportMapTitle = 137;            // "Export Map"
const wchar_t kCaption[] = L"Osm XML Wizard";

} // namespace

CDlgOsmXmlWizard::CDlgOsmXmlWizard(QWidget* parent, const MetaItem& item, const Settings*)
    : QDialog(parent), m_item(item), m_xml(new QPlainTextEdit(this)), m_report(new QPlainTextEdit(this)),
      m_help(new QPushButton(QStringLiteral("?"), this)),
      m_copy(new QPushButton(QStringLiteral("&Copy"), this)),
      m_reset(new QPushButton(QStringLiteral("&Reset"), this)),
      m_save(new QPushButton(QStringLiteral("&Save..."), this)),
      m_done(new QPushButton(QStringLiteral("&Done"), this))
{
    setWindowTitle(ToQString(kCaption));
    setSizeGripEnabled(true);
    QFont courier(QStringLiteral("Courier"));
    courier.setStyleHint(QFont::TypeWriter);
    m_xml->setFont(courier);
    m_xml->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_report->setReadOnly(true);
    m_report->setMaximumHeight(110);
    // The help button is usable only if a help handler is already installed when the dialog is
    // built.
    m_help->setEnabled(HasHelpTopicHandler());
    connect(m_help, &QPushButton::clicked, this, [] { ShowHelpTopic(kOsmXmlWizardHelp); });
    m_help->setFixedWidth(28);
    // Push buttons in a QDialog are auto-default unless told otherwise, and a focused one would
    // take Enter; switching this off leaves Enter to Done.
    for (QPushButton* button : {m_help, m_copy, m_reset, m_save})
        button->setAutoDefault(false);
    m_done->setDefault(true);

    // The text grows with the window; the buttons keep to the right edge, the report to
    // the bottom.
    auto* layout = new QGridLayout(this);
    // The text spans rows 0 to 4 and the report rows 5 and 6. Row 3 holds no button and takes the
    // spare height, which keeps Copy and Reset at the top and Save and Done level with the report.
    layout->addWidget(m_xml, 0, 0, 5, 1);
    layout->addWidget(m_help, 0, 1, Qt::AlignRight);
    layout->addWidget(m_copy, 1, 1);
    layout->addWidget(m_reset, 2, 1);
    layout->setRowStretch(3, 1);
    layout->addWidget(m_report, 5, 0, 2, 1);
    layout->addWidget(m_save, 5, 1, Qt::AlignBottom);
    layout->addWidget(m_done, 6, 1, Qt::AlignBottom);
    layout->setColumnStretch(0, 1);

    connect(m_copy, &QPushButton::clicked, this, &CDlgOsmXmlWizard::CopyText);
    connect(m_reset, &QPushButton::clicked, this, &CDlgOsmXmlWizard::Regenerate);
    connect(m_save, &QPushButton::clicked, this, &CDlgOsmXmlWizard::SaveText);
    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);

    resize(760, 560);
    RestoreDialogPlacement(this, kPlacementKey, true);
    Regenerate();
}

void CDlgOsmXmlWizard::Regenerate()
{
    std::string xml, report;
    // The conversion starts from the stored item each time, so whatever was typed into the box is
    // lost.
    OsmXmlConverter::Convert(m_item, xml, report);
    m_xml->setPlainText(QString::fromStdString(xml));
    m_xml->setReadOnly(false);
    m_xml->setFocus();
    m_xml->moveCursor(QTextCursor::Start);
    m_report->setPlainText(QString::fromStdString(report));
    m_report->moveCursor(QTextCursor::Start);
}

void CDlgOsmXmlWizard::CopyText()
{
    // The whole text is copied, whatever part of it is selected.
    ProjectClipboard().SetText(FromQString(m_xml->toPlainText()));
}

void CDlgOsmXmlWizard::SaveText()
{
    const std::wstring path = PromptFileName(false, L"osm", L"", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
                                             L"OpenStreetMap (*.osm)|*.osm|all files(*.*)|*.*||",
                                             HandleFromWidget(this), kExportMapTitle, L"MapOsmExportDir");
    // An empty path means no file was chosen: nothing is written and no message appears.
    if (path.empty())
        return;
    // Cleared first because library calls do not reset errno on success; an old value would
    // otherwise be reported as the cause of this save.
    errno = 0;
    const int error = OsmXmlConverter::Save(path, m_xml->toPlainText().toStdString());
    if (error == kFilterOk)
        return;
    // Copied at once, before building the message can change errno.
    const int cause = errno;
    // The system's text is used only when the failure was not in opening the file and errno was
    // set. A full disk during writing can thus give its own message, while an open failure gets
    // the fixed one.
    const std::wstring text = error == kFilterOpenError || cause == 0 ? std::wstring(L"Unable to open file.")
                                                                      : Utf8ToWide(std::strerror(cause));
    ::MessageBox(HandleFromWidget(this), text, kCaption, MB_ICONWARNING | MB_OK);
}

// Every way of closing passes here, so the placement is kept after Done and after Escape alike.
void CDlgOsmXmlWizard::done(int result)
{
    KeepDialogPlacement(this, kPlacementKey);
    QDialog::done(result);
}
