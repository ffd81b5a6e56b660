// Finding the links of the page on display in the help window, to click them as a user does.
#pragma once

#include <QPoint>
#include <QString>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

#include "shell/help/CDlgHelp.h"

namespace helptest {

// The centre of the first help link ("about:…") of the page, in the help window's
// coordinates; false when the visible part of the page has none.
inline bool FindHelpLink(CDlgHelp& help, QPoint& at, QString& href)
{
    QTextBrowser* browser = help.GetBrowser();
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QString target = fragment.charFormat().anchorHref();
            if (!fragment.charFormat().isAnchor() || !target.startsWith(QStringLiteral("about:HELP_")))
                continue;
            QTextCursor cursor(browser->document());
            cursor.setPosition(fragment.position() + fragment.length() / 2);
            const QPoint inViewport = browser->cursorRect(cursor).center();
            if (!browser->viewport()->rect().contains(inViewport))
                return false;
            at = browser->viewport()->mapTo(&help, inViewport);
            href = target;
            return true;
        }
    }
    return false;
}

} // namespace helptest
