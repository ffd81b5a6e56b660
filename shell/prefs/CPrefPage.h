// The base of the preference pages: the settings copy a page edits, its first showing,
// the check when it is left and the store on OK, and the small helpers every page uses to
// build its controls and read its fields.
#pragma once

#include <string>
#include <string_view>

#include <QString>
#include <QWidget>

class CSpinButtonCtrl;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class Settings;

class CPrefPage : public QWidget {
public:
    CPrefPage(Settings& copy, int dialogId, QString title, QWidget* parent = nullptr);

    int GetDialogId() const { return m_dialogId; }
    const QString& GetTitle() const { return m_title; }
    bool IsInitialised() const { return m_initialised; }

    // Builds the controls and shows the copy's values, once, when the page is first shown.
    void EnsureInitialised();
    // The page's own checks when it is left or OK is pressed; false keeps the page, after a
    // warning box and with the focus on the offending field.
    virtual bool OnKillActive() { return true; }
    // Writes the page's values into the copy; only pages that were shown get it.
    virtual void OnOK() {}

protected:
    virtual void OnInitDialog() = 0;

    // A warning box with the application name as caption (or `caption`), then the focus.
    void Warn(QWidget* focus, std::wstring_view text, std::wstring_view caption = {});
    // The field's number in the C form; false after the box with the field's message.
    bool ReadInt(QLineEdit* field, int& value);
    bool ReadUnsignedRange(QLineEdit* field, unsigned minValue, unsigned maxValue, unsigned& value);
    bool ReadDouble(QLineEdit* field, double& value);

    QCheckBox* Check(int id, const QString& text, QWidget* parent = nullptr);
    QLineEdit* Edit(int id, QWidget* parent = nullptr);
    QComboBox* Combo(int id, const QStringList& items, QWidget* parent = nullptr);
    QPushButton* Button(int id, const QString& text, QWidget* parent = nullptr);
    QRadioButton* Radio(int id, const QString& text, QWidget* parent = nullptr);
    // The arrows beside a number field, stepping it within lower..upper.
    CSpinButtonCtrl* Spin(int id, QLineEdit* buddy, int lower, int upper, QWidget* parent = nullptr);
    // The widest range of the arrows.
    static constexpr int kSpinMax = 0x7FFF;

    Settings& m_copy;

private:
    int m_dialogId;
    QString m_title;
    bool m_initialised = false;
};
