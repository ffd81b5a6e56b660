/*
 * Tries out a gesture set on strokes drawn by hand. When the control reports a finished stroke,
 * its directions go to the set's Recognize(), and the answer, an error code or a command number,
 * becomes the text of a label. The set and the names are held by reference and must outlive the
 * dialog.
 */
#include "shell/gestures/CDlgGesturesTest.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "model/text/VersionInfo.h"
#include "model/ui/GestureSet.h"
#include "model/ui/MenuCommandNames.h"
#include "platform/gui/MessageBox.h"
#include "platform/qt/ControlId.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowHandle.h"
#include "shell/gestures/CMouseGestureCtrl.h"

CDlgGesturesTest::CDlgGesturesTest(GestureSet& set, const MenuCommandNames& names, QWidget* parent)
    : QDialog(parent), m_set(set), m_names(names)
{
    setWindowTitle(QStringLiteral("Test Mouse Gestures"));
    SetControlId(this, 107);
    m_control = new CMouseGestureCtrl(this);
    SetControlId(m_control, 1050);
    m_control->SetRightButtonMode(true);
    // Runs inside the control's EndStroke(), after the directions have been computed.
    m_control->onNotify = [this](int code) {
        if (code == CMouseGestureCtrl::kStrokeEnded)
            OnStrokeEnded();
    };
    m_text = new QLabel(QStringLiteral("Draw gesture with right mouse button pressed"), this);
    SetControlId(m_text, 1052);
    // Room for two lines, since a recognised gesture shows a heading with the command's name below
    // it.
    m_text->setMinimumHeight(2 * m_text->fontMetrics().height());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_control, 1);
    layout->addWidget(m_text);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    resize(320, 360);
}

void CDlgGesturesTest::OnStrokeEnded()
{
    const std::vector<double>& directions = m_control->GetDirections();
    // Empty directions mean the stroke could not be resampled; the label then keeps its previous
    // text.
    if (directions.empty()) {
        MessageBox(HandleFromWidget(this), L"No gesture to analyze", GetAppName(), MB_OK);
        return;
    }
    const int result = m_set.Recognize(directions);
    std::wstring text;
    switch (result) {
    case GestureSet::kNoGestures:
        text = L"No gestures loaded";
        break;
    case GestureSet::kNotTrained:
        text = L"Recognizer not trained.";
        break;
    case GestureSet::kBadInput:
        text = L"Invalid input";
        break;
    case GestureSet::kNotRecognized:
        text = L"Gesture not recognized";
        break;
    default:
        // Of the values not named above, 0 and up is a command number to look up, and a negative
        // one is an unknown code.
        text = result >= 0 ? L"Gesture recognized:\r\n" + m_names.GetRawName(static_cast<unsigned>(result))
                           : L"Unknown error";
    }
    m_text->setText(ToQString(text));
}
