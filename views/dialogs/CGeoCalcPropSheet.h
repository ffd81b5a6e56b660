// The "Geo Calculations" sheet: four calculators (Format, Distance, Projection, Datum) that
// change nothing in the project. It reopens on the page that was active when it closed;
// Enter calculates on every page and "Cancel" closes it.
#pragma once

#include <QDialog>

class CTabPropertySheet;
class CGeoCalcPage;
class QPushButton;

class CGeoCalcPropSheet : public QDialog {
public:
    explicit CGeoCalcPropSheet(QWidget* parent = nullptr);
    ~CGeoCalcPropSheet() override;

    CTabPropertySheet* GetSheet() const { return m_sheet; }
    CGeoCalcPage* GetPage(int index) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnPageChanged(int index);

    CTabPropertySheet* m_sheet;
    QPushButton* m_cancel;
};
