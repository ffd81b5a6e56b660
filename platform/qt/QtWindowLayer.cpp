/*
 * Answers requests for windows, menus, cursors and theme drawing with Qt widgets. Handles, wide
 * strings and Windows flags are turned into their Qt counterparts on the way in, and Qt's results
 * into Windows ids on the way out. Message boxes, popup menus and the worker dialog run an event
 * loop of their own, so those calls return only once the user or the worker has ended them. The
 * layer itself remembers the desktop's style name, whether visual styles are on, and how many wait
 * cursors are open.
 */
#include "platform/qt/QtWindowLayer.h"

#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionProgressBar>

#include "LvVersion.h"
#include "platform/gui/Menu.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/UPDialog.h"
#include "platform/qt/ControlId.h"
#include "platform/qt/MenuTree.h"
#include "platform/qt/Monitor.h"
#include "platform/qt/QtDC.h"
#include "platform/qt/QtFileDialog.h"
#include "platform/qt/QtProgressWindow.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtUPDialog.h"
#include "platform/qt/WindowHandle.h"

namespace {

// Ties a Qt button to the id returned for it, so one list serves both to build the box and to read
// its answer.
struct ButtonAnswer {
    QMessageBox::StandardButton button;
    int answer;
};

// The buttons of a box type, in the order the default-button bits count them.
std::vector<ButtonAnswer> ButtonsOf(unsigned type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNOCANCEL:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    // Covers MB_OK and every type not listed above.
    default:
        return {{QMessageBox::Ok, IDOK}};
    }
}

