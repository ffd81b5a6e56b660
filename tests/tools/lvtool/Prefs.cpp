// `lvtool prefs`: a document with the Preferences sheet installed, driven by a script. The
// sheet verbs run while the sheet is open (after "command 33200") and end with "ok" or
// "cancel". The gesture page's dialogs, picker and file prompts answer from the script.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <memory>
#include <sstream>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSlider>
#include <QTreeWidget>

#include "DocRunner.h"
#include "DocText.h"
#include "Lvtool.h"
#include "core/CAppDoc.h"
#include "core/ui/DocumentUi.h"
#include "model/settings/GarminMapConfigList.h"
#include "model/settings/ProfileStore.h"
#include "model/settings/Settings.h"
#include "model/text/TextEncoding.h"
#include "model/ui/GestureTables.h"
#include "platform/gui/MessageBox.h"
#include "platform/qt/ControlId.h"
#include "platform/qt/QtText.h"
#include "shell/gestures/CDlgGesturesAdd.h"
#include "shell/gestures/CDlgGesturesTest.h"
#include "shell/gestures/CMouseGestureCtrl.h"
#include "shell/prefs/CPrefGestures.h"
#include "shell/prefs/CPrefKeyboard.h"
#include "shell/prefs/CPrefMouse.h"
#include "shell/prefs/CPrefPage.h"
#include "shell/prefs/CPrefSheet.h"
#include "support/DocFakes.h"

