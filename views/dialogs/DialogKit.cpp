/*
 * Implements the message box, focus and wait cursor services that forms request through their
 * host, and the shared combo and help button builders. The host keeps a map from control number to
 * widget, so a form can name a field without knowing Qt. The combo builders append rows and, for
 * symbols and colours, attach the value as item data, so a selection can be read without relying
 * on its text or row.
 */
#include "views/dialogs/DialogKit.h"

#include <string_view>

#include <QApplication>
#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include "core/ui/WindowLayerFrame.h"
#include "model/items/GarminColorTable.h"
#include "model/items/GarminSymbolTable.h"
#include "model/items/NoValue.h"
#include "model/text/LengthUnitTable.h"
#include "platform/gui/HelpContext.h"
#include "platform/gui/MessageBox.h"
#include "platform/qt/DialogHelpKey.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowHandle.h"
#include "views/dialogs/SymbolStrip.h"

BoxAnswer DialogFormHost::MessageBox(std::wstring_view text, std::wstring_view caption, BoxIcon icon,
                                     BoxButtons buttons)
{
    return WindowLayerFrame::AnswerOf(
        ::MessageBox(HandleFromWidget(m_dialog), text, caption, WindowLayerFrame::BoxType(icon, buttons)));
}

void DialogFormHost::FocusField(int controlId)
{
    // An unregistered number or a null widget leaves the focus where it is.
    const auto it = m_fields.find(controlId);
    if (it != m_fields.end() && it->second)
        it->second->setFocus();
}

void DialogFormHost::BeginWaitCursor()
{
    // Qt stacks override cursors, so each call needs its own EndWaitCursor; a missing one leaves
    // the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void DialogFormHost::EndWaitCursor()
{
    QApplication::restoreOverrideCursor();
}

void FillSymbolCombo(QComboBox* combo)
{
    // The strip is loaded on the first call and shared by later ones. Its tiles are square, so the
    // height also gives the tile width.
    static const QImage strip = WaypointSymbolStrip();
    const GarminSymbolTable table;
    const int side = strip.height();
    combo->setIconSize(QSize(24, 24));
    combo->addItem(QStringLiteral("Default"), -1);
    for (int i = 0; i < GarminSymbolTable::kCount; ++i) {
        QIcon icon;
        // A tile must lie wholly inside the strip: with side 16 and width 40, symbols 0 and 1 get
        // icons, while symbol 2 would need 48 pixels and is listed without one. An empty strip
        // gives side 0 and no icons.
        if (side > 0 && (i + 1) * side <= strip.width())
            icon = QIcon(QPixmap::fromImage(strip.copy(i * side, 0, side, side)));
        combo->addItem(icon, ToQString(table.GetDisplayName(i)), i);
    }
}

void FillLengthUnitCombo(QComboBox* combo)
{
    for (unsigned i = 0; i < LengthUnitTable::GetCount(); ++i)
        combo->addItem(ToQString(LengthUnitTable::GetListText(static_cast<int>(i))));
}

void FillColorCombo(QComboBox* combo)
{
    combo->setIconSize(QSize(24, 14));
    for (int i = 0; i < GarminColorTable::Count(); ++i) {
        const GarminColor& row = GarminColorTable::Get(i);
        QPixmap swatch(24, 14);
        swatch.fill(Qt::transparent);
        QPainter painter(&swatch);
        painter.setPen(Qt::black);
        if (row.color == kDefaultColor) {
            // No colour of its own: the view's default. A crossed frame shows that.
            painter.setBrush(Qt::NoBrush);
            // A one-pixel outline reaches one pixel past the given size, so 23 by 13 fills the 24
            // by 14 swatch.
            painter.drawRect(0, 0, 23, 13);
            painter.drawLine(0, 13, 23, 0);
        } else {
            // Red sits in the low byte: 0x0000FF is pure red and 0xFF0000 pure blue.
            painter.setBrush(QColor(row.color & 0xFF, (row.color >> 8) & 0xFF, (row.color >> 16) & 0xFF));
            painter.drawRect(0, 0, 23, 13);
        }
        // Painting must end before the pixmap is copied into the icon.
        painter.end();
        combo->addItem(QIcon(swatch), ToQString(row.displayName), static_cast<qulonglong>(row.color));
    }
}

QPushButton* MakeHelpButton(QWidget* parent, uint32_t context)
{
    auto* help = new QPushButton(QStringLiteral("?"), parent);
    // F1 asks for the same topic as the button.
    SetHelpContext(parent, context);
    help->setAutoDefault(false);
    help->setFixedWidth(32);
    // The handler is checked once, here; installing one later does not enable this button.
    help->setEnabled(HasHelpTopicHandler());
    QObject::connect(help, &QPushButton::clicked, [context] { ShowHelpTopic(context); });
    return help;
}
