// Printing and print preview of a main window. Print asks for a printer and runs the job
// (BeginPrinting, PrintPage per page, EndPrinting) on it; the preview hides the main window
// and puts a frame with the pages in its place and placement until it closes. The job's
// three calls are the main window's.
#pragma once

#include <memory>

#include <QMainWindow>
#include <QPointer>
#include <QPrintPreviewWidget>

class CDC;
class CPrintInfo;
class QPrinter;

class CPrintable {
public:
    CPrintable();
    virtual ~CPrintable();
    CPrintable(const CPrintable&) = delete;
    CPrintable& operator=(const CPrintable&) = delete;

    // Opens the preview titled "%s - %s" with the main window's title and `suffix` (null:
    // the title alone); while one is open it only gets the focus.
    virtual void BeginPreview(const wchar_t* suffix);
    virtual void PrintPage(CDC&, CPrintInfo&) {}
    // The print dialog, then the job on the printer chosen; false when cancelled or failed.
    virtual bool Print();
    virtual void BeginPrinting(CDC&, CPrintInfo&) {}
    virtual void EndPrinting(CDC&, CPrintInfo&) {}
    // Closes the preview and shows the main window again.
    virtual void EndPreview();
    // The page set-up on the program's printer: what is chosen there (printer, paper,
    // orientation, margins) is what Print and the preview use for the rest of the run.
    // False when cancelled.
    bool PrintSetup();
    // The program's printer, made on first use on the default printer.
    QPrinter& GetPrinter();

    // The job on `printer` without a dialog, its page range if one was chosen; false when
    // the printer could not start or end the document.
    bool PrintTo(QPrinter& printer, bool preview = false);
    bool IsPreviewActive() const { return m_previewActive; }
    QMainWindow* GetPreviewFrame() const { return m_preview; }
    QPrintPreviewWidget* GetPreviewWidget() const { return m_previewWidget; }

protected:
    // The window the preview stands in for.
    virtual QWidget* GetPrintableWindow() = 0;
    // Message boxes and the like take this window as their owner.
    virtual void SetThreadMainWindow(QWidget* window) = 0;
    // The preview's Print button, after the preview closed.
    virtual void OnPreviewPrint() = 0;

private:
    std::unique_ptr<QPrinter> m_printer;
    bool m_previewActive = false;
    QPointer<QMainWindow> m_preview;
    QPointer<QPrintPreviewWidget> m_previewWidget;
    QPointer<QWidget> m_hidden;
};
