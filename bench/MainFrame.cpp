// The help window and the main window: the longest help topic built from Markdown and shown
// in the help browser (aim: under 20 ms), and the main frame from creation to its first
// paint (aim: under 300 ms). Reported as the minimum over repeats, in wall time and in the
// thread's CPU time.
// aim: help-topic /^help-topic\t.*cpu ([\d.]+) ms/ <= 20 ms
// aim: frame-first-paint /^frame-first-paint\t.*cpu ([\d.]+) ms/ <= 300 ms
#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include <QApplication>
#include <QEvent>
#include <QTextBrowser>

#include "BenchSupport.h"
#include "core/CAppDoc.h"
#include "model/settings/ProfileStore.h"
#include "model/settings/RegistryStore.h"
#include "resources/HelpPages.h"
#include "shell/mainframe/CMainFrame.h"
#include "shell/help/MarkdownConverter.h"

namespace {

constexpr int kRepeats = 20;

struct Best {
    double wall = std::numeric_limits<double>::max();
    double cpu = std::numeric_limits<double>::max();
    void Take(double w, double c)
    {
        wall = std::min(wall, w);
        cpu = std::min(cpu, c);
    }
};

// Notes the first paint of the window it watches.
class PaintWatch : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetActiveProfileStore(std::make_shared<RegistryStore>());

    std::string_view longest;
    std::string longestName;
    for (std::string_view topic : HelpPageTopics()) {
        std::string_view page;
        if (FindHelpPage(topic, page) && page.size() > longest.size()) {
            longest = page;
            longestName.assign(topic);
        }
    }
    QTextBrowser browser;
    browser.resize(720, 480);
    browser.show();
    Best help;
    for (int i = 0; i < kRepeats; ++i) {
        const auto start = bench::Clock::now();
        const double cpu = bench::ThreadSeconds();
        MarkdownConverter converter;
        std::string html;
        converter.BuildPage(html, longest);
        browser.setHtml(QString::fromUtf8(html.data(), static_cast<qsizetype>(html.size())));
        browser.repaint();
        help.Take(bench::Seconds(start), bench::ThreadSeconds() - cpu);
    }
    std::printf("help-topic\t%s\t%zu bytes\twall %.2f ms\tcpu %.2f ms\taim 20 ms\n", longestName.c_str(),
                longest.size(), help.wall * 1e3, help.cpu * 1e3);

    Best frame;
    for (int i = 0; i < kRepeats / 2; ++i) {
        const auto start = bench::Clock::now();
        const double cpu = bench::ThreadSeconds();
        CommandTarget application;
        auto window = std::make_unique<CMainFrame>(&application, CMainFrame::Hooks{});
        DocumentServices services;
        services.frame = window.get();
        auto doc = std::make_unique<CAppDoc>(std::move(services));
        window->SetDocument(doc.get());
        doc->OnNewDocument();
        PaintWatch watch;
        window->installEventFilter(&watch);
        window->resize(1600, 1000);
        window->ShowWindow(SW_SHOW);
        while (!watch.painted)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        frame.Take(bench::Seconds(start), bench::ThreadSeconds() - cpu);
        window->removeEventFilter(&watch);
        window->SetDocument(nullptr);
    }
    std::printf("frame-first-paint\t1600x1000\twall %.1f ms\tcpu %.1f ms\taim 300 ms\n", frame.wall * 1e3,
                frame.cpu * 1e3);
    return 0;
}
