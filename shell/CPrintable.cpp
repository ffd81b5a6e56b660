/*
 * Runs a paged job on one shared QPrinter and swaps the main window for a preview frame and back.
 * Print and the preview both end in PrintTo, which brackets the PrintPage calls with BeginPrinting
 * and EndPrinting; the preview gets there through its widget's paintRequested signal.
 * m_previewActive, m_preview and m_hidden hold the preview's state: BeginPreview sets them and
 * EndPreview undoes them, whether the frame was closed or its Print action chosen.
 */
#include "shell/CPrintable.h"

#include <functional>

#include <QAction>
#include <QCloseEvent>
#include <QMainWindow>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTimer>
#include <QToolBar>

#include "platform/gui/PrintInfo.h"
#include "platform/qt/PrinterDC.h"

namespace {

// The preview's frame: closing it by its title bar ends the preview too.
class PreviewFrame : public QMainWindow {
public:
    explicit PreviewFrame(std::function<void()> closed) : m_closed(std::move(closed)) {}

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // The callback is moved out and cleared before it runs, so a second close event finds it
        // empty and the preview ends once.
        if (m_closed) {
            auto closed = std::move(m_closed);
            m_closed = nullptr;
            closed();
        }
        event->accept();
    }

private:
    std::function<void()> m_closed;
};

} // namespace

CPrintable::CPrintable() = default;

CPrintable::~CPrintable()
{
    // The frame has no parent, so it is deleted here, while m_printer, which its preview widget
    // uses, still exists.
    delete m_preview.data();
}

bool CPrintable::PrintTo(QPrinter& printer, bool preview)
{
    CPrinterDC dc(&printer);
    if (!dc.IsValid())
        return false;
    CPrintInfo info;
    info.m_bPreview = preview;
    BeginPrinting(dc, info);
    unsigned first = 1, last = info.GetMaxPage();
    // The preview ignores a page range and shows the whole job. Otherwise pages 3 to 5 of a 4-page
    // job give first 3 and last 4.
    if (!preview && printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = static_cast<unsigned>(printer.fromPage());
        if (printer.toPage() > 0)
            last = std::min(last, static_cast<unsigned>(printer.toPage()));
    }
    bool ok = true;
    for (unsigned page = first; page <= last && ok; ++page) {
        // The document opens on its first page, so a new one is asked for only between pages.
        if (page > first)
            ok = dc.NewPage();
        if (!ok)
            break;
        info.m_nCurPage = page;
        PrintPage(dc, info);
    }
    EndPrinting(dc, info);
    // EndDoc stands first in the test so that the document is ended even when a page failed.
    return dc.EndDoc() && ok;
}

QPrinter& CPrintable::GetPrinter()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

bool CPrintable::PrintSetup()
{
    QPageSetupDialog dialog(&GetPrinter(), GetPrintableWindow());
    return dialog.exec() == QDialog::Accepted;
}

bool CPrintable::Print()
{
    QPrinter& printer = GetPrinter();
    QPrintDialog dialog(&printer, GetPrintableWindow());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const bool done = PrintTo(printer);
    // A page range holds for this job only.
    printer.setPrintRange(QPrinter::AllPages);
    return done;
}

void CPrintable::BeginPreview(const wchar_t* suffix)
{
    if (m_previewActive && m_preview) {
        m_preview->activateWindow();
        m_preview->raise();
        return;
    }
    QWidget* main = GetPrintableWindow();
    if (!main)
        return;
    const QByteArray placement = main->saveGeometry();
    const QString title =
        suffix ? QStringLiteral("%1 - %2").arg(main->windowTitle(), QString::fromWCharArray(suffix))
               : main->windowTitle();
    main->hide();
    m_hidden = main;

    auto* frame = new PreviewFrame([this] { EndPreview(); });
    frame->setWindowTitle(title);
    auto* widget = new QPrintPreviewWidget(&GetPrinter(), frame);
    // Each paint request runs the whole job again, on the printer the widget passes in.
    QObject::connect(widget, &QPrintPreviewWidget::paintRequested, frame,
                     [this](QPrinter* printer) { PrintTo(*printer, true); });
    auto* bar = frame->addToolBar(QStringLiteral("Preview"));
    bar->setMovable(false);
    bar->addAction(QStringLiteral("&Print..."), frame, [this] {
        // The preview goes first; the main window prints once it is back.
        QWidget* target = m_hidden ? m_hidden.data() : GetPrintableWindow();
        // EndPreview clears m_hidden, so the target is read before it. As the timer's context
        // object, the target also cancels the call if it is destroyed first.
        EndPreview();
        QTimer::singleShot(0, target, [this] { OnPreviewPrint(); });
    });
    bar->addSeparator();
    bar->addAction(QStringLiteral("&Next Page"), widget,
                   [widget] { widget->setCurrentPage(widget->currentPage() + 1); });
    bar->addAction(QStringLiteral("Pre&v Page"), widget,
                   [widget] { widget->setCurrentPage(widget->currentPage() - 1); });
    bar->addAction(QStringLiteral("&Two Page"), widget, [widget] {
        if (widget->viewMode() == QPrintPreviewWidget::SinglePageView)
            widget->setFacingPagesViewMode();
        else
            widget->setSinglePageViewMode();
    });
    bar->addAction(QStringLiteral("Zoom &In"), widget, [widget] { widget->zoomIn(); });
    bar->addAction(QStringLiteral("Zoom &Out"), widget, [widget] { widget->zoomOut(); });
    bar->addSeparator();
    bar->addAction(QStringLiteral("&Close"), frame, [frame] { frame->close(); });
    frame->setCentralWidget(widget);
    frame->restoreGeometry(placement);
    m_preview = frame;
    m_previewWidget = widget;
    m_previewActive = true;
    SetThreadMainWindow(frame);
    frame->show();
    widget->fitInView();
}

void CPrintable::EndPreview()
{
    if (!m_previewActive)
        return;
    // Cleared first, so a nested call returns at the check above.
    m_previewActive = false;
    if (m_hidden) {
        m_hidden->show();
        SetThreadMainWindow(m_hidden);
    }
    m_hidden = nullptr;
    if (QMainWindow* frame = m_preview) {
        m_preview = nullptr;
        m_previewWidget = nullptr;
        frame->hide();
        // Deletion is deferred because this may run inside the frame's own close event or toolbar
        // action.
        frame->deleteLater();
    }
}
