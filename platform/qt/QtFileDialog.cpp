/*
 * Runs a modal Qt file dialog from a request written in Windows terms and returns the outcome,
 * path and chosen filter. The filter text is first turned into Qt name filters, and that list is
 * used throughout: to preselect a type, to find the extension that goes with it, and to turn the
 * final choice back into a number. Options, filters and suffix are all set before the dialog runs,
 * and the answer is read from it afterwards.
 */
#include "platform/qt/QtFileDialog.h"

#include <vector>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>

#include "platform/FileDialogFilter.h"
#include "platform/gui/HelpContext.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowHandle.h"

// Reads description and pattern pairs: "Text (*.txt)|*.txt|All|*.*||" gives "Text (*.txt)" and
// "All (*)". A description without a pattern part after it is ignored.
QStringList NameFiltersFromFilterText(std::wstring_view filter)
{
    QStringList parts = ToQString(filter).split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        if (description.isEmpty())
            break; // "||" ends the list
        // A description that shows its patterns gets them again from the pattern list.
        if (description.endsWith(u')')) {
            qsizetype open = description.lastIndexOf(u'(');
            // A description that is nothing but a parenthesis is kept, since cutting it would
            // leave no name.
            if (open > 0)
                description = description.left(open).trimmed();
        }
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
            QString pattern = p.trimmed();
            // In Qt "*.*" matches only names with a dot, so files without an extension would be
            // hidden.
            patterns << (pattern == u"*.*" ? QStringLiteral("*") : pattern);
        }
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        filters << description + QStringLiteral(" (") + patterns.join(QChar(u' ')) + QChar(u')');
    }
    return filters;
}

FileDialogAnswer RunQtFileDialog(const FileDialogRequest& request)
{
    QFileDialog dialog(WidgetFromHandle(request.owner), ToQString(request.title), ToQString(request.folder));
    // Qt's own widget dialog has the button box that the Help button is added to below.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(request.open && (request.flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                                           : QFileDialog::AnyFile);
    if (!request.open && !(request.flags & OFN_OVERWRITEPROMPT))
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    QStringList filters = NameFiltersFromFilterText(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // The index counts from 1; one out of range leaves the dialog's own selection.
        if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
            dialog.selectNameFilter(filters[request.filterIndex - 1]);
    }
    // An absent extension adds no suffix, an empty one follows the chosen type, and any other is
    // fixed.
    if (request.defaultExtension && request.defaultExtension->empty()) {
        // The chosen type's extension, also when the user picks another type. The dialog
        // adds it before it asks about overwriting, so the question names the file that
        // will be written.
        const std::vector<std::wstring> extensions = FilterExtensions(request.filter);
        // Extensions are looked up by the filter's position, so both lists must keep the same
        // order. They are captured by copy because the slot outlives this block.
        auto follow = [&dialog, extensions, filters](const QString& chosen) {
            const qsizetype index = filters.indexOf(chosen);
            dialog.setDefaultSuffix(index >= 0 && static_cast<size_t>(index) < extensions.size()
                                        ? ToQString(extensions[static_cast<size_t>(index)])
                                        : QString());
        };
        // The first filter was selected before the signal is connected, so its suffix is set by
        // hand.
        follow(dialog.selectedNameFilter());
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, follow);
    } else if (request.defaultExtension) {
        QString extension = ToQString(*request.defaultExtension);
        // Qt adds the dot itself, so ".txt" is passed as "txt".
        while (extension.startsWith(u'.'))
            extension.remove(0, 1);
        if (!extension.isEmpty() && extension != u"*")
            dialog.setDefaultSuffix(extension);
    }
    if (!request.fileName.empty())
        dialog.selectFile(ToQString(request.fileName));
    if (request.helpContext) {
        if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
            uint32_t context = request.helpContext;
            QPushButton* help = buttons->addButton(QDialogButtonBox::Help);
            QObject::connect(help, &QPushButton::clicked, [context] { ShowHelpTopic(context); });
        }
    }

    FileDialogAnswer answer;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        answer.end = FileDialogEnd::Cancel;
        return answer;
    }
    answer.end = FileDialogEnd::Ok;
    answer.path = FromQString(dialog.selectedFiles().first());
    qsizetype index = filters.indexOf(dialog.selectedNameFilter());
    // Back to counting from 1; a filter not in the list, or no list, reports 1.
    answer.filterIndex = index < 0 ? 1 : static_cast<int>(index) + 1;
    return answer;
}