namespace lvtool {

namespace {

// Drives a real document and its Preferences sheet from script lines and prints what happens as
// tab-separated lines that a test can compare. Run reads the document verbs; when a command opens
// the sheet, ScriptedSheet hands control to RunSheet, which reads on from the same input until the
// sheet closes, and then Run continues with the next line. Both loops share one Session, whose
// queues hold answers for dialogs that have not opened yet, so an answer line must come before the
// line that opens its dialog. A bad line sets the session's failed flag, which ends both loops.
constexpr char kUsage[] =
    "prefs [--ini FILE] SCRIPT|-\n"
    "  document verbs: command ID | answer N (1 OK, 2 Cancel, 6 Yes, 7 No) | pending PAGE | settings |\n"
    "    choose garmin-map preferences|N (the map list's pick: its Preferences entry, or saved\n"
    "    configuration N from 0) | update (runs the commands the window was sent, in order)\n"
    "  sheet verbs (while the sheet is open): page N | set ID TEXT | check ID 0|1 | select ID N |\n"
    "    click ID | show ID | rows ID | key VK FLAGS | grab OUT.png | ok | cancel;\n"
    "    select ID @DATA picks a combo's last item with that data; select ID -1 clears a list\n"
    "  gesture page (each answers the next dialog or prompt the page opens; unanswered ones\n"
    "    cancel): gesture NAME|- (Add: a predefined gesture by name, or nothing drawn) |\n"
    "    pick CMD (the command picker) | file PATH (Load or Save) |\n"
    "    stroke left|right X,Y X,Y... (a drag in the Test dialog, 10 px steps) | net\n"
    "  prints: box ICON CAPTION TEXT | page N | focus ID | show ID TEXT | row ID TEXT... | command ID |\n"
    "    sheet closed ok|cancel | KEY<TAB>VALUE (settings) | added TEXT | stroke BUTTON POINTS TEXT\n"
    "    (raw points the control kept, 1052's text) | net DIRTY HASH (the page's network) |\n"
    "    test HASH (the network as the Test dialog opens);\n"
    "    IDs and numbers in decimal";

// Flushes after each line, so the output so far is complete even if a later verb crashes or hangs
// the process.
void Print(const std::string& line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// State shared by the document loop, the sheet loop and the dialog hooks. The hooks and
// ScriptedSheet hold references to it, so it must outlive the document and any open sheet.
struct Session {
    std::istream* in = nullptr;
    // Number of the last line read, counted from 1. Blank and comment lines count too, so error
    // messages match the script as an editor shows it.
    int line = 0;
    std::deque<int> answers;
    // Virtual key and flags for the key capture of the mouse and keyboard pages; one pair is used
    // up per capture.
    std::deque<std::pair<uint16_t, uint8_t>> keys;
    // Answers for the gesture page: Add dialog choices, picked commands, file paths, and
    // the strokes drawn in the next Test dialog.
    std::deque<std::string> gestures;
    std::deque<unsigned> picks;
    std::deque<std::string> files;
    // Each entry is the button (true for right) and the points of one drag. Unlike the queues
    // above, the whole list is played in a single Test dialog and then cleared.
    std::vector<std::pair<bool, std::vector<QPoint>>> strokes;
    std::unique_ptr<CAppDoc> doc;
    std::string error;
    bool failed = false;

    // Reads on to the next line that holds a verb and returns false at the end of the input.
    // `words` gets the line split at white space, never empty on success. `rest` gets the entire
    // line, verb included, so that After can recover text whose blanks the split has lost.
    bool NextLine(std::vector<std::string>& words, std::string& rest)
    {
        std::string text;
        while (std::getline(*in, text)) {
            ++line;
            // Scripts with CRLF line ends leave the CR on the line; without this it would stay at
            // the end of texts taken from `rest`.
            if (!text.empty() && text.back() == '\r')
                text.pop_back();
            std::istringstream split(text);
            words.clear();
            for (std::string word; split >> word;)
                words.push_back(word);
            if (words.empty() || words[0][0] == '#')
                continue;
            rest = text;
            return true;
        }
        return false;
    }
};

// Runs `work` with the pending answers and prints the boxes it showed.
template <class F> void WithBoxes(Session& s, F work)
{
    // The boxes work on a copy of the queue, and the number used is worked out afterwards. With 6
    // and 2 queued and one box shown, one answer remains, so used is 2 - 1 = 1: the 6 is dropped
    // and the 2 waits for a later box.
    std::vector<int> answers(s.answers.begin(), s.answers.end());
    ScriptedMessageBoxes boxes(answers);
    work();
    const size_t used = answers.size() - boxes.Remaining();
    for (size_t i = 0; i < used; ++i)
        s.answers.pop_front();
    // Boxes are printed after the work is done, so they follow any lines the work printed itself.
    for (const auto& box : boxes.Boxes())
        Print(std::string("box\t") + IconName(box.type) + "\t" + Escaped(box.caption) + "\t" +
              Escaped(box.text));
}

// Accepts a whole decimal number, with a sign if need be; "12x" fails because parsing stops at the
// x. The empty text needs its own test, since strtol then stops at the terminator just as it does
// after a good number. `value` is left alone on failure.
bool ParseInt(const std::string& text, int& value)
{
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end)
        return false;
    value = static_cast<int>(v);
    return true;
}

// The control that holds the focus: the field of an editable combo box is the combo's.
void PrintFocus()
{
    QWidget* focus = QApplication::focusWidget();
    // Climbs to the nearest ancestor with a control ID, as an inner widget such as a combo's edit
    // field may have none. It stops at the top-level widget, so "focus 0" means that no ID was
    // found on the way up. Nothing is printed when no widget has the focus.
    while (focus && GetControlId(focus) == 0 && focus->parentWidget())
        focus = focus->parentWidget();
    if (focus)
        Print("focus\t" + std::to_string(GetControlId(focus)));
}

// The text after the first `skip` words of the line.
std::string After(const std::string& rest, int skip)
{
    // Each round skips blanks, then a word. For "set 1052 a  b" and skip 2, pos goes to 3, then to
    // 8, the blank after 1052; stepping over that one blank gives "a  b" with its inner blanks
    // intact. A line that ends with the last skipped word gives an empty text.
    size_t pos = 0;
    for (int i = 0; i < skip; ++i) {
        pos = rest.find_first_not_of(" \t", pos);
        pos = rest.find_first_of(" \t", pos);
        if (pos == std::string::npos)
            return std::string();
    }
    if (pos < rest.size())
        ++pos;
    return rest.substr(pos);
}

// The form depends on the control: a text field gives its text as displayed, a combo its index and
// text, a button its check state ("-" if it cannot be checked) and label, a slider its value.
// Other controls give "-".
std::string ControlText(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->displayText().toStdString();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return std::to_string(c->currentIndex()) + "\t" + c->currentText().toStdString();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return std::string(b->isCheckable() ? (b->isChecked() ? "1" : "0") : "-") + "\t" +
               b->text().toStdString();
    if (auto* sl = qobject_cast<QSlider*>(w))
        return std::to_string(sl->value());
    return "-";
}

// FNV-1a of the page's network, to tell whether it was trained in between.
std::string NetHash(const GestureSet& set)
{
    std::string bytes;
    set.GetNet().Write(bytes);
    uint64_t hash = 14695981039346656037ull;
    // The bytes are taken as unsigned char: a sign-extended byte of 0x80 or more would change the
    // upper bits of the hash too.
    for (unsigned char c : bytes)
        hash = (hash ^ c) * 1099511628211ull;
    // 16 hexadecimal digits and the terminator. The zero padding keeps the width constant.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// A drag through the points with one button, in steps of at most 10 pixels.
void PlayStroke(QWidget* target, bool right, const std::vector<QPoint>& points)
{
    // `points` must not be empty; ParseStroke delivers at least two. The events are sent, not
    // posted, so the target has handled each one before the next is built.
    const Qt::MouseButton button = right ? Qt::RightButton : Qt::LeftButton;
    auto send = [target](QEvent::Type type, Qt::MouseButton which, QPoint at, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), which, held, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    };
    send(QEvent::MouseButtonPress, button, points.front(), button);
    for (size_t i = 1; i < points.size(); ++i) {
        const QPoint from = points[i - 1];
        const QPoint step = points[i] - from;
        // The longer axis decides the number of steps, rounded up. From 0,0 to 25,7 it is (25 + 9)
        // / 10 = 3, giving moves to 8,2, then 17,5, then 25,7. A repeated point still gets one
        // move because of the lower limit of 1.
        const int n = std::max(1, (std::max(std::abs(step.x()), std::abs(step.y())) + 9) / 10);
        // Multiplying by k before dividing by n keeps rounding errors from adding up, and the last
        // step lands exactly on the script's point. A move names no button of its own, only the
        // one held.
        for (int k = 1; k <= n; ++k)
            send(QEvent::MouseMove, Qt::NoButton, from + step * k / n, button);
    }
    send(QEvent::MouseButtonRelease, button, points.back(), Qt::NoButton);
}

// The gesture page's dialogs, run on the script's answers instead of waiting for a user.
void HookGesturePage(Session& s, CPrefGestures& page)
{
    // An empty queue means cancel and returns an empty text without opening the dialog. An empty
    // name, from "gesture -", does open it and accepts it without choosing a row of that name.
    page.runAdd = [&s](QWidget* parent) {
        if (s.gestures.empty())
            return std::wstring();
        const std::string name = s.gestures.front();
        s.gestures.pop_front();
        CDlgGesturesAdd dialog(parent);
        dialog.show();
        const auto& table = PredefinedGestures();
        for (size_t row = 0; row < table.size(); ++row)
            if (WideToUtf8(table[row].name) == name) {
                // The row index serves both the list and the table, so the dialog's list must keep
                // the order of PredefinedGestures.
                dialog.GetList()->setCurrentIndex(static_cast<int>(row));
                dialog.ChoosePredefined(static_cast<int>(row));
            }
        dialog.accept();
        // A dialog still visible after accept() has refused to close; it is then rejected, and no
        // "added" line is printed.
        if (dialog.isVisible())
            dialog.reject();
        else
            Print("added\t" + Escaped(dialog.GetResult()));
        return dialog.GetResult();
    };
    // With no pick queued it returns false and leaves `cmd` as it was.
    page.selectCommand = [&s](QWidget*, const std::wstring&, unsigned& cmd) {
        if (s.picks.empty())
            return false;
        cmd = s.picks.front();
        s.picks.pop_front();
        return true;
    };
    // The flag is ignored: loading and saving take their paths from the same queue, in script
    // order.
    page.promptFile = [&s](bool) {
        if (s.files.empty())
            return std::wstring();
        const std::string path = s.files.front();
        s.files.pop_front();
        return Utf8ToWide(path);
    };
    page.runTest = [&s](QWidget* parent, GestureSet& set, const MenuCommandNames& names) {
        // Printed before the dialog gets the set, which it takes by reference, so the hash shows
        // the network as the page handed it over.
        Print("test\t" + NetHash(set));
        CDlgGesturesTest dialog(set, names, parent);
        dialog.show();
        // Lets the shown dialog process its pending events before mouse positions are sent to its
        // control.
        QApplication::processEvents();
        CMouseGestureCtrl* control = dialog.GetControl();
        for (const auto& [right, points] : s.strokes) {
            PlayStroke(control, right, points);
            // The control's raw points and the result text are read after the release event, so
            // they belong to the stroke just played.
            Print(std::string("stroke\t") + (right ? "right" : "left") + "\t" +
                  std::to_string(control->GetRawPoints().size()) + "\t" +
                  Escaped(FromQString(dialog.GetResultText()->text())));
        }
        s.strokes.clear();
        dialog.accept();
    };
}

// "left|right X,Y X,Y...": at least two points.
bool ParseStroke(const std::vector<std::string>& w, bool& right, std::vector<QPoint>& points)
{
    // The verb, the button and two points make four words. The caller must drop `points` on
    // failure, as it may hold those parsed before the bad one.
    if (w.size() < 4 || (w[1] != "left" && w[1] != "right"))
        return false;
    right = w[1] == "right";
    points.clear();
    for (size_t i = 2; i < w.size(); ++i) {
        const size_t comma = w[i].find(',');
        int x = 0, y = 0;
        if (comma == std::string::npos || !ParseInt(w[i].substr(0, comma), x) ||
            !ParseInt(w[i].substr(comma + 1), y))
            return false;
        points.emplace_back(x, y);
    }
    return true;
}

// The script's lines while the sheet is open; true when the sheet closed with OK.
bool RunSheet(Session& s, CPrefSheet& sheet)
{
    // Replaces the pages' interactive callbacks before the sheet is shown, so that no page waits
    // for a real key press or dialog. Both kinds of key capture draw on the one key queue, and an
    // empty queue counts as a cancelled capture.
    auto hookPages = [&] {
        auto capture = [&s](QWidget*, uint16_t& key, uint8_t& flags) {
            if (s.keys.empty())
                return false;
            std::tie(key, flags) = s.keys.front();
            s.keys.pop_front();
            return true;
        };
        for (int i = 0; i < sheet.GetPageCount(); ++i) {
            if (auto* mouse = dynamic_cast<CPrefMouse*>(sheet.GetPage(i)))
                mouse->captureKey = capture;
            if (auto* keyboard = dynamic_cast<CPrefKeyboard*>(sheet.GetPage(i)))
                keyboard->captureKey = capture;
            if (auto* gestures = dynamic_cast<CPrefGestures*>(sheet.GetPage(i)))
                HookGesturePage(s, *gestures);
        }
    };
    hookPages();
    sheet.show();
    sheet.activateWindow();
    QApplication::processEvents();
    Print("page\t" + std::to_string(sheet.GetActiveIndex()));
    std::vector<std::string> w;
    std::string rest;
    while (s.NextLine(w, rest)) {
        const std::string& verb = w[0];
        // Finds the control whose ID is in the given word, or null if the word is missing, not a
        // number or matches nothing. The active page is searched first, so an ID that also occurs
        // elsewhere in the sheet means the one on that page; the sheet itself is searched for
        // controls outside it.
        auto control = [&](size_t index) -> QWidget* {
            int id = 0;
            if (w.size() <= index || !ParseInt(w[index], id))
                return nullptr;
            QWidget* page = sheet.GetPage(sheet.GetActiveIndex());
            QWidget* found = FindControl(page, id);
            if (!found)
                found = FindControl(&sheet, id);
            return found;
        };
        // Returns false so that a verb can leave with "return bad(...)": the sheet then counts as
        // cancelled, and the failed flag stops Run as well.
        auto bad = [&](const std::string& message) {
            s.error = "line " + std::to_string(s.line) + ": " + message;
            s.failed = true;
            return false;
        };
        if (verb == "ok" || verb == "cancel") {
            bool closed = true;
            WithBoxes(s, [&] {
                if (verb == "ok")
                    sheet.accept();
                else
                    sheet.reject();
                // Closing can be refused, for instance by a page that finds a bad entry.
                // Visibility tells; the script then stays in the sheet and learns where the focus
                // went.
                closed = !sheet.isVisible();
            });
            if (!closed) {
                PrintFocus();
                continue;
            }
            Print("sheet closed\t" + verb);
            return verb == "ok";
        }
        if (verb == "answer") {
            int n = 0;
            if (w.size() != 2 || !ParseInt(w[1], n))
                return bad("usage: answer N");
            s.answers.push_back(n);
        } else if (verb == "page") {
            int n = 0;
            if (w.size() != 2 || !ParseInt(w[1], n))
                return bad("usage: page N");
            bool moved = false;
            WithBoxes(s, [&] { moved = sheet.SetActivePage(n); });
            // Prints the page that is really active, which is the old one if the change was
            // refused. The focus line follows only in that case.
            Print("page\t" + std::to_string(sheet.GetActiveIndex()));
            if (!moved)
                PrintFocus();
        } else if (verb == "set") {
            QWidget* c = control(1);
            auto* edit = qobject_cast<QLineEdit*>(c);
            // An editable combo is set through its inner text field. A combo that is not editable
            // has none and is reported as no text field.
            if (auto* combo = qobject_cast<QComboBox*>(c); combo && combo->isEditable())
                edit = combo->lineEdit();
            if (!edit)
                return bad("no text field " + (w.size() > 1 ? w[1] : ""));
            edit->setFocus();
            // Takes the text from the raw line to keep its blanks; with no text after the ID the
            // field is emptied.
            edit->setText(QString::fromStdString(After(rest, 2)));
        } else if (verb == "check") {
            auto* button = qobject_cast<QAbstractButton*>(control(1));
            if (!button || w.size() != 3)
                return bad("usage: check ID 0|1");
            // Any word other than "1" unchecks. setChecked emits toggled but not clicked, so use
            // "click" to reach a handler of the latter.
            button->setChecked(w[2] == "1");
        } else if (verb == "select") {
            QWidget* c = control(1);
            int n = 0;
            auto* combo = qobject_cast<QComboBox*>(c);
            if (combo && w.size() == 3 && w[2].size() > 1 && w[2][0] == '@') {
                // By item data: the last such item, as a command may sit in several menus.
                if (!ParseInt(w[2].substr(1), n))
                    return bad("usage: select ID @DATA");
                const int data = n;
                n = -1;
                // Runs through all items without stopping, so the last match wins: with data 5 at
                // rows 2 and 7, n becomes 7. An item without data converts to 0 and therefore
                // matches @0.
                for (int i = 0; i < combo->count(); ++i)
                    if (combo->itemData(i).toInt() == data)
                        n = i;
                if (n < 0)
                    return bad("no item with data " + w[2].substr(1));
            } else if (!c || w.size() != 3 || !ParseInt(w[2], n)) {
                return bad("usage: select ID N");
            }
            auto* list = qobject_cast<QListWidget*>(c);
            if (combo) {
                combo->setCurrentIndex(n);
                // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is
                // emitted here to run the page's handler. That handler may show boxes.
                WithBoxes(s, [&] { emit combo->activated(n); });
            } else if (list && (list->selectionMode() == QAbstractItemView::ExtendedSelection ||
                                list->selectionMode() == QAbstractItemView::MultiSelection)) {
                // The row alone, or no row at all.
                list->clearSelection();
                // A row outside the list, such as -1, leaves the selection cleared above.
                if (n >= 0 && n < list->count()) {
                    list->setCurrentRow(n, QItemSelectionModel::ClearAndSelect);
                }
            } else if (list) {
                list->setCurrentRow(n);
            } else if (auto* tree = qobject_cast<QTreeWidget*>(c)) {
                // Only top-level rows can be reached; for an index out of range topLevelItem gives
                // null, which leaves no current item.
                tree->setCurrentItem(tree->topLevelItem(n));
            } else if (auto* slider = qobject_cast<QSlider*>(c)) {
                // The slider limits the value to its own range.
                slider->setValue(n);
            } else {
                return bad("not a list");
            }
        } else if (verb == "click") {
            auto* button = qobject_cast<QAbstractButton*>(control(1));
            if (!button)
                return bad("no button " + (w.size() > 1 ? w[1] : ""));
            // The page's handler runs inside this call, including the Add, Test, picker and file
            // hooks, so their answers must be queued by now. Qt ignores a click on a disabled
            // button.
            WithBoxes(s, [&] { button->click(); });
        } else if (verb == "show") {
            QWidget* c = control(1);
            if (!c)
                return bad("no control " + (w.size() > 1 ? w[1] : ""));
            Print("show\t" + w[1] + "\t" + ControlText(c));
        } else if (verb == "rows") {
            // For a list or combo each item makes one line; a tree's top-level item makes one line
            // with its columns separated by tabs.
            QWidget* c = control(1);
            if (auto* list = qobject_cast<QListWidget*>(c)) {
                for (int i = 0; i < list->count(); ++i)
                    Print("row\t" + w[1] + "\t" + list->item(i)->text().toStdString());
            } else if (auto* tree = qobject_cast<QTreeWidget*>(c)) {
                for (int i = 0; i < tree->topLevelItemCount(); ++i) {
                    std::string row = "row\t" + w[1];
                    for (int col = 0; col < tree->columnCount(); ++col)
                        row += "\t" + tree->topLevelItem(i)->text(col).toStdString();
                    Print(row);
                }
            } else if (auto* combo = qobject_cast<QComboBox*>(c)) {
                for (int i = 0; i < combo->count(); ++i)
                    Print("row\t" + w[1] + "\t" + combo->itemText(i).toStdString());
            } else {
                return bad("not a list");
            }
        } else if (verb == "key") {
            int key = 0, flags = 0;
            if (w.size() != 3 || !ParseInt(w[1], key) || !ParseInt(w[2], flags))
                return bad("usage: key VK FLAGS");
            s.keys.emplace_back(static_cast<uint16_t>(key), static_cast<uint8_t>(flags));
        } else if (verb == "gesture") {
            if (w.size() < 2)
                return bad("usage: gesture NAME|-");
            // "-" queues an empty name, which differs from queuing nothing: the dialog opens and
            // is accepted instead of being cancelled. Names may contain blanks, so they come from
            // the raw line.
            s.gestures.push_back(w[1] == "-" ? std::string() : After(rest, 1));
        } else if (verb == "pick") {
            int n = 0;
            if (w.size() != 2 || !ParseInt(w[1], n))
                return bad("usage: pick CMD");
            s.picks.push_back(static_cast<unsigned>(n));
        } else if (verb == "file") {
            if (w.size() < 2)
                return bad("usage: file PATH");
            s.files.push_back(After(rest, 1));
        } else if (verb == "stroke") {
            bool right = false;
            std::vector<QPoint> points;
            if (!ParseStroke(w, right, points))
                return bad("usage: stroke left|right X,Y X,Y...");
            s.strokes.emplace_back(right, std::move(points));
        } else if (verb == "net") {
            auto* page = dynamic_cast<CPrefGestures*>(sheet.GetPage(sheet.GetActiveIndex()));
            if (!page)
                return bad("net: not on the gesture page");
            Print(std::string("net\t") + (page->IsDirty() ? "1" : "0") + "\t" +
                  NetHash(page->GetGestureSet()));
        } else if (verb == "grab") {
            // Qt picks the image format from the file suffix. The path is a single word here, so
            // it cannot contain blanks.
            if (w.size() != 2 || !sheet.grab().save(QString::fromStdString(w[1])))
                return bad("cannot write " + (w.size() > 1 ? w[1] : std::string()));
        } else {
            return bad("unknown sheet verb '" + verb + "'");
        }
        // Delivers posted events before the next line is read, so that the next verb sees their
        // effects.
        QApplication::processEvents();
    }
    // Running out of lines is an error, not a cancel: a script must close the sheet itself.
    s.error = "the script ended with the sheet open";
    s.failed = true;
    return false;
}

// The sheet the document opens: runs the script's sheet verbs instead of waiting for a user.
class ScriptedSheet : public IPreferencesSheet {
public:
    explicit ScriptedSheet(Session& session) : m_session(session) {}
    // The sheet edits `copy`; the result tells the caller whether it was closed with OK. `page`
    // carries the page to open on the way in and the last active page on the way out, after a
    // cancel too.
    bool DoModal(Settings& copy, int& page) override
    {
        CPrefSheet sheet(copy, page);
        const bool ok = RunSheet(m_session, sheet);
        page = sheet.GetActiveIndex();
        return ok;
    }

private:
    Session& m_session;
};

int Run(const Args& args)
{
    ScriptRun run;
    if (int status = OpenScriptRun(args, kUsage, nullptr, run))
        return status;
    // The former store is kept and put back at the end, after the document is gone. Without a
    // store the settings are not saved.
    auto previous = SetActiveProfileStore(run.store);
    // QApplication keeps references to argc and argv, so both must be declared before it and live
    // as long.
    int argc = 1;
    char name[] = "lvtool";
    char* argv[] = {name, nullptr};
    // Must be set before QApplication is built, which reads it to choose its platform plugin. A
    // value from the environment wins, so the sheet can also be watched on a real screen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Comes after QApplication, whose construction on Unix adopts the user's locale; a decimal
    // comma from there would change how C functions read and write numbers.
    std::setlocale(LC_NUMERIC, "C");

    Session session;
    session.in = run.in;
    lvtest::DocFakes fakes;
    DocumentServices services = fakes.Services();
    AddDocumentUi(services);
    // Set after AddDocumentUi so that the scripted sheet is the one in force, whatever that call
    // fills in.
    services.createPreferencesSheet = [&session] { return std::make_unique<ScriptedSheet>(session); };
    session.doc = std::make_unique<CAppDoc>(std::move(services));
    session.doc->OnNewDocument();

    int status = 0;
    std::vector<std::string> w;
    std::string rest;
    while (!session.failed && session.NextLine(w, rest)) {
        int n = 0;
        if (w[0] == "command" && w.size() == 2 && ParseInt(w[1], n)) {
            // If this opens the sheet, the call returns only after RunSheet has read the sheet's
            // lines from the same input, so the loop goes on with the line after them.
            WithBoxes(session, [&] { session.doc->OnMenuCommand(static_cast<unsigned>(n)); });
        } else if (w[0] == "answer" && w.size() == 2 && ParseInt(w[1], n)) {
            session.answers.push_back(n);
        } else if (w[0] == "pending" && w.size() == 2 && ParseInt(w[1], n)) {
            session.doc->SetPreferencesPage(n);
        } else if (w[0] == "choose" && w.size() == 3 && w[1] == "garmin-map") {
            if (w[2] == "preferences") {
                WithBoxes(session, [&] { session.doc->SelectGarminMap(nullptr); });
            } else {
                std::vector<GarminMapListEntry> entries;
                GarminMapConfigList::Parse(entries, session.doc->GetSettings().m_GarminRecentMaps);
                // N counts all parsed entries of the recent list, including those without a
                // configuration; picking one of those is an error.
                if (!ParseInt(w[2], n) || n < 0 || n >= static_cast<int>(entries.size()) ||
                    !entries[static_cast<size_t>(n)].m_Config) {
                    session.error =
                        "line " + std::to_string(session.line) + ": no saved configuration " + w[2];
                    session.failed = true;
                    continue;
                }
                const GarminMapConfig config = *entries[static_cast<size_t>(n)].m_Config;
                WithBoxes(session, [&] { session.doc->SelectGarminMap(&config); });
            }
        } else if (w[0] == "update" && w.size() == 1) {
            // As the window's message loop would deliver them, each after the previous one ran.
            while (!fakes.frame.commands.empty()) {
                const unsigned id = fakes.frame.commands.front();
                // Taken off the list before it runs, so that commands sent meanwhile queue up
                // behind the others and run in this same loop.
                fakes.frame.commands.erase(fakes.frame.commands.begin());
                Print("command\t" + std::to_string(id));
                WithBoxes(session, [&] { session.doc->OnMenuCommand(id); });
                if (session.failed)
                    break;
            }
        } else if (w[0] == "settings" && w.size() == 1) {
            for (const auto& [key, value] : DumpSettings(session.doc->GetSettings()))
                Print(WideToUtf8(key) + "\t" + WideToUtf8(value));
        } else {
            session.error = "line " + std::to_string(session.line) + ": unknown or bad verb '" + w[0] + "'";
            session.failed = true;
        }
    }
    if (session.failed)
        status = Fail(session.error);
    // Settings reach the store only after a script without errors.
    if (run.store && status == 0)
        session.doc->GetSettings().Save();
    // `session` was declared before `fakes` and would be destroyed after it; the reset lets the
    // document go while the services it was given still exist.
    session.doc.reset();
    // The flush is attempted even after a failed script, but its own failure is reported only if
    // there is no earlier one.
    if (run.store && !run.store->Flush() && status == 0)
        status = Fail("cannot write " + run.ini);
    SetActiveProfileStore(previous);
    return status;
}

} // namespace

} // namespace lvtool

LV_TOOL_COMMAND("prefs", lvtool::kUsage, lvtool::Run);
