// "Point Renaming": the window of PointRenamingForm over one item or a selection. OK reads
// the parameters into Params() and closes only when they pass; Preview shows the points
// with their new names.
#pragma once

#include <functional>

#include "core/commands/RenamePointsParams.h"
#include "model/items/ItemSelection.h"
#include "model/items/MetaItem.h"
#include "views/dialogs/FormDialog.h"
#include "views/dialogs/PointRenamingForm.h"

class CComboBoxEx2;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Wpts;

class CDlgPointRenaming : public FormDialog<PointRenamingForm> {
public:
    CDlgPointRenaming(QWidget* parent, const MetaItem& item);
    CDlgPointRenaming(QWidget* parent, const ItemSelectionList& selection);
    ~CDlgPointRenaming() override;

    const RenamePointsParams& Params() const { return m_params; }

    QLineEdit* NameEdit() const { return m_name; }
    QPlainTextEdit* CommentEdit() const { return m_comment; }
    CComboBoxEx2* Symbol() const { return m_symbol; }
    QLineEdit* StartIndex() const { return m_startIndex; }
    QCheckBox* ChangeName() const { return m_changeName; }
    QCheckBox* ChangeComment() const { return m_changeComment; }
    QCheckBox* ChangeSymbol() const { return m_changeSymbol; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* PreviewButton() const { return m_preview; }

    // Shows the preview list; tests put a script here.
    std::function<void(const Wpts& points)> showPreview;

    void accept() override;

private:
    void Build();
    void ShowValues() override;
    void ReadValues() override;
    void UpdateEnabling();
    void OnPreview();

    MetaItem m_item;
    ItemSelectionList m_selection;
    bool m_isSelection;
    RenamePointsParams m_params;
    QLineEdit* m_name = nullptr;
    QPlainTextEdit* m_comment = nullptr;
    CComboBoxEx2* m_symbol = nullptr;
    QLineEdit* m_startIndex = nullptr;
    QLineEdit* m_prefixes[3] = {};
    QCheckBox* m_changeName = nullptr;
    QCheckBox* m_changeComment = nullptr;
    QCheckBox* m_changeSymbol = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_preview = nullptr;
};
