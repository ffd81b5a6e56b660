// "Garmin Map Search": the page of the place-search pane that finds objects of the loaded
// Garmin map set by category, text, type code, TYP filter, address or postal code, near a
// reference position (empty: the map centre). Hits go into a table, one row appended per
// hit; a column header sorts. The search itself is GarminSearch's; the page reaches the
// document through the hooks the pane gives it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QAbstractTableModel>
#include <QWidget>

#include "garmin/render/tools/GarminSearch.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

class GarminHitTableModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void Clear();
    void Append(const GarminSearchHit& hit);
    // Sorts by a column in the direction opposite to its last one.
    void SortBy(int column);
    const GarminSearchHit& HitAt(int row) const { return m_hits[m_order[row]]; }

private:
    std::vector<GarminSearchHit> m_hits;
    std::vector<size_t> m_order;
    bool m_ascending[static_cast<int>(GarminHitColumn::Count)] = {true,  false, false, false,
                                                                  false, false, false};
};

struct GarminSearchHooks {
    // The loaded map set, or null.
    std::function<const GarminMap*()> getMap;
    // The map centre (latitude, longitude); false when no view answers.
    std::function<bool(double&, double&)> getMapCenter;
    // Marks a position on the map; false when it lies outside every map.
    std::function<bool(double, double)> showPosition;
    // Whether tooltips show type ids (bit 3 of the map configuration's label flags).
    std::function<bool()> showTypeIds;
};

class CDlgGarminSearch : public QWidget {
public:
    static constexpr const wchar_t* kSection = L"Appearance\\DlgGarminSearch";
    static constexpr const wchar_t* kTitle = L"Garmin Map Search";

    CDlgGarminSearch(QWidget* parent, GarminSearchHooks hooks);
    ~CDlgGarminSearch() override;

    void OnSearch();
    void OnShow();
    void RebuildSubcategories();

    QComboBox* Category() const { return m_category; }
    QComboBox* Subcategory() const { return m_subcategory; }
    QLineEdit* FindText() const { return m_find; }
    QLineEdit* Reference() const { return m_reference; }
    QPushButton* SearchButton() const { return m_search; }
    QPushButton* ShowButton() const { return m_show; }
    QTableView* Hits() const { return m_table; }
    GarminHitTableModel& Model() { return m_model; }

private:
    void Warn(const std::wstring& text);
    void UpdateButtons();

    GarminSearchHooks m_hooks;
    GarminHitTableModel m_model;
    QComboBox* m_category;
    QComboBox* m_subcategory;
    QLineEdit* m_find;
    QLineEdit* m_reference;
    QPushButton* m_search;
    QPushButton* m_getReference;
    QTableView* m_table;
    QPushButton* m_all;
    QPushButton* m_show;
};
