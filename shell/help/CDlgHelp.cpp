#include "shell/help/CDlgHelp.h"

#include <algorithm>

#include <QCloseEvent>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "model/settings/Profile.h"
#include "model/text/TextEncoding.h"
#include "platform/qt/HeldKeys.h"
#include "shell/help/HelpContentProvider.h"
#include "shell/help/HelpLink.h"
#include "shell/help/RichTextPage.h"

namespace {

constexpr wchar_t kSizeSection[] = L"Appearance\\DlgHelp";
constexpr wchar_t kExampleTopic[] = L"HELP_MARKDOWN_EXAMPLE01";

bool OpenWithDesktop(const std::wstring& url)
{
    return QDesktopServices::openUrl(QUrl(QString::fromStdWString(url)));
}

enum class Step { None, Back, Forward };

// Alt+Left and Alt+Right, and the keyboard's own Back and Forward keys.
Step StepOfKey(const QKeyEvent& key)
{
    // The arrows of the number pad carry the keypad flag.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    switch (key.key()) {
    case Qt::Key_Back:
        return Step::Back;
    case Qt::Key_Forward:
        return Step::Forward;
    case Qt::Key_Left:
        return modifiers == Qt::AltModifier ? Step::Back : Step::None;
    case Qt::Key_Right:
        return modifiers == Qt::AltModifier ? Step::Forward : Step::None;
    default:
        return Step::None;
    }
}

// Ctrl+Space; twice in a row shows or hides the editor for page authors.
bool IsEditorKey(const QKeyEvent& key)
{
    return key.key() == Qt::Key_Space && (key.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

bool IsModifierKey(int key)
{
    return key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt || key == Qt::Key_Meta;
}

// The mouse's X1 and X2 buttons.
Step StepOfButton(Qt::MouseButton button)
{
    return button == Qt::BackButton ? Step::Back : button == Qt::ForwardButton ? Step::Forward : Step::None;
}

} // namespace

CDlgHelp::CDlgHelp(HelpContentProvider& provider, QWidget* owner)
    : QDialog(nullptr), m_provider(provider), m_owner(owner), m_opener(&OpenWithDesktop)
{
    // Without a parent, so that the help stays usable beside modal dialogs; the owner only
    // chooses the monitor.
    setWindowTitle(QStringLiteral("Lomvarendo Help"));
    setObjectName(QStringLiteral("CDlgHelp"));
    setWindowFlag(Qt::WindowMinMaxButtonsHint);
    setAttribute(Qt::WA_DeleteOnClose);
    std::wstring topic;
    m_provider.GetDefaultTopic(topic);
    m_homeUrl = topic.empty() ? L"about:blank" : L"about:" + topic;
    UseHelpPageResources(m_converter);

    m_browser = new QTextBrowser(this);
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);
    connect(m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        // Links within the page resolve against "about:", as help links do.
        QString text = url.toString();
        if (text.startsWith(QLatin1Char('#')))
            text.prepend(QStringLiteral("about:"));
        OpenLink(text.toStdWString(), true);
    });
    m_editor = new QPlainTextEdit(this);
    m_editor->setFont(QFont(QStringLiteral("Courier")));
    m_editor->hide();
    auto* panes = new QSplitter(Qt::Horizontal, this);
    panes->addWidget(m_editor);
    panes->addWidget(m_browser);

    m_convert = new QPushButton(QStringLiteral("Co&nvert"), this);
    m_example = new QPushButton(QStringLiteral("&Example"), this);
    m_sync = new QPushButton(QStringLiteral("&Sync"), this);
    m_contents = new QPushButton(QStringLiteral("C&ontents"), this);
    m_back = new QPushButton(QStringLiteral("&Back"), this);
    m_forward = new QPushButton(QStringLiteral("&Forward"), this);
    for (QPushButton* button : {m_convert, m_example, m_sync, m_contents, m_back, m_forward})
        button->setAutoDefault(false);
    for (QPushButton* button : {m_convert, m_example, m_sync})
        button->hide();
    connect(m_convert, &QPushButton::clicked, this, &CDlgHelp::OnConvert);
    connect(m_example, &QPushButton::clicked, this, [this] { LoadSource(kExampleTopic); });
    connect(m_sync, &QPushButton::clicked, this, [this] {
        const HelpLink link = HelpLink::Parse(m_history.Current());
        if (link.kind == HelpLink::Kind::Topic)
            LoadSource(link.topic);
    });
    connect(m_contents, &QPushButton::clicked, this, &CDlgHelp::OnContents);
    connect(m_back, &QPushButton::clicked, this, &CDlgHelp::OnBack);
    connect(m_forward, &QPushButton::clicked, this, &CDlgHelp::OnForward);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_convert);
    buttons->addWidget(m_example);
    buttons->addWidget(m_sync);
    buttons->addStretch(1);
    buttons->addWidget(m_contents);
    buttons->addWidget(m_back);
    buttons->addWidget(m_forward);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panes, 1);
    layout->addLayout(buttons);
    setMinimumSize(494, 283);
    RestoreSize();
    UpdateButtons();
    // Back, Forward and the editor by key wherever the focus is: the text browser takes
    // Alt+Left and Alt+Right for a history of its own, which this window does not use, and
    // Ctrl+Space to scroll; a button moves the focus on an arrow key. The keys have to be
    // caught before either sees them; the widgets hidden for now are among the children.
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

