/*
 * Edits one reference point: its pixel in the image and its latitude and longitude. The
 * constructor fills the fields from the given values, and accept() reads them back, checks them
 * and stores them in the members. The caller should read the results after exec() returned
 * Accepted.
 */
#include "raster/ui/CDlgRefPtEdit.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "model/geo/FormatLatLon.h"
#include "model/geo/ParsedLatLon.h"
#include "model/text/Format.h"
#include "platform/gui/MessageBox.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowHandle.h"
#include "raster/calibration/CalibrationPoint.h"

CDlgRefPtEdit::CDlgRefPtEdit(QWidget* owner, const std::wstring& caption, int x, int y, int width, int height,
                             double lat, double lon, const std::wstring& latFormat,
                             const std::wstring& lonFormat, std::function<void()> geoCalculator)
    : QDialog(owner), m_x(x), m_y(y), m_width(width), m_height(height), m_lat(lat), m_lon(lon)
{
    setObjectName(QStringLiteral("DlgRefPtEdit"));
    setWindowTitle(ToQString(caption));
    // One validator serves both pixel fields. It lets through digits but no minus sign, so
    // accept() needs to test just the upper limits.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Image pixel position x/y:")), 0, 0, 1, 4);
    m_editX = new QLineEdit(QString::number(static_cast<unsigned>(x)));
    m_editX->setObjectName(QStringLiteral("x"));
    m_editX->setValidator(digits);
    m_editY = new QLineEdit(QString::number(static_cast<unsigned>(y)));
    m_editY->setObjectName(QStringLiteral("y"));
    m_editY->setValidator(digits);
    grid->addWidget(m_editX, 1, 0, 1, 2);
    grid->addWidget(m_editY, 1, 2, 1, 2);
    // The four small buttons share row 2 under the pixel fields; the action runs with the button
    // as its context, so the connection ends with it.
    auto button = [grid](const char* name, const char* text, int column, std::function<void()> action) {
        auto* b = new QPushButton(QString::fromLatin1(text));
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        QObject::connect(b, &QPushButton::clicked, b, action);
        grid->addWidget(b, 2, column);
    };
    button("minX", "min", 0, [this] { m_editX->setText(QStringLiteral("0")); });
    // Pixels count from 0, so the last one is one less than the size: a width of 800 gives 799,
    // the largest value accept() takes.
    button("maxX", "max", 1, [this] { m_editX->setText(QString::number(m_width - 1)); });
    button("minY", "min", 2, [this] { m_editY->setText(QStringLiteral("0")); });
    button("maxY", "max", 3, [this] { m_editY->setText(QString::number(m_height - 1)); });
    grid->addWidget(new QLabel(QStringLiteral("Map coordinates (latitude, longitude)")), 3, 0, 1, 4);
    // A point without coordinates carries kUnset, which is no real position; the field shows 0 for
    // it instead.
    const double shownLat = lat == CalibrationPoint::kUnset ? 0 : lat;
    const double shownLon = lon == CalibrationPoint::kUnset ? 0 : lon;
    m_position = new QLineEdit(ToQString(FormatLatLon(shownLat, shownLon, false, latFormat, lonFormat)));
    m_position->setObjectName(QStringLiteral("position"));
    grid->addWidget(m_position, 4, 0, 1, 4);
    auto* calculator = new QPushButton(QStringLiteral("&Geo Calculator"));
    calculator->setObjectName(QStringLiteral("geoCalculator"));
    calculator->setAutoDefault(false);
    calculator->setEnabled(static_cast<bool>(geoCalculator));
    connect(calculator, &QPushButton::clicked, this, [geoCalculator] {
        if (geoCalculator)
            geoCalculator();
    });
    grid->addWidget(calculator, 5, 0, 1, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    // The position is what usually has to be entered, so it starts focused and selected, and
    // typing or pasting replaces it.
    m_position->setFocus();
    m_position->selectAll();
}

// A failed check shows a message, puts the focus on the field in question and returns without
// calling the base class, which keeps the dialog open for correction.
void CDlgRefPtEdit::accept()
{
    ParsedLatLon parsed;
    if (!parsed.Parse(FromQString(m_position->text()))) {
        MessageBox(HandleFromWidget(this), L"Invalid position value.", L"", MB_OK | MB_ICONWARNING);
        m_position->setFocus();
        return;
    }
    // Stored before the pixel checks. If one of those fails, the values count only once a later OK
    // succeeds, since OnPointEdit ignores a cancelled dialog.
    m_lat = parsed.m_lat;
    m_lon = parsed.m_lon;
    // Read as 64-bit numbers, so an entry such as 3000000000 is compared at its true size and
    // refused instead of wrapping in an int. An empty field reads as 0.
    const long long x = m_editX->text().toLongLong(), y = m_editY->text().toLongLong();
    if (x >= m_width) {
        MessageBox(
            HandleFromWidget(this),
            StrFormat(L"The x position (%i) must be between 0 and the image width (%i).", int(x), m_width),
            L"", MB_OK | MB_ICONWARNING);
        m_editX->setFocus();
        return;
    }
    if (y >= m_height) {
        MessageBox(
            HandleFromWidget(this),
            StrFormat(L"The y position (%i) must be between 0 and the image height (%i).", int(y), m_height),
            L"", MB_OK | MB_ICONWARNING);
        m_editY->setFocus();
        return;
    }
    // Both values are below an int limit by now, so the casts lose nothing.
    m_x = static_cast<int>(x);
    m_y = static_cast<int>(y);
    QDialog::accept();
}