QMessageBox::Icon IconOf(unsigned type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

int QtWindowLayer::ShowMessageBox(HWND owner, std::wstring_view text, std::wstring_view caption,
                                  unsigned type)
{
    // A box without a caption of its own is the application's; Qt would show the program
    // file's name.
    const QString title = caption.empty() ? QStringLiteral(LV_APP_NAME) : ToQString(caption);
    QMessageBox box(IconOf(type), title, ToQString(text), QMessageBox::NoButton, WidgetFromHandle(owner));
    std::vector<ButtonAnswer> buttons = ButtonsOf(type);
    for (const ButtonAnswer& b : buttons)
        box.addButton(b.button);
    // The default-button bits count in steps of 0x100, so the shift gives an index: MB_DEFBUTTON2
    // becomes 1, which is No in a Yes/No/Cancel box. An index past the last button leaves the
    // default to Qt.
    size_t defaultIndex = (type & MB_DEFMASK) >> 8;
    if (defaultIndex < buttons.size())
        box.setDefaultButton(buttons[defaultIndex].button);
    box.exec();
    // With no button clicked this is NoButton, which matches no row and so falls through to the
    // last line.
    QMessageBox::StandardButton clicked = box.standardButton(box.clickedButton());
    for (const ButtonAnswer& b : buttons)
        if (b.button == clicked)
            return b.answer;
    return SafeMessageBoxAnswer(type); // closed without a button
}

FileDialogAnswer QtWindowLayer::RunFileDialog(const FileDialogRequest& request)
{
    return RunQtFileDialog(request);
}

std::wstring QtWindowLayer::GetDialogItemLabel(HWND dialog, int controlId)
{
    QWidget* window = WidgetFromHandle(dialog);
    QWidget* control = FindControl(window, controlId);
    if (!control)
        return {};
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return FromQString(button->text());
    // A control was found, so the window can't be null here.
    const QList<QLabel*> labels = window->findChildren<QLabel*>();
    for (const QLabel* label : labels)
        if (label->buddy() == control)
            return FromQString(label->text());
    const QObjectList& siblings = control->parentWidget()->children();
    qsizetype at = siblings.indexOf(control);
    // Steps back over children that aren't widgets, such as layouts. The first widget met decides:
    // if it isn't a label the result is empty, and no earlier label is tried.
    for (qsizetype i = at - 1; i >= 0; --i) {
        if (!siblings[i]->isWidgetType())
            continue;
        auto* label = qobject_cast<QLabel*>(siblings[i]);
        return label ? FromQString(label->text()) : std::wstring();
    }
    return {};
}

// The leading :: reaches the free function rather than this method.
void QtWindowLayer::FitWindowToMonitor(HWND window)
{
    ::FitWindowToMonitor(WidgetFromHandle(window));
}

std::unique_ptr<IProgressWindow> QtWindowLayer::CreateProgressWindow()
{
    return std::make_unique<QtProgressWindow>();
}

// The dialog lives on this call's stack: Run blocks until it has ended, and only then is the end
// reported.
bool QtWindowLayer::RunUPDialog(CUPDialog& dialog, UPDialogEnd& end)
{
    QtUPDialog window(dialog, WidgetFromHandle(dialog.m_parent));
    end = window.Run();
    return true;
}

QMenu* PopupFromMenu(const CMenu& menu, QWidget* parent)
{
    auto* popup = new QMenu(parent);
    MenuTreeBuilder builder;
    builder.command = [](QMenu* into, const CMenu::Item& item) {
        auto* action = new QAction(ToQString(item.text), into);
        // TrackPopupMenu reads the id back from here once the action is chosen.
        action->setData(item.id);
        action->setEnabled(!(item.state & (MF_GRAYED | MF_DISABLED)));
        // An action ignores setChecked unless it is checkable, so that comes first; unchecked
        // items stay plain.
        if (item.state & MF_CHECKED) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        return action;
    };
    builder.Fill(popup, menu);
    return popup;
}

unsigned QtWindowLayer::TrackPopupMenu(const CMenu& menu, POINT screen, HWND owner)
{
    QWidget* parent = WidgetFromHandle(owner);
    QPoint at(screen.x, screen.y);
    // Windows passes (-1, -1) for a context menu opened from the keyboard. The menu then opens at
    // the top left of the focused widget, else of the owner, else of the screen.
    if (screen.x == -1 && screen.y == -1) {
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : parent;
        at = focus ? focus->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
    }
    std::unique_ptr<QMenu> popup(PopupFromMenu(menu, parent));
    QAction* chosen = popup->exec(at);
    // 0 means the menu was dismissed. The id is read before the unique_ptr deletes the menu and
    // its actions.
    return chosen ? chosen->data().toUInt() : 0;
}

// Calls nest: of two Begins and two Ends, only the first Begin sets the cursor and only the last
// End restores it.
void QtWindowLayer::BeginWaitCursor()
{
    if (m_waitCursors++ == 0)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void QtWindowLayer::EndWaitCursor()
{
    // A surplus End is ignored, so the count never drops below zero and no cursor set elsewhere is
    // restored.
    if (m_waitCursors > 0 && --m_waitCursors == 0)
        QApplication::restoreOverrideCursor();
}

QtWindowLayer::QtWindowLayer()
{
    // Must be noted before SetVisualStyles replaces the style, as there is no other record of it
    // to go back to.
    if (QApplication::style())
        m_desktopStyle = QApplication::style()->name();
}

void QtWindowLayer::SetVisualStyles(bool on)
{
    // Set before the early return, because DrawProgressBar goes by this flag even when the style
    // stays the same.
    m_visualStyles = on;
    const QString name = on ? m_desktopStyle : QStringLiteral("Windows");
    if (name.isEmpty() || !qApp || QApplication::style()->name().compare(name, Qt::CaseInsensitive) == 0)
        return;
    // setStyle repolishes every widget, as a theme change message would.
    if (QStyle* style = QStyleFactory::create(name))
        QApplication::setStyle(style);
}

std::shared_ptr<IWindowLayer> InstallQtWindowLayer()
{
    return SetWindowLayer(std::make_shared<QtWindowLayer>());
}

// Returns false without drawing when visual styles are off, there is no application or style, or
// the rectangle is empty. The style needs a QPainter, so it paints into a transparent image, which
// is then blended onto the device context.
bool QtWindowLayer::DrawProgressBar(CDC& dc, const CRect& rect)
{
    if (!m_visualStyles || !qApp || !QApplication::style() || rect.Width() <= 0 || rect.Height() <= 0)
        return false;
    QImage image(rect.Width(), rect.Height(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return false;
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is read as a source.
        QPainter painter(&image);
        QStyleOptionProgressBar option;
        option.rect = image.rect();
        option.palette = QApplication::palette();
        option.state = QStyle::State_Enabled | QStyle::State_Horizontal;
        // Progress 1 in a range of 0..1 is a full bar.
        option.minimum = 0;
        option.maximum = 1;
        option.progress = 1;
        QApplication::style()->drawControl(QStyle::CE_ProgressBarContents, &option, &painter);
    }
    CQtDC source(&image);
    BLENDFUNCTION blend;
    blend.BlendOp = AC_SRC_OVER;
    // 255 adds no fading of its own, leaving the image's alpha to decide. AC_SRC_ALPHA expects
    // premultiplied colours, hence the image format chosen above.
    blend.SourceConstantAlpha = 255;
    blend.AlphaFormat = AC_SRC_ALPHA;
    return dc.AlphaBlend(rect.left, rect.top, rect.Width(), rect.Height(), &source, 0, 0, rect.Width(),
                         rect.Height(), blend);
}

// Without an application there is no palette to ask, so a fixed colour stands in. RGB puts red in
// the lowest byte: (51, 153, 255) gives 0xFF9933.
uint32_t QtWindowLayer::GetHighlightColor()
{
    if (!qApp)
        return kHighlightColor;
    const QColor color = QApplication::palette().color(QPalette::Highlight);
    return RGB(static_cast<uint8_t>(color.red()), static_cast<uint8_t>(color.green()),
               static_cast<uint8_t>(color.blue()));
}