CDlgHelp::~CDlgHelp()
{
    SaveSize();
}

void CDlgHelp::RestoreSize()
{
    const int width = ProfileGetInt(kSizeSection, L"Width", kDefaultWidth);
    // The key is spelt so in stored settings.
    const int height = ProfileGetInt(kSizeSection, L"Heigth", kDefaultHeight);
    QSize size(std::max(width, minimumWidth()), std::max(height, minimumHeight()));
    QScreen* screen =
        m_owner && !m_owner->isMinimized() ? m_owner->screen() : QGuiApplication::primaryScreen();
    QRect rect(QPoint(0, 0), size);
    if (screen) {
        const QRect area = screen->availableGeometry();
        rect.moveCenter(area.center());
        // Larger than the monitor: kept at its size, at the monitor's top-left corner.
        rect.moveLeft(std::max(area.left(), rect.left()));
        rect.moveTop(std::max(area.top(), rect.top()));
    }
    setGeometry(rect);
}

void CDlgHelp::SaveSize()
{
    const QRect normal = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    if (!normal.isValid())
        return;
    ProfileWriteInt(kSizeSection, L"Width", normal.width());
    ProfileWriteInt(kSizeSection, L"Heigth", normal.height());
}

void CDlgHelp::ShowError(const wchar_t* message)
{
    QMessageBox::warning(this, windowTitle(),
                         QStringLiteral("Internal Error: ") + QString::fromWCharArray(message));
}

void CDlgHelp::ShowTopic(const std::wstring& topic)
{
    if (topic.empty())
        return;
    OpenLink(L"about:" + topic, true);
}

void CDlgHelp::RefreshTopic(const std::wstring& topic)
{
    const HelpLink link = HelpLink::Parse(m_history.Current());
    if (link.kind == HelpLink::Kind::Topic &&
        QString::fromStdWString(link.topic).compare(QString::fromStdWString(topic), Qt::CaseInsensitive) == 0)
        OpenLink(m_history.Current(), false);
}

bool CDlgHelp::OpenLink(const std::wstring& url, bool record)
{
    const HelpLink link = HelpLink::Parse(url);
    switch (link.kind) {
    case HelpLink::Kind::Refused:
        return false;
    case HelpLink::Kind::External:
        return m_opener && m_opener(url);
    case HelpLink::Kind::Topic: {
        std::string markdown;
        if (!m_provider.GetContent(markdown, link.topic))
            return false;
        std::string page;
        if (!m_converter.BuildPage(page, markdown) || !ShowHtml(page, link.anchor))
            return false;
        if (record)
            m_history.PushTopic(link.topic, link.anchor);
        UpdateButtons();
        return true;
    }
    case HelpLink::Kind::Anchor: {
        m_browser->scrollToAnchor(QString::fromStdWString(link.anchor));
        if (record) {
            const HelpLink current = HelpLink::Parse(m_history.Current());
            if (current.kind == HelpLink::Kind::Topic)
                m_history.PushTopic(current.topic, link.anchor);
            UpdateButtons();
        }
        return false;
    }
    case HelpLink::Kind::Blank:
        ShowHtml(std::string(), std::wstring());
        if (record)
            m_history.Push(url);
        UpdateButtons();
        return true;
    }
    return false;
}

