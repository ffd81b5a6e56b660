/*
 * Keeps Alt+letter keys local to a pane by means of an event filter on the pane and its child
 * widgets. InstallPaneMnemonics strips the keys from Qt's labels and buttons and hands them to the
 * filter, and AddPaneMnemonic adds further ones to the same filter. A key passes the filter twice,
 * first as a ShortcutOverride that is claimed and then as the KeyPress that runs the action.
 */
#include "views/panes/PaneMnemonics.h"

#include <utility>
#include <vector>

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>

namespace {

constexpr char kFilterName[] = "PaneMnemonics";

// The pane's keys, asked before Qt's shortcut map: a claimed ShortcutOverride keeps the
// key from the menu bar and brings the key press to the focus widget, where it runs.
class PaneMnemonicFilter : public QObject {
public:
    explicit PaneMnemonicFilter(QWidget* pane) : QObject(pane) { setObjectName(QLatin1String(kFilterName)); }

    void Add(const QKeySequence& key, QWidget* target, std::function<void()> action)
    {
        // Only the first chord of a sequence is kept, and an empty sequence adds nothing.
        if (!key.isEmpty())
            m_keys.push_back({key[0], target, std::move(action)});
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        for (const Entry& entry : m_keys) {
            // A hidden or disabled control leaves the key to the menu bar.
            if (entry.key != key->keyCombination() || !Usable(entry.target))
                continue;
            if (type == QEvent::ShortcutOverride)
                key->accept();
            else
                entry.action();
            // Ends the delivery, so the focus widget does not see the key. The first usable entry
            // wins when two share a key.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // The QPointer turns null when its widget is destroyed, so a dead target fails here and its
    // action is not run.
    static bool Usable(const QWidget* widget) { return widget && widget->isVisible() && widget->isEnabled(); }

    struct Entry {
        QKeyCombination key;
        QPointer<QWidget> target;
        std::function<void()> action;
    };
    std::vector<Entry> m_keys;
};

// Finds the pane's filter or makes it on first use, so all calls share one key list. It is
// installed on the descendants that exist at that moment; a widget added afterwards is not
// watched. The pane owns it as its parent.
PaneMnemonicFilter* FilterOf(QWidget* pane)
{
    // Without moc, findChild cannot tell the filter's class: it goes by the name.
    for (QObject* child : pane->children())
        if (child->objectName() == QLatin1String(kFilterName))
            if (auto* filter = dynamic_cast<PaneMnemonicFilter*>(child))
                return filter;
    auto* filter = new PaneMnemonicFilter(pane);
    pane->installEventFilter(filter);
    for (QWidget* child : pane->findChildren<QWidget*>())
        child->installEventFilter(filter);
    return filter;
}

} // namespace

QString UnderlinedMnemonic(const QString& text)
{
    QString html;
    bool underlined = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        // The ampersand is dropped and the next character taken: "Sh&ow" underlines the o, "A&&B"
        // keeps one ampersand, and one at the very end stays as text.
        if (c == QLatin1Char('&') && i + 1 < text.size()) {
            c = text[++i];
            if (c != QLatin1Char('&') && !underlined) {
                underlined = true;
                html += QStringLiteral("<u>") + QString(c).toHtmlEscaped() + QStringLiteral("</u>");
                continue;
            }
        }
        // Escaped because the label will read the result as rich text, where a plain less-than
        // sign could open a tag.
        html += QString(c).toHtmlEscaped();
    }
    return html;
}

void AddPaneMnemonic(QWidget* pane, const QKeySequence& key, QWidget* target, std::function<void()> action)
{
    FilterOf(pane)->Add(key, target, std::move(action));
}

void InstallPaneMnemonics(QWidget* pane)
{
    PaneMnemonicFilter* filter = FilterOf(pane);
    for (QLabel* label : pane->findChildren<QLabel*>()) {
        const QKeySequence key = QKeySequence::mnemonic(label->text());
        QWidget* buddy = label->buddy();
        // A label already converted is rich text and is skipped, so a second run does not add its
        // key again.
        if (key.isEmpty() || !buddy || label->textFormat() == Qt::RichText)
            continue;
        // Without a buddy the label registers no key; the letter stays underlined.
        label->setBuddy(nullptr);
        label->setTextFormat(Qt::RichText);
        label->setText(UnderlinedMnemonic(label->text()));
        // The plain pointer is used only after the filter has checked the entry's QPointer to the
        // same widget.
        filter->Add(key, buddy, [buddy] { buddy->setFocus(Qt::ShortcutFocusReason); });
    }
    for (QAbstractButton* button : pane->findChildren<QAbstractButton*>()) {
        const QKeySequence key = QKeySequence::mnemonic(button->text());
        // A button whose shortcut was set to something other than its text's mnemonic keeps it. So
        // does one already taken over, whose shortcut is now empty.
        if (key.isEmpty() || button->shortcut() != key)
            continue;
        button->setShortcut(QKeySequence());
        filter->Add(key, button, [button] { button->click(); });
    }
}
