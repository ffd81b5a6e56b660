/*
 * Drives the print preview of a real main frame through its commands. The fixture joins a frame
 * and a new document, shows the window and takes both down again; the test then opens the preview,
 * asks for it twice, closes it, and finally prints from its toolbar. Printing ends in an override
 * that only records the call.
 */
#include <cstdlib>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include "core/CAppDoc.h"
#include "core/services/DocDialogs.h"
#include "model/settings/ProfileStore.h"
#include "model/settings/RegistryStore.h"
#include "resources/CommandIds.h"
#include "shell/mainframe/CMainFrame.h"
#include "support/TestSupport.h"

namespace {

// The main frame with its printing recorded instead of asking for a printer.
class PrintFrame : public CMainFrame {
public:
    using CMainFrame::CMainFrame;
    bool Print() override
    {
        ++prints;
        // Sampled during the call, because afterwards the preview is closed in either order and
        // the difference could no longer be seen.
        previewOpenWhenPrinting = IsPreviewActive();
        return true;
    }
    int prints = 0;
    bool previewOpenWhenPrinting = false;
};

struct PreviewFixture : ::testing::Test {
    std::shared_ptr<RegistryStore> store = std::make_shared<RegistryStore>();
    CommandTarget app;
    std::unique_ptr<PrintFrame> frame;
    std::unique_ptr<CAppDoc> doc;

    void SetUp() override
    {
        SetActiveProfileStore(store);
        frame = std::make_unique<PrintFrame>(&app, CMainFrame::Hooks());
        DocumentServices services;
        services.frame = frame.get();
        doc = std::make_unique<CAppDoc>(std::move(services));
        frame->SetDocument(doc.get());
        doc->OnNewDocument();
        frame->setGeometry(120, 90, 900, 640);
        frame->ShowWindow(SW_SHOW);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }
    // The order matters: the preview ends while its document still exists, the frame lets go of
    // the document before that is destroyed, and the document goes before the frame its services
    // point to.
    void TearDown() override
    {
        frame->EndPreview();
        frame->SetDocument(nullptr);
        doc.reset();
        frame.reset();
        SetActiveProfileStore(nullptr);
    }
    // Matches the full text, ampersand included, and gives null if no toolbar of the preview has
    // it. Call it only while a preview is open.
    QAction* PreviewAction(const QString& text)
    {
        for (QToolBar* bar : frame->GetPreviewFrame()->findChildren<QToolBar*>()) {
            for (QAction* action : bar->actions()) {
                if (action->text() == text)
                    return action;
            }
        }
        return nullptr;
    }
};

// The preview stands in the hidden main window's place; a second request only focuses it;
// closing it brings the main window back where it was; its Print button closes it first.
TEST_F(PreviewFixture, TakesThePlaceOfTheMainWindow)
{
    // Taken before the preview opens, to compare with both the preview's place and the restored
    // window's.
    const QRect placed = frame->geometry();
    frame->SendCommand(kCmdFilePrintPreview);
    ASSERT_TRUE(frame->IsPreviewActive());
    QMainWindow* preview = frame->GetPreviewFrame();
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->windowTitle(), "Lomvarendo - Untitled - PrintPreview");
    EXPECT_EQ(preview->geometry(), placed);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview));
    QTest::qWait(100);
    EXPECT_EQ(frame->GetPreviewWidget()->pageCount(), 1) << "the map on one page";
    if (const char* shots = std::getenv("LV_SHOTS"))
        preview->grab().save(QString::fromUtf8(shots) + "/print-preview.png");

    frame->SendCommand(kCmdFilePrintPreview);
    EXPECT_EQ(frame->GetPreviewFrame(), preview);

    preview->close();
    EXPECT_FALSE(frame->IsPreviewActive());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->geometry(), placed);

    frame->SendCommand(kCmdFilePrintPreview);
    ASSERT_TRUE(frame->IsPreviewActive());
    QAction* print = PreviewAction("&Print...");
    ASSERT_NE(print, nullptr);
    print->trigger();
    EXPECT_FALSE(frame->IsPreviewActive());
    EXPECT_TRUE(frame->isVisible());
    // Lets the event loop run, so that a print request queued by the button is counted too.
    QTest::qWait(50);
    EXPECT_EQ(frame->prints, 1);
    EXPECT_FALSE(frame->previewOpenWhenPrinting);
}

} // namespace