bool CDlgHelp::ShowHtml(const std::string& page, const std::wstring& anchor)
{
    m_page = page;
    const std::string shown = AdaptPageForRichText(page);
    m_browser->setHtml(QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size())));
    if (!anchor.empty())
        m_browser->scrollToAnchor(QString::fromStdWString(anchor));
    return true;
}

bool CDlgHelp::LoadSource(const std::wstring& topic)
{
    std::string markdown;
    if (!m_provider.GetContent(markdown, topic))
        return false;
    m_editor->setPlainText(QString::fromUtf8(markdown.data(), static_cast<qsizetype>(markdown.size())));
    return true;
}

void CDlgHelp::Present()
{
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
    // A new window opens on the contents.
    if (m_history.Current().empty())
        OnContents();
}

void CDlgHelp::OnContents()
{
    OpenLink(m_homeUrl, true);
}

void CDlgHelp::OnBack()
{
    if (m_history.Back())
        OpenLink(m_history.Current(), false);
    UpdateButtons();
}

void CDlgHelp::OnForward()
{
    if (m_history.Forward())
        OpenLink(m_history.Current(), false);
    UpdateButtons();
}

void CDlgHelp::OnConvert()
{
    std::string page;
    if (!m_converter.BuildPage(page, m_editor->toPlainText().toStdString()))
        return;
    ShowHtml(page, std::wstring());
    m_history.Clear();
    UpdateButtons();
}

void CDlgHelp::ShowEditor(bool show)
{
    m_editorShown = show;
    for (QWidget* widget : {static_cast<QWidget*>(m_editor), static_cast<QWidget*>(m_convert),
                            static_cast<QWidget*>(m_example), static_cast<QWidget*>(m_sync)})
        widget->setVisible(show);
    if (show) {
        const HelpLink link = HelpLink::Parse(m_history.Current());
        if (link.kind == HelpLink::Kind::Topic && m_editor->document()->isEmpty())
            LoadSource(link.topic);
    }
}

void CDlgHelp::UpdateButtons()
{
    m_back->setEnabled(m_history.CanBack());
    m_forward->setEnabled(m_history.CanForward());
}

void CDlgHelp::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // The dialog's own Cancel: the window closes, wherever the focus is.
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool CDlgHelp::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // A key no widget takes passes here again on its way up to the dialog; a second look at
    // it changes nothing.
    if (type == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (StepOfKey(*key) == Step::None && !IsEditorKey(*key))
            return QDialog::eventFilter(watched, event);
        // Claimed before Qt's shortcuts, so that the key press comes to the focus widget,
        // where this filter sees it first.
        key->accept();
        return true;
    }
    if (type == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A key held down acts once, as its first press.
        const bool repeat = HeldKeys::Instance().IsRepeat(*key);
        if (IsEditorKey(*key)) {
            if (!repeat) {
                if (m_ctrlSpaceArmed)
                    ShowEditor(!m_editorShown);
                m_ctrlSpaceArmed = !m_ctrlSpaceArmed;
            }
            return true;
        }
        // Modifiers alone leave it armed: Ctrl is pressed again before the second Space.
        if (!IsModifierKey(key->key()))
            m_ctrlSpaceArmed = false;
        const Step step = StepOfKey(*key);
        if (step == Step::None)
            return QDialog::eventFilter(watched, event);
        if (!repeat)
            step == Step::Back ? OnBack() : OnForward();
        return true;
    }
    if (watched == m_browser->viewport() &&
        (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
         type == QEvent::MouseButtonDblClick)) {
        // The side buttons step when released over the page; their press goes nowhere else.
        const Step step = StepOfButton(static_cast<QMouseEvent*>(event)->button());
        if (step == Step::None)
            return QDialog::eventFilter(watched, event);
        if (type == QEvent::MouseButtonRelease)
            step == Step::Back ? OnBack() : OnForward();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CDlgHelp::closeEvent(QCloseEvent* event)
{
    // Closed for good; the next request opens a new window.
    SaveSize();
    QDialog::closeEvent(event);
}
