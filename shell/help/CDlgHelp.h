// The help window: the pages built from Markdown in a text browser, with Contents, Back and
// Forward, its own history, and a Markdown editor for page authors behind Ctrl+Space
// pressed twice. Help links ("about:TOPIC#ANCHOR") open pages; web and mail links go to the
// desktop's handler; nothing else leaves the window.
#pragma once

#include <functional>
#include <string>

#include <QDialog>
#include <QPointer>

#include "shell/help/HelpHistory.h"
#include "shell/help/MarkdownConverter.h"

class HelpContentProvider;
class QPlainTextEdit;
class QPushButton;
class QTextBrowser;

class CDlgHelp : public QDialog {
public:
    static constexpr int kDefaultWidth = 720;
    static constexpr int kDefaultHeight = 520;

    CDlgHelp(HelpContentProvider& provider, QWidget* owner);
    ~CDlgHelp() override;

    // Opens the topic and records it.
    void ShowTopic(const std::wstring& topic);
    // Builds the page again when it is the one on display.
    void RefreshTopic(const std::wstring& topic);
    // True when a page was shown or a link handed on.
    bool OpenLink(const std::wstring& url, bool record);
    // The topic's Markdown into the editor; false when the topic has none.
    bool LoadSource(const std::wstring& topic);
    // Restored when minimised, else shown, and brought to the front.
    void Present();
    void SetExternalOpener(std::function<bool(const std::wstring&)> opener) { m_opener = std::move(opener); }

    void OnContents();
    void OnBack();
    void OnForward();
    void OnConvert();
    void ShowEditor(bool show);
    bool IsEditorShown() const { return m_editorShown; }

    const HelpHistory& GetHistory() const { return m_history; }
    QTextBrowser* GetBrowser() const { return m_browser; }
    QPlainTextEdit* GetEditor() const { return m_editor; }
    // The HTML of the page on display, as built.
    const std::string& GetPageHtml() const { return m_page; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ShowHtml(const std::string& page, const std::wstring& anchor);
    void UpdateButtons();
    void RestoreSize();
    void SaveSize();
    void ShowError(const wchar_t* message);

    HelpContentProvider& m_provider;
    QPointer<QWidget> m_owner; // its monitor places the window
    MarkdownConverter m_converter;
    HelpHistory m_history;
    std::wstring m_homeUrl;
    std::string m_page;
    std::function<bool(const std::wstring&)> m_opener;
    QTextBrowser* m_browser = nullptr;
    QPlainTextEdit* m_editor = nullptr;
    QPushButton* m_convert = nullptr;
    QPushButton* m_example = nullptr;
    QPushButton* m_sync = nullptr;
    QPushButton* m_contents = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_forward = nullptr;
    bool m_ctrlSpaceArmed = false;
    bool m_editorShown = false;
    bool m_sized = false;
};
