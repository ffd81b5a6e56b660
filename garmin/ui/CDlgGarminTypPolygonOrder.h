// "Garmin Typ Polygon Order Editor": the draw order of the polygon types of a compiled TYP
// file as a list of levels, changed with "Up" and "Down" (Alt+Up, Alt+Down in the list),
// and written into the polygon sections of a MapTk project file. The work is
// GarminPolygonOrder's; the paths are kept in the settings store.
#pragma once

#include <QDialog>

#include "garmin/render/tools/GarminPolygonOrder.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;

class CDlgGarminTypPolygonOrder : public QDialog {
public:
    static constexpr const wchar_t* kSection = L"Appearance\\DlgGarminTypPolygonOrder";
    static constexpr const wchar_t* kCaption = L"Garmin Typ Polygon Order Editor";

    // Reads the kept TYP file at once when there is one.
    explicit CDlgGarminTypPolygonOrder(QWidget* parent = nullptr);
    // Keeps the two paths.
    ~CDlgGarminTypPolygonOrder() override;

    void ReadTyp();
    void MoveUp();
    void MoveDown();
    void UpdateProject();
    // Rebuilds the rows, keeping the scroll position, selects `index` (the first row when
    // negative) and keeps a neighbour of it in view.
    void RefreshList(int index);

    const GarminPolygonOrder& GetOrder() const { return m_order; }
    QLineEdit* TypPath() const { return m_typPath; }
    QLineEdit* ProjectPath() const { return m_projectPath; }
    QTreeWidget* List() const { return m_list; }
    QPushButton* ReadButton() const { return m_read; }
    QPushButton* UpdateButton() const { return m_update; }
    QPushButton* UpButton() const { return m_up; }
    QPushButton* DownButton() const { return m_down; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    // Shows a message of the editor and hands the focus on; false when there was one.
    bool Tell(const PolygonOrderMessage& message);
    int SelectionMark() const;
    int LastFullyVisibleRow(int topRow) const;

    GarminPolygonOrder m_order;
    QLineEdit* m_typPath;
    QLineEdit* m_projectPath;
    QPushButton* m_read;
    QPushButton* m_update;
    QTreeWidget* m_list;
    QPushButton* m_up;
    QPushButton* m_down;
    QPushButton* m_done;
};
